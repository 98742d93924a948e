/*
 * Converts between beats per minute and the stored tempo, encodes variable-length quantities, and
 * joins the framework's SMF reader and writer to the MIDI library. Reading runs the library's
 * parser through a private subclass that turns each library event into a framework type and
 * forwards it, and its byte requests, to the overridable members. Writing appends through Put at a
 * running position and later patches the track length and track count in place with direct
 * WriteBytes calls. The writer needs the order Begin, then for each track BeginTrack, its events
 * and EndTrack, then Finish.
 */
#include "framework/midi/OskSmf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "midi/SmfReader.h"

// The negated test also turns away NaN; 120 bpm stores 500000, and any bpm below about 3.58 needs
// more than FFFFFF microseconds and is refused.
bool COskMetaEvent::SetTempoBpm(double bpm) {
    if (!(bpm > 0) || !std::isfinite(bpm))
        return false;
    const double microseconds = std::trunc(60000000.0 / bpm);
    if (microseconds > 0xFFFFFF)
        return false;
    SetTempo(static_cast<std::uint32_t>(microseconds));
    return true;
}

// A stored 500000 gives 120 bpm.
double COskMetaEvent::TempoBpm() const {
    if (Data().size() < 3 || Tempo() == 0)
        return 0;
    return 60000000.0 / Tempo();
}

// Groups of seven bits are taken from bit 21 down, leading zero groups are skipped and every group
// but the last gets bit 7; 0x80 gives 81 00, 0x7F gives 7F, and 0 gives the single byte 00 because
// the last group is always kept.
std::vector<std::uint8_t> COskSmf::EncodeVariableLength(std::uint32_t value) {
    if (value > kMaxVariableLength)
        return {};
    std::vector<std::uint8_t> bytes;
    for (int shift = 21; shift >= 0; shift -= 7) {
        const auto group = static_cast<std::uint8_t>((value >> shift) & 0x7F);
        if (group != 0 || !bytes.empty() || shift == 0)
            bytes.push_back(static_cast<std::uint8_t>(group | (shift != 0 ? 0x80 : 0)));
    }
    return bytes;
}

// The library's parser with the framework's message types.
class COskSmfRead::CParser : public ML::CSmfReader {
public:
    // The parser only lives inside Read, so the reference to its owner cannot outlive the owner.
    explicit CParser(COskSmfRead& owner) : m_owner(owner) {}

protected:
    void OnHeader(const ML::CSmfHeader& header) override { m_owner.OnHeader(header); }
    void OnTrackHeader(const ML::CSmfTrackHeader& head) override { m_owner.OnTrackHeader(head); }
    // Each callback copies the library object into the framework type before forwarding, so the
    // owner's overrides see only framework types.
    void OnShortMessage(std::uint32_t delta, const ML::CShortMessage& message) override {
        m_owner.OnShortMessage(delta, COskShortMessage(message.Status(), message.Data1(), message.Data2()));
    }
    void OnLongMessage(std::uint32_t delta, const ML::CLongMessage& message) override {
        COskLongMessage copy;
        copy.SetData(message.Data());
        m_owner.OnLongMessage(delta, copy);
    }
    void OnMetaEvent(std::uint32_t delta, const ML::CMetaEvent& event) override {
        m_owner.OnMetaEvent(delta, COskMetaEvent(event));
    }
    // The parser pulls every byte through the owner, so the derived class alone decides where the
    // image comes from.
    std::span<const std::uint8_t> ReadBytes(std::size_t offset, std::size_t count) override {
        return m_owner.ReadBytes(offset, count);
    }

private:
    COskSmfRead& m_owner;
};

bool COskSmfRead::Read() {
    CParser parser(*this);
    return parser.Read();
}

// Only the counters and head templates are cleared; bytes already stored in the sink stay there.
void COskSmfWrite::Reset() {
    m_tracks = 0;
    m_position = 0;
    m_trackStart = 0;
    m_header = COskSmfHeader();
    m_trackHeader = COskSmfTrackHeader();
}

bool COskSmfWrite::Begin() {
    return Begin(COskSmfHeader());
}

bool COskSmfWrite::Begin(const COskSmfHeader& header) {
    Reset();
    m_header = header;
    return Put(m_header.ToBytes());
}

// The head written here is a placeholder whose length field holds whatever the last EndTrack set;
// m_trackStart remembers where it sits so EndTrack can rewrite it.
bool COskSmfWrite::BeginTrack() {
    m_trackStart = m_position;
    return Put(m_trackHeader.ToBytes());
}

// The overflow test keeps the position within 32 bits, and the position moves only by the bytes
// actually stored (never more than asked), so a short write leaves it just past what was kept.
bool COskSmfWrite::Put(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return true;
    if (bytes.size() > UINT32_MAX - m_position)
        return false;
    const std::size_t stored = WriteBytes(m_position, bytes);
    m_position += static_cast<std::uint32_t>(std::min(stored, bytes.size()));
    return stored >= bytes.size();
}

bool COskSmfWrite::PutDelta(std::uint32_t delta) {
    const std::vector<std::uint8_t> encoded = EncodeVariableLength(delta);
    // A delta above kMaxVariableLength encodes to nothing and fails here without writing anything.
    return !encoded.empty() && Put(encoded);
}

bool COskSmfWrite::WriteShortMessage(std::uint32_t delta, const COskShortMessage& message) {
    // Data bytes below 80 and system statuses from F0 up are skipped but count as success; every
    // written message carries its full status, with no running status.
    if (message.Status() < 0x80 || message.Status() >= 0xF0)
        return true;
    return PutDelta(delta) && Put(message.Bytes());
}

bool COskSmfWrite::WriteSystemExclusive(std::uint32_t delta, const COskLongMessage& message) {
    const std::vector<std::uint8_t>& bytes = message.Data();
    // The leading F0 is written on its own, so the length counts only the bytes after it, the
    // closing F7 among them.
    if (bytes.size() - 1 > kMaxVariableLength)
        return false;
    const std::uint8_t status[1] = {0xF0};
    return PutDelta(delta) && Put(status) &&
           Put(EncodeVariableLength(static_cast<std::uint32_t>(bytes.size() - 1))) &&
           Put(std::span<const std::uint8_t>(bytes).subspan(1));
}

bool COskSmfWrite::WriteMetaEvent(std::uint32_t delta, const ML::CMetaEvent& event) {
    const std::vector<std::uint8_t>& data = event.Data();
    if (data.size() > kMaxVariableLength)
        return false;
    // A meta event is FF, its type, the data length as a variable-length quantity, then the data.
    const std::uint8_t head[2] = {0xFF, static_cast<std::uint8_t>(event.Type())};
    return PutDelta(delta) && Put(head) &&
           Put(EncodeVariableLength(static_cast<std::uint32_t>(data.size()))) && Put(data);
}

bool COskSmfWrite::EndTrack(std::uint32_t delta) {
    const std::uint8_t end[3] = {0xFF, 0x2F, 0x00};
    if (!PutDelta(delta) || !Put(end))
        return false;
    // The length counts only the bytes after the track's head, the end-of-track event included.
    m_trackHeader.SetLength(m_position - m_trackStart -
                            static_cast<std::uint32_t>(COskSmfTrackHeader::kSize));
    const std::vector<std::uint8_t> head = m_trackHeader.ToBytes();
    // The patch goes straight to WriteBytes and not Put, so the position stays at the end of the
    // data.
    if (WriteBytes(m_trackStart, head) < head.size())
        return false;
    ++m_tracks;
    return true;
}

std::uint32_t COskSmfWrite::Finish() {
    // The header written by Begin is rewritten at offset 0 with the tracks that ended
    // successfully; the returned position is the total number of bytes written.
    m_header.SetTrackCount(static_cast<std::int16_t>(m_tracks));
    const std::vector<std::uint8_t> header = m_header.ToBytes();
    if (WriteBytes(0, header) < header.size())
        return 0;
    return m_position;
}
