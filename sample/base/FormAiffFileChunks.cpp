/*
 * Reads and writes the bodies of the AIFF chunk types, and maps codes to new chunk objects while a
 * FORM container walks its body; CIffChunk handles each header and patches the size after a write.
 * Each read that takes a count or length from the file first bounds it by BodyBytesLeft, so a
 * damaged field fails before any vector or string is sized. Fields go through the chunk's
 * byte-order reader, and signed values are read as raw unsigned bits and reinterpreted. Marker and
 * comment writes recompute their count and length fields from the held vectors and strings, cut to
 * what each field can hold.
 */
#include "sample/base/FormAiffFileChunks.h"

#include <algorithm>

namespace SL {

using CCode = CIffChunk::CFourCharacterCode;

const CCode CFormAiffFileChunks::kForm("FORM");
const CCode CFormAiffFileChunks::kAiff("AIFF");
const CCode CFormAiffFileChunks::kCommon("COMM");
const CCode CFormAiffFileChunks::kSoundData("SSND");
const CCode CFormAiffFileChunks::kMarker("MARK");
const CCode CFormAiffFileChunks::kInstrument("INST");
const CCode CFormAiffFileChunks::kMidiData("MIDI");
const CCode CFormAiffFileChunks::kAudioRecording("AESD");
const CCode CFormAiffFileChunks::kApplicationSpecific("APPL");
const CCode CFormAiffFileChunks::kComments("COMT");
const CCode CFormAiffFileChunks::kName("NAME");
const CCode CFormAiffFileChunks::kAuthor("AUTH");
const CCode CFormAiffFileChunks::kCopyright("(c) ");
const CCode CFormAiffFileChunks::kAnnotation("ANNO");

namespace {

// The name length is a single byte, so written marker names stop at 255 bytes.
constexpr std::size_t kMaxMarkerName = 255;
constexpr std::size_t kMaxCommentText = 65535;
// Marker and comment counts are 16-bit fields; more entries than this make a write fail rather
// than wrap.
constexpr std::size_t kMaxCount = 65535;

// Reinterprets the unsigned field as two's complement: raw 65534 gives -2.
void ReadInt16(const GT::CEndianedStreamUtilities& fields, std::istream& in, std::int16_t& value) {
    std::uint16_t raw = 0;
    fields.ReadUInt16(in, raw);
    value = static_cast<std::int16_t>(raw);
}

void WriteInt16(const GT::CEndianedStreamUtilities& fields, std::ostream& out, std::int16_t value) {
    fields.WriteUInt16(out, static_cast<std::uint16_t>(value));
}

// A failed get leaves the value 0 and the stream failed, which the callers check after the group
// of reads.
void ReadInt8(std::istream& in, std::int8_t& value) {
    char c = 0;
    in.get(c);
    value = static_cast<std::int8_t>(c);
}

void WriteInt8(std::ostream& out, std::int8_t value) {
    out.put(static_cast<char>(value));
}

// Reads `length` bytes as text; the caller has checked that the body holds them.
bool ReadText(std::istream& in, std::size_t length, std::string& text) {
    // Sizing the string first keeps zero bytes inside the text; a length of 0 skips the read and
    // yields an empty string.
    text.assign(length, '\0');
    if (length != 0)
        in.read(text.data(), static_cast<std::streamsize>(length));
    return IsGood(in);
}

} // namespace

// Returns a fresh chunk for each known code; null makes the container pass that chunk over. The
// sound data chunk takes the factory's loaded and streamed choices, and the four text codes share
// one class that keeps the code it was made for.
std::unique_ptr<CIffChunk> CFormAiffFileChunks::CFormAiffChunk::CDefaultChunkFactory::CreateChunk(CCode code) {
    if (code == kCommon)
        return std::make_unique<CCommonChunk>();
    if (code == kSoundData) {
        auto chunk = std::make_unique<CSoundDataChunk>(m_loaded);
        chunk->SetStreamed(m_streamed);
        return chunk;
    }
    if (code == kMarker)
        return std::make_unique<CMarkerChunk>();
    if (code == kInstrument)
        return std::make_unique<CInstrumentChunk>();
    if (code == kMidiData)
        return std::make_unique<CMidiDataChunk>();
    if (code == kAudioRecording)
        return std::make_unique<CAudioRecordingChunk>();
    if (code == kApplicationSpecific)
        return std::make_unique<CApplicationSpecificChunk>();
    if (code == kComments)
        return std::make_unique<CCommentsChunk>();
    if (code == kName || code == kAuthor || code == kCopyright || code == kAnnotation)
        return std::make_unique<CTextChunk>(code);
    return nullptr;
}

// 18 is 2 + 4 + 2 + 10 bytes; extra body bytes are left unread, and the container's Skip moves
// past them.
bool CFormAiffFileChunks::CCommonChunk::ReadBody(std::istream& in) {
    // Channels, frames, bits and the 10-byte rate.
    if (Header().Size() < 18)
        return false;
    const auto fields = Fields();
    ReadInt16(fields, in, channels);
    fields.ReadUInt32(in, sampleFrames);
    ReadInt16(fields, in, bitsPerSample);
    fields.ReadExtended(in, sampleRate);
    return IsGood(in);
}

bool CFormAiffFileChunks::CCommonChunk::WriteBody(std::ostream& out) {
    const auto fields = Fields();
    WriteInt16(fields, out, channels);
    fields.WriteUInt32(out, sampleFrames);
    WriteInt16(fields, out, bitsPerSample);
    fields.WriteExtended(out, sampleRate);
    return IsGood(out);
}

// Example: a size of 1032 with offset 16 gives 1024 before a loaded read; while that read passes
// the offset, m_leadingBytes is 16 and the result is 1008, the sample bytes alone.
std::int64_t CFormAiffFileChunks::CSoundDataChunk::DataSize() const {
    return std::int64_t{Header().Size()} - 8 - m_leadingBytes;
}

bool CFormAiffFileChunks::CSoundDataChunk::ReadBody(std::istream& in) {
    // Cleared so a failed or unloaded read leaves no stale passed count in SampleDataPosition.
    m_passedBytes = 0;
    if (Header().Size() < 8)
        return false;
    const auto fields = Fields();
    fields.ReadUInt32(in, offset);
    fields.ReadUInt32(in, blockSize);
    // An offset larger than the data after the two fields fails the read instead of seeking beyond
    // the body.
    if (!IsGood(in) || offset > DataSize())
        return false;
    if (!IsLoaded())
        return CStreamableData::Read(in);
    // Loaded: pass over the bytes before the first sample and hold the samples only.
    in.seekg(offset, std::ios::cur);
    m_leadingBytes = offset;
    const bool read = IsGood(in) && CStreamableData::Read(in);
    // Reset whether or not the read succeeded, so later DataSize calls count the whole data again.
    m_leadingBytes = 0;
    if (read) {
        // Records the bytes passed over, so SampleDataPosition still points at the first sample
        // once offset is 0.
        m_passedBytes = offset;
        offset = 0;
    }
    return read;
}

bool CFormAiffFileChunks::CSoundDataChunk::WriteBody(std::ostream& out) {
    // Positions after a write follow the stored offset, so no passed bytes are counted.
    m_passedBytes = 0;
    const auto fields = Fields();
    fields.WriteUInt32(out, offset);
    fields.WriteUInt32(out, blockSize);
    return IsGood(out) && CStreamableData::Write(out);
}

bool CFormAiffFileChunks::CMarkerChunk::ReadBody(std::istream& in) {
    const auto fields = Fields();
    fields.ReadUInt16(in, count);
    if (!IsGood(in))
        return false;
    // Each marker takes at least 8 bytes: id, position, length byte and the pad of an empty name.
    std::int64_t left = BodyBytesLeft(in);
    // The product is 64-bit, so no count overflows. Example: a count of 1000 needs at least 8000
    // bytes, and a body with 500 left fails here before assign makes 1000 markers.
    if (std::int64_t{count} * 8 > left)
        return false;
    markers.assign(count, CMarker{});
    for (CMarker& marker : markers) {
        ReadInt16(fields, in, marker.id);
        fields.ReadUInt32(in, marker.position);
        char length = 0;
        in.get(length);
        marker.nameLength = static_cast<std::uint8_t>(length);
        // The id, position and length byte take 7 bytes.
        left -= 7;
        // The name and its pad byte must lie in the body too.
        const std::int64_t nameBytes = marker.nameLength + (marker.nameLength % 2 == 0 ? 1 : 0);
        if (!IsGood(in) || nameBytes > left || !ReadText(in, marker.nameLength, marker.name))
            return false;
        if (marker.nameLength % 2 == 0)
            in.ignore(1);
        left -= nameBytes;
        if (!IsGood(in))
            return false;
    }
    return IsGood(in);
}

bool CFormAiffFileChunks::CMarkerChunk::WriteBody(std::ostream& out) {
    if (markers.size() > kMaxCount)
        return false;
    const auto fields = Fields();
    // The count is rewritten from the vector, so a stale count field is never written.
    count = static_cast<std::uint16_t>(markers.size());
    fields.WriteUInt16(out, count);
    for (CMarker& marker : markers) {
        WriteInt16(fields, out, marker.id);
        fields.WriteUInt32(out, marker.position);
        // A 300-byte name is written as 255 bytes with no pad, since 1 + 255 is even.
        const std::size_t length = std::min(marker.name.size(), kMaxMarkerName);
        marker.nameLength = static_cast<std::uint8_t>(length);
        out.put(static_cast<char>(marker.nameLength));
        out.write(marker.name.data(), static_cast<std::streamsize>(length));
        // An even name plus its length byte is odd, so a zero pad keeps the next marker on an even
        // offset.
        if (length % 2 == 0)
            out.put('\0');
    }
    return IsGood(out);
}

bool CFormAiffFileChunks::CInstrumentChunk::ReadBody(std::istream& in) {
    // Six notes and velocities, gain and two loops of three 16-bit fields.
    if (Header().Size() < 20)
        return false;
    const auto fields = Fields();
    // The pointer lists follow the file layout, so their order must match WriteBody's lists.
    for (std::int8_t* note : {&baseNote, &detune, &lowNote, &highNote, &lowVelocity, &highVelocity})
        ReadInt8(in, *note);
    for (std::int16_t* field : {&gain, &sustainLoopPlayMode, &sustainLoopBegin, &sustainLoopEnd,
                                &releaseLoopPlayMode, &releaseLoopBegin, &releaseLoopEnd})
        ReadInt16(fields, in, *field);
    return IsGood(in);
}

bool CFormAiffFileChunks::CInstrumentChunk::WriteBody(std::ostream& out) {
    const auto fields = Fields();
    for (std::int8_t note : {baseNote, detune, lowNote, highNote, lowVelocity, highVelocity})
        WriteInt8(out, note);
    for (std::int16_t field : {gain, sustainLoopPlayMode, sustainLoopBegin, sustainLoopEnd, releaseLoopPlayMode,
                               releaseLoopBegin, releaseLoopEnd})
        WriteInt16(fields, out, field);
    return IsGood(out);
}

bool CFormAiffFileChunks::CCommentsChunk::ReadBody(std::istream& in) {
    const auto fields = Fields();
    fields.ReadUInt16(in, count);
    if (!IsGood(in))
        return false;
    // Each comment takes at least 8 bytes: time stamp, marker id and text length.
    std::int64_t left = BodyBytesLeft(in);
    // The same bound as for markers: each comment needs at least 8 bytes.
    if (std::int64_t{count} * 8 > left)
        return false;
    comments.assign(count, CComment{});
    for (CComment& comment : comments) {
        fields.ReadUInt32(in, comment.timeStamp);
        ReadInt16(fields, in, comment.markerId);
        fields.ReadUInt16(in, comment.textLength);
        left -= 8;
        // The text must fit the remaining body before the string is sized for it.
        if (!IsGood(in) || comment.textLength > left)
            return false;
        if (!ReadText(in, comment.textLength, comment.text))
            return false;
        left -= comment.textLength;
        // Unlike marker names, comment texts are padded alone: a 5-byte text is followed by one
        // pad byte.
        if (comment.textLength % 2 != 0) {
            in.ignore(1);
            --left;
        }
        if (!IsGood(in))
            return false;
    }
    return IsGood(in);
}

bool CFormAiffFileChunks::CCommentsChunk::WriteBody(std::ostream& out) {
    if (comments.size() > kMaxCount)
        return false;
    const auto fields = Fields();
    count = static_cast<std::uint16_t>(comments.size());
    fields.WriteUInt16(out, count);
    for (CComment& comment : comments) {
        fields.WriteUInt32(out, comment.timeStamp);
        WriteInt16(fields, out, comment.markerId);
        // Texts over 65535 bytes are cut to fit the 16-bit length field.
        const std::size_t length = std::min(comment.text.size(), kMaxCommentText);
        comment.textLength = static_cast<std::uint16_t>(length);
        fields.WriteUInt16(out, comment.textLength);
        out.write(comment.text.data(), static_cast<std::streamsize>(length));
        if (length % 2 != 0)
            out.put('\0');
    }
    return IsGood(out);
}

bool CFormAiffFileChunks::CTextChunk::ReadBody(std::istream& in) {
    // The whole declared body is text; ReadHeader has already refused negative sizes.
    const std::int64_t size = Header().Size();
    // Refuses a size larger than the body and stream still hold, so the string is never sized
    // beyond the data.
    if (size > BodyBytesLeft(in))
        return false;
    return ReadText(in, static_cast<std::size_t>(size), text);
}

bool CFormAiffFileChunks::CTextChunk::WriteBody(std::ostream& out) {
    // Writes the full string; CIffChunk::Write then sets the size field from the bytes written.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return IsGood(out);
}

} // namespace SL
