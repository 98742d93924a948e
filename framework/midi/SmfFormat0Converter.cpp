/*
 * Converts an in-memory format 0 or 1 file into a single-track format-0 file with two runs of the
 * same merger: the first only counts bytes, and the second writes them once the count has been
 * checked against the output. Each run checks the header, records up to 32 track chunks, and then
 * repeatedly moves time forward by the smallest pending delta across the tracks that are still
 * active. Events that fall due go through ReadEvent, which filters them, writes the survivors with
 * output running status and measures each delta from the last written event. Times are scaled to
 * the requested division, and the single end-of-track event and the track length are added last.
 */
#include "framework/midi/SmfFormat0Converter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Negative results share one range with valid lengths, so a caller only needs to test for a value
// below 0.
constexpr std::int64_t kRefused = -1;
constexpr std::int64_t kOutputFull = -2;
// Chunks after the first 32 are neither checked nor merged.
constexpr std::size_t kMaxTracks = 32;
constexpr std::uint32_t kMaxVariableLength = 0x0FFFFFFF;

std::uint32_t BigEndian(const std::uint8_t* p, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | p[i];
    return value;
}

// 0x7F needs 1 byte, 0x80 and 0x3FFF need 2, and 0x4000 needs 3.
std::size_t VariableLengthSize(std::uint32_t value) {
    std::size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

// position and end are offsets into the input; delta is the number of input ticks left until the
// track's next event; active turns false at the track's end-of-track event.
struct CTrack {
    std::size_t position = 0;
    std::size_t end = 0;
    std::int64_t delta = 0;
    std::uint8_t runningStatus = 0;
    bool active = true;
};

// Run once without output to learn the exact length (or the refusal), then once writing.
class CMerger {
public:
    // The request is held by reference, so it must outlive the merger.
    CMerger(const CSmfFormat0Request& request, bool write) : m_request(request), m_write(write) {}

    std::int64_t Run();

private:
    // False for a quantity that runs past the track's end or over four bytes.
    bool ReadVariableLength(CTrack& track, std::uint32_t& value) const;
    // kRefused, kOutputFull or 0.
    std::int64_t ReadEvent(CTrack& track);
    // In the counting run every size fits; in the writing run the subtraction relies on m_out
    // never passing outputCapacity.
    bool Fits(std::size_t count) const { return !m_write || count <= m_request.outputCapacity - m_out; }
    void Put(std::uint8_t byte) {
        if (m_write)
            m_request.output[m_out] = byte;
        ++m_out;
    }
    void PutVariableLength(std::uint32_t value);
    void PutBytes(const std::uint8_t* bytes, std::size_t count) {
        if (m_write)
            std::memcpy(m_request.output + m_out, bytes, count);
        m_out += count;
    }

    const CSmfFormat0Request& m_request;
    const bool m_write;
    std::vector<CTrack> m_tracks;
    // Current event time in output ticks.
    std::int64_t m_outputTime = 0;
    // Time of the last event actually written, so the time of dropped events adds onto the next
    // written delta.
    std::int64_t m_lastWrittenTime = 0;
    std::size_t m_out = 0;
    // Last status written, used for output running status; 0 makes the next channel message write
    // its status.
    std::uint8_t m_outputStatus = 0;
};

// Seven-bit groups are joined most significant first, so 81 00 reads as 0x80; bytes already
// consumed stay consumed even when the read fails.
bool CMerger::ReadVariableLength(CTrack& track, std::uint32_t& value) const {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (track.position >= track.end)
            return false;
        const std::uint8_t byte = m_request.input[track.position++];
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// The groups are stored least significant first and sent in reverse, with bit 7 set on all but the
// last: 0x80 becomes groups 00, 01 and goes out as 81 00.
void CMerger::PutVariableLength(std::uint32_t value) {
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 4);
    while (count > 1)
        Put(static_cast<std::uint8_t>(groups[--count] | 0x80));
    Put(groups[0]);
}

// The caller has checked that position is before end, so the status byte can be read.
std::int64_t CMerger::ReadEvent(CTrack& track) {
    const std::uint8_t* in = m_request.input;
    // A data byte here reuses the running status, and a track that has none yet is refused;
    // statuses from F0 up never become the running status.
    std::uint8_t status = in[track.position];
    if (status & 0x80) {
        ++track.position;
        if (status < 0xF0)
            track.runningStatus = status;
    } else {
        status = track.runningStatus;
        if (status == 0)
            return kRefused;
    }
    // Measured from the last written event rather than the last event read, so the output keeps
    // each written event's absolute time.
    const std::int64_t outputDelta = m_outputTime - m_lastWrittenTime;
    if (outputDelta > kMaxVariableLength)
        return kRefused;
    const auto delta = static_cast<std::uint32_t>(outputDelta);

    if (status < 0xF0) {
        // C0 to DF carry one data byte and the other channel statuses two: C3 & E0 is C0 for one
        // byte, E1 & E0 is E0 for two.
        const std::size_t count = (status & 0xE0) == 0xC0 ? 1 : 2;
        if (track.end - track.position < count)
            return kRefused;
        const std::uint8_t* data = in + track.position;
        // The bytes are consumed before the channel filter, so a message from another channel is
        // skipped without breaking the read.
        track.position += count;
        if (m_request.channel >= 0 && (status & 0x0F) != m_request.channel)
            return 0;
        // The status byte is counted and written only when it differs from the last one written.
        const std::size_t need = VariableLengthSize(delta) + (status != m_outputStatus ? 1 : 0) + count;
        if (!Fits(need))
            return kOutputFull;
        PutVariableLength(delta);
        if (status != m_outputStatus)
            Put(status);
        m_outputStatus = status;
        PutBytes(data, count);
        m_lastWrittenTime = m_outputTime;
        return 0;
    }
    // F0 and F7 events are copied as they stand: status, length and bytes.
    if (status == 0xF0 || status == 0xF7) {
        std::uint32_t length = 0;
        if (!ReadVariableLength(track, length) || track.end - track.position < length)
            return kRefused;
        const std::uint8_t* data = in + track.position;
        track.position += length;
        if (!m_request.keepSystemExclusive)
            return 0;
        const std::size_t need = VariableLengthSize(delta) + 1 + VariableLengthSize(length) + length;
        if (!Fits(need))
            return kOutputFull;
        PutVariableLength(delta);
        Put(status);
        PutVariableLength(length);
        PutBytes(data, length);
        // Recording F0 or F7 here forces the next channel message to repeat its status.
        m_outputStatus = status;
        m_lastWrittenTime = m_outputTime;
        return 0;
    }
    if (status == 0xFF) {
        if (track.position >= track.end)
            return kRefused;
        const std::uint8_t type = in[track.position++];
        std::uint32_t length = 0;
        if (!ReadVariableLength(track, length) || track.end - track.position < length)
            return kRefused;
        const std::uint8_t* data = in + track.position;
        track.position += length;
        // The input's end-of-track events are not copied; Run writes one for the merged track at
        // the end.
        if (type == 0x2F) {
            track.active = false;
            return 0;
        }
        // Only tempo events of type 51 can pass, and only when keepTempo is set.
        if (type != 0x51 || !m_request.keepTempo)
            return 0;
        const std::size_t need = VariableLengthSize(delta) + 2 + VariableLengthSize(length) + length;
        if (!Fits(need))
            return kOutputFull;
        PutVariableLength(delta);
        Put(0xFF);
        Put(0x51);
        PutVariableLength(length);
        PutBytes(data, length);
        // Cleared so the next channel message repeats its status.
        m_outputStatus = 0;
        m_lastWrittenTime = m_outputTime;
        return 0;
    }
    // System common and real-time statuses have no place in a file.
    return kRefused;
}

std::int64_t CMerger::Run() {
    const std::uint8_t* in = m_request.input;
    const std::size_t size = m_request.inputSize;
    // Needs the 14 bytes of an MThd chunk whose length field is 6.
    if (!in || size < 14 || std::memcmp(in, "MThd", 4) != 0 || BigEndian(in + 4, 4) != 6)
        return kRefused;
    const std::uint32_t format = BigEndian(in + 8, 2);
    const std::uint32_t trackCount = BigEndian(in + 10, 2);
    // Read as signed 16 bits so that an SMPTE division, whose top bit is set, shows up as negative
    // and is refused.
    const auto inputDivision = static_cast<std::int16_t>(BigEndian(in + 12, 2));
    if (format >= 2 || trackCount < 1 || inputDivision <= 0)
        return kRefused;
    if (m_request.division <= 0 || m_request.division > 0x7FFF)
        return kRefused;

    // Kept in 64 bits so adding a 32-bit chunk length cannot wrap.
    std::uint64_t head = 14;
    for (std::size_t i = 0; i < std::min<std::size_t>(trackCount, kMaxTracks); ++i) {
        if (head + 8 > size || std::memcmp(in + head, "MTrk", 4) != 0)
            return kRefused;
        const std::uint64_t start = head + 8;
        const std::uint64_t end = start + BigEndian(in + head + 4, 4);
        // A chunk that runs past the file is a cut file.
        if (start >= size || end > size)
            return kRefused;
        CTrack track;
        track.position = static_cast<std::size_t>(start);
        track.end = static_cast<std::size_t>(end);
        m_tracks.push_back(track);
        head = end;
    }

    std::uint8_t* out = m_request.output;
    // Only the writing run stores the 22-byte head; both runs count it.
    if (m_write) {
        if (!out || m_request.outputCapacity < 22)
            return kOutputFull;
        // MThd, length 6, format 0 and one track; the division follows in bytes 12 and 13, then an
        // MTrk head whose zero length is patched at the end.
        std::memcpy(out, "MThd\0\0\0\x06\0\0\0\x01", 12);
        out[12] = static_cast<std::uint8_t>(m_request.division >> 8);
        out[13] = static_cast<std::uint8_t>(m_request.division);
        std::memcpy(out + 14, "MTrk\0\0\0\0", 8);
    }
    m_out = 22;

    // Every track must end with its end-of-track event; running out of bytes first is a cut track.
    for (CTrack& track : m_tracks) {
        // Each track's first delta is read before merging so that all tracks start from a known
        // time.
        std::uint32_t delta = 0;
        if (!ReadVariableLength(track, delta))
            return kRefused;
        track.delta = delta;
    }

    std::int64_t inputTime = 0;
    for (;;) {
        // The smallest delta among the active tracks; it stays -1 once every track has ended,
        // which ends the merge.
        std::int64_t smallest = -1;
        for (const CTrack& track : m_tracks) {
            if (track.active && (smallest < 0 || track.delta < smallest))
                smallest = track.delta;
        }
        if (smallest < 0)
            break;
        inputTime += smallest;
        // Beyond this no output delta could be written anyway.
        if (inputTime > INT64_MAX / 0x8000)
            return kRefused;
        // Integer scaling truncates: input division 480, output 96 and input time 720 give 96 *
        // 720 / 480 = 144; the bound above keeps the product within 64 bits because the division
        // is at most 7FFF.
        m_outputTime = m_request.division * inputTime / inputDivision;
        // Tracks are served in file order, so events due at the same time keep the order of their
        // tracks.
        for (CTrack& track : m_tracks) {
            if (!track.active)
                continue;
            track.delta -= smallest;
            // Events with a zero delta follow one another in the same pass.
            while (track.active && track.delta <= 0) {
                if (track.position >= track.end)
                    return kRefused;
                if (const std::int64_t result = ReadEvent(track); result != 0)
                    return result;
                // A writing run that has just filled the output stops here, since the closing
                // event still needs 4 bytes.
                if (m_write && m_out == m_request.outputCapacity)
                    return kOutputFull;
                if (!track.active)
                    break;
                std::uint32_t delta = 0;
                if (!ReadVariableLength(track, delta))
                    return kRefused;
                track.delta = delta;
            }
        }
    }

    // The closing end-of-track carries delta 0, right after the last written event.
    if (!Fits(4))
        return kOutputFull;
    const std::uint8_t end[4] = {0x00, 0xFF, 0x2F, 0x00};
    PutBytes(end, 4);
    const std::size_t length = m_out - 22;
    if (length > UINT32_MAX)
        return kOutputFull;
    if (m_write) {
        // The length goes big-endian into bytes 18 to 21, the MTrk length field.
        for (int i = 0; i < 4; ++i)
            out[18 + i] = static_cast<std::uint8_t>(length >> (8 * (3 - i)));
    }
    return static_cast<std::int64_t>(22 + length);
}

} // namespace

std::int64_t ConvertSmfToFormat0(const CSmfFormat0Request& request) {
    // A refused input or a short output leaves the output untouched.
    const std::int64_t length = CMerger(request, false).Run();
    if (length < 0)
        return length;
    // With the exact length known and checked against the capacity, the writing run can no longer
    // run out of room.
    if (!request.output || static_cast<std::uint64_t>(length) > request.outputCapacity)
        return kOutputFull;
    return CMerger(request, true).Run();
}
