/*
 * Reads and writes the bodies of the WAVE format, fact and sampler chunks, and creates chunk
 * objects by four-character code while a container is parsed. Each ReadBody first checks the body
 * size from the header, then reads little-endian fields through Fields(), and succeeds only while
 * the stream stays good. Each WriteBody writes the same fields back. The sampler chunk checks its
 * loop count and data size against the bytes left in its body before it allocates anything.
 */
#include "sample/base/RiffWaveFileChunks.h"

#include <algorithm>

namespace SL {

using CCode = CIffChunk::CFourCharacterCode;

const CCode CRiffWaveFileChunks::kRiff("RIFF");
const CCode CRiffWaveFileChunks::kWave("WAVE");
const CCode CRiffWaveFileChunks::kFormat("fmt ");
const CCode CRiffWaveFileChunks::kData("data");
const CCode CRiffWaveFileChunks::kSampler("smpl");
const CCode CRiffWaveFileChunks::kFact("fact");

namespace {

// Each sample loop is six 32-bit fields: cue point, type, start, end, fraction and play count.
constexpr std::int64_t kLoopRecordBytes = 24;

} // namespace

// An unknown code yields null. Every data chunk this factory makes gets the same loaded and
// streamed flags.
std::unique_ptr<CIffChunk> CRiffWaveFileChunks::CRiffWaveChunk::CDefaultChunkFactory::CreateChunk(CCode code) {
    if (code == kFormat)
        return std::make_unique<CFormatChunk>();
    if (code == kData) {
        auto chunk = std::make_unique<CDataChunk>(m_loaded);
        chunk->SetStreamed(m_streamed);
        return chunk;
    }
    if (code == kSampler)
        return std::make_unique<CSamplerChunk>();
    if (code == kFact)
        return std::make_unique<CFactChunk>();
    return nullptr;
}

bool CRiffWaveFileChunks::CFormatChunk::ReadBody(std::istream& in) {
    const std::int32_t size = Header().Size();
    // A 16-byte body is the plain layout and 18 adds the extra-size field; a 17-byte body cannot
    // hold that seventh field whole.
    if (size < 16 || size == 17)
        return false;
    const auto fields = Fields();
    fields.ReadUInt16(in, formatTag);
    fields.ReadUInt16(in, channels);
    fields.ReadUInt32(in, sampleRate);
    fields.ReadUInt32(in, averageBytesPerSecond);
    fields.ReadUInt16(in, blockAlign);
    fields.ReadUInt16(in, bitsPerSample);
    // With a 16-byte body, extraFormatBytes keeps its previous value, which is 0 for a new chunk.
    if (size != 16)
        fields.ReadUInt16(in, extraFormatBytes);
    hasExtension = false;
    // The extension takes 22 bytes (2 + 4 + 16) after the first 18, so the body must be at least
    // 40. hasExtension is cleared first, so an absent or failed extension leaves it false.
    if (formatTag == kExtensible && extraFormatBytes >= 22 && size >= 40 && IsGood(in)) {
        fields.ReadUInt16(in, validBitsPerSample);
        fields.ReadUInt32(in, channelMask);
        in.read(reinterpret_cast<char*>(subFormat.data()), static_cast<std::streamsize>(subFormat.size()));
        hasExtension = IsGood(in);
    }
    return IsGood(in);
}

std::uint16_t CRiffWaveFileChunks::CFormatChunk::SampleFormatTag() const {
    // xxxxxxxx-0000-0010-8000-00AA00389B71, the first four bytes holding the plain tag.
    static constexpr std::array<std::uint8_t, 12> kGuidTail{0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                            0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // Any other GUID tail, or a non-zero byte 2 or 3, falls back to the plain format tag.
    if (formatTag != kExtensible || !hasExtension || subFormat[2] != 0 || subFormat[3] != 0 ||
        !std::equal(kGuidTail.begin(), kGuidTail.end(), subFormat.begin() + 4))
        return formatTag;
    // Bytes 0 and 1 form the tag little-endian: bytes 0x03 and 0x00 give tag 3.
    return static_cast<std::uint16_t>(subFormat[0] | (subFormat[1] << 8));
}

bool CRiffWaveFileChunks::CFormatChunk::WriteBody(std::ostream& out) {
    const auto fields = Fields();
    fields.WriteUInt16(out, formatTag);
    fields.WriteUInt16(out, channels);
    fields.WriteUInt32(out, sampleRate);
    fields.WriteUInt32(out, averageBytesPerSecond);
    fields.WriteUInt16(out, blockAlign);
    fields.WriteUInt16(out, bitsPerSample);
    // The extension fields are never written back, even when hasExtension is set.
    fields.WriteUInt16(out, extraFormatBytes);
    return IsGood(out);
}

bool CRiffWaveFileChunks::CFactChunk::ReadBody(std::istream& in) {
    if (Header().Size() < 4)
        return false;
    Fields().ReadUInt32(in, sampleFrames);
    return IsGood(in);
}

bool CRiffWaveFileChunks::CFactChunk::WriteBody(std::ostream& out) {
    Fields().WriteUInt32(out, sampleFrames);
    return IsGood(out);
}

bool CRiffWaveFileChunks::CSamplerChunk::ReadBody(std::istream& in) {
    // Nine 32-bit fields before the loops.
    if (Header().Size() < 36)
        return false;
    const auto fields = Fields();
    for (std::uint32_t* field : {&manufacturer, &product, &samplePeriod, &midiUnityNote, &midiPitchFraction,
                                 &smpteFormat, &smpteOffset, &loopCount, &samplerDataSize})
        fields.ReadUInt32(in, *field);
    if (!IsGood(in))
        return false;
    // The sum is computed in 64 bits so a huge loop count cannot wrap. For example, loopCount 2
    // and samplerDataSize 10 need 2 × 24 + 10 = 58 bytes left in the body.
    const std::int64_t promised = std::int64_t{loopCount} * kLoopRecordBytes + samplerDataSize;
    if (promised > BodyBytesLeft(in))
        return false;

    // The vector is sized only after the check above, so a corrupt count cannot request a huge
    // allocation.
    loops.assign(loopCount, CSampleLoop{});
    for (CSampleLoop& loop : loops) {
        for (std::uint32_t* field : {&loop.cuePointId, &loop.type, &loop.start, &loop.end, &loop.fraction,
                                     &loop.playCount})
            fields.ReadUInt32(in, *field);
    }
    samplerData.assign(samplerDataSize, 0);
    return GT::ReadBytes(in, samplerData) && IsGood(in);
}

bool CRiffWaveFileChunks::CSamplerChunk::WriteBody(std::ostream& out) {
    const std::uint64_t loopBytes = std::uint64_t{loops.size()} * kLoopRecordBytes;
    // The loop records plus data must fit a signed 32-bit chunk size. The check comes before any
    // field is written, so a refusal writes nothing.
    if (loopBytes + samplerData.size() > std::uint64_t{INT32_MAX})
        return false;
    const auto fields = Fields();
    for (std::uint32_t field : {manufacturer, product, samplePeriod, midiUnityNote, midiPitchFraction, smpteFormat,
                                smpteOffset})
        fields.WriteUInt32(out, field);
    // loopCount and samplerDataSize are overwritten here, so after a write the fields match what
    // was written.
    loopCount = static_cast<std::uint32_t>(loops.size());
    // Readers expect the sampler data to fill the (even) rest of the chunk: an odd length gets a
    // zero byte, counted in the size.
    const bool odd = samplerData.size() % 2 != 0;
    // For example, 5 bytes of sampler data give samplerDataSize 6, and one zero byte follows the
    // data.
    samplerDataSize = static_cast<std::uint32_t>(samplerData.size() + (odd ? 1 : 0));
    fields.WriteUInt32(out, loopCount);
    fields.WriteUInt32(out, samplerDataSize);
    for (const CSampleLoop& loop : loops) {
        for (std::uint32_t field : {loop.cuePointId, loop.type, loop.start, loop.end, loop.fraction, loop.playCount})
            fields.WriteUInt32(out, field);
    }
    if (!GT::WriteBytes(out, samplerData))
        return false;
    if (odd)
        out.put('\0');
    return IsGood(out);
}

} // namespace SL
