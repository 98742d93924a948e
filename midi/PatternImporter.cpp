/*
 * Imports a drum pattern through the SMF reader. LoadImage copies the whole stream into m_image,
 * and ReadBytes serves the reader from it. During Read the On… overrides advance each track's
 * time, pair channel-9 note-ons and note-offs into events of m_target, and record the track ends
 * and the first time signature. Any override can clear m_valid, which makes the rest ignore input
 * and Import fail. After Read, the time-signature code, the rounded measure count and the cut,
 * sorted and deduplicated events are derived in that order.
 */
#include "midi/PatternImporter.h"

#include <algorithm>
#include <istream>

namespace {

constexpr std::int64_t kPatternTicksPerQuarter = 96;
constexpr std::int64_t kMaxMeasures = 999;
// No pattern reaches this tick: 999 measures of the longest signature, 8/1.
constexpr std::int64_t kTickCeiling = kMaxMeasures * 8 * 384;
// Track times saturate here, far beyond any tick a pattern keeps, so the products stay in range.
constexpr std::int64_t kTrackTimeCeiling = std::int64_t{1} << 48;

using CDrumNoteMap = std::array<std::int8_t, 128>;

const CDrumNoteMap& DrumNoteMap() {
    // The map is built once on first use, and unlisted notes stay -1. Several file notes can share
    // a target: 35 and 36 both give 36, and 40 gives 38.
    static const CDrumNoteMap map = [] {
        CDrumNoteMap m;
        m.fill(-1);
        const std::pair<int, int> rows[] = {{31, 31}, {35, 36}, {36, 36}, {37, 31}, {38, 38},
                                            {40, 38}, {41, 41}, {42, 42}, {45, 45}, {46, 46},
                                            {48, 48}, {49, 49}, {50, 50}, {51, 51}, {56, 56}};
        for (const auto& [from, to] : rows)
            m[from] = static_cast<std::int8_t>(to);
        return m;
    }();
    return map;
}

} // namespace

CPatternImporter::CPatternImporter() {
    m_openNotes.fill(-1);
}

int CPatternImporter::MapDrumNote(int note) {
    return note >= 0 && note < 128 ? DrumNoteMap()[static_cast<std::size_t>(note)] : -1;
}

int CPatternImporter::NormalizeNumerator(int numerator) {
    if (numerator <= 0)
        return 1;
    // Factors are divided out only while the value exceeds 8: 12 gives 6, 9 gives 3, 24 gives 6,
    // and 11, which has none of these factors, ends above 8 and gives 1.
    for (int factor : {2, 3, 5, 7})
        while (numerator > 8 && numerator % factor == 0)
            numerator /= factor;
    return numerator <= 8 ? numerator : 1;
}

bool CPatternImporter::LoadImage(std::istream& stream) {
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    if (!stream || size < 0 || static_cast<std::uint64_t>(size) > kMaxImageSize)
        return false;
    m_image.assign(static_cast<std::size_t>(size), 0);
    stream.seekg(0, std::ios::beg);
    stream.read(reinterpret_cast<char*>(m_image.data()), static_cast<std::streamsize>(m_image.size()));
    return stream.good();
}

bool CPatternImporter::Import(std::istream& stream, CPattern& pattern) {
    if (!LoadImage(stream))
        return false;
    // Every per-import field is reset, so one importer can import again. m_target points at the
    // events only while Read runs.
    m_division = 96;
    m_trackTime = 0;
    m_length = 0;
    m_timeSignature = {};
    m_valid = true;
    m_openNotes.fill(-1);
    m_target = &pattern.Events();
    m_target->clear();

    const bool read = Read();
    m_target = nullptr;
    if (!read || !m_valid)
        return false;
    // The measure count needs the numerator and power set by TimeSignatureCode, and FinishEvents
    // cuts at the length that ComputeMeasureCount rounds.
    TimeSignatureCode(pattern);
    ComputeMeasureCount(pattern);
    return FinishEvents(pattern.Events());
}

std::span<const std::uint8_t> CPatternImporter::ReadBytes(std::size_t offset, std::size_t count) {
    if (offset >= m_image.size())
        return {};
    return std::span<const std::uint8_t>(m_image).subspan(offset, std::min(count, m_image.size() - offset));
}

void CPatternImporter::OnHeader(const ML::CSmfHeader& header) {
    // Refusing a division of 0 or below also keeps ToPatternTicks from dividing by it.
    if (!header.HasMagic() || header.Format() == 2 || header.IsSmpte() || header.Division() <= 0) {
        m_valid = false;
        return;
    }
    m_division = header.Division();
}

void CPatternImporter::OnTrackHeader(const ML::CSmfTrackHeader& header) {
    // Each track's time restarts at 0, so tracks overlay. Open notes are not cleared and carry
    // over into the next track.
    m_trackTime = 0;
    if (!header.HasMagic())
        m_valid = false;
}

void CPatternImporter::AddDelta(std::uint32_t delta) {
    // The ceiling is 2^48, and times 96 that still fits in 64 bits.
    m_trackTime = std::min(m_trackTime + delta, kTrackTimeCeiling);
}

std::int64_t CPatternImporter::ToPatternTicks() const {
    // The scaling truncates: at division 480, file tick 960 gives 960 * 96 / 480 = 192.
    return m_trackTime * kPatternTicksPerQuarter / m_division;
}

void CPatternImporter::OnLongMessage(std::uint32_t delta, const ML::CLongMessage&) {
    if (m_valid)
        AddDelta(delta);
}

void CPatternImporter::OnShortMessage(std::uint32_t delta, const ML::CShortMessage& message) {
    if (!m_valid)
        return;
    AddDelta(delta);
    if (message.Channel() != 9)
        return;
    // A 90 status with velocity 0 counts as a note-off.
    const bool noteOn = message.Kind() == 0x90 && message.Data2() != 0;
    if (!noteOn && message.Kind() != 0x80 && message.Kind() != 0x90)
        return;
    // Bytes of 80 hex or above are no note or velocity: such an event is not a drum hit.
    if (message.Data1() >= 0x80 || message.Data2() >= 0x80)
        return;
    const int note = MapDrumNote(message.Data1());
    if (note < 0)
        return;

    const std::int64_t tick = ToPatternTicks();
    std::int32_t& open = m_openNotes[static_cast<std::size_t>(note)];
    // Any on or off of the mapped note first closes its open note with the elapsed gate, clamped
    // to 0..kOpenGate. Since several file notes share a mapped note, one can close another's.
    if (open >= 0) {
        CPattern::CEvent& event = (*m_target)[static_cast<std::size_t>(open)];
        const std::int64_t gate = std::clamp<std::int64_t>(tick - event.tick, 0, kOpenGate);
        event.gate = static_cast<std::uint16_t>(gate);
        open = -1;
    }
    // A note-on past the longest pattern is dropped here rather than wrapped into 32 bits.
    if (noteOn && tick < kTickCeiling) {
        // The stored index stays valid because events are only appended during Read; they are
        // sorted later.
        open = static_cast<std::int32_t>(m_target->size());
        m_target->push_back({static_cast<std::uint32_t>(tick), kOpenGate, static_cast<std::uint8_t>(note), message.Data2()});
    }
}

void CPatternImporter::OnMetaEvent(std::uint32_t delta, const ML::CMetaEvent& event) {
    if (!m_valid)
        return;
    AddDelta(delta);
    if (event.Type() == ML::CMetaEvent::kEndOfTrack) {
        m_length = std::max(m_length, ToPatternTicks());
    } else if (event.Type() == ML::CMetaEvent::kTimeSignature) {
        // Fewer than two bytes name no signature; missing further bytes read as 0.
        if (m_timeSignature[0] == 0 && event.Data().size() >= 2)
            m_timeSignature = event.TimeSignature();
    }
}

void CPatternImporter::TimeSignatureCode(CPattern& pattern) {
    if (m_timeSignature[0] == 0) {
        m_numerator = 4;
        m_power = 2;
    } else {
        m_numerator = NormalizeNumerator(m_timeSignature[0]);
        // Code = numerator - 1 + 8 * power, with power capped at 3: 4/4 gives 3 + 16 = 19, and 6/8
        // gives 5 + 24 = 29.
        m_power = std::min<int>(m_timeSignature[1], 3);
    }
    pattern.SetTimeSignatureCode(m_numerator - 1 + 8 * m_power);
}

void CPatternImporter::ComputeMeasureCount(CPattern& pattern) {
    // 384 ticks is four quarters of 96, so 4/4 measures 384 and 6/8 measures 288. In 4/4 a length
    // of 400 rounds up to 2 measures (768 ticks), and length 0 becomes 1 measure.
    const std::int64_t measure = m_numerator * 384 / (std::int64_t{1} << m_power);
    std::int64_t measures = (m_length + measure - 1) / measure;
    measures = std::clamp<std::int64_t>(measures, 1, kMaxMeasures);
    m_length = measures * measure;
    pattern.SetMeasureCount(static_cast<std::int32_t>(measures));
}

bool CPatternImporter::FinishEvents(CPattern::CEvents& events) const {
    std::erase_if(events, [this](const CPattern::CEvent& e) { return e.tick >= m_length; });
    std::sort(events.begin(), events.end(), [](const CPattern::CEvent& a, const CPattern::CEvent& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.note != b.note)
            return a.note < b.note;
        return a.velocity > b.velocity;
    });
    // Of the events sharing a tick and a note the loudest, sorted first, stays.
    const auto last = std::unique(events.begin(), events.end(), [](const CPattern::CEvent& a, const CPattern::CEvent& b) {
        return a.tick == b.tick && a.note == b.note;
    });
    events.erase(last, events.end());
    // When too many events remain the result is false, and the pattern still holds them.
    return events.size() <= CPattern::kMaxEvents;
}

bool ImportPatternFromSmf(std::istream& stream, CPattern& pattern) {
    CPatternImporter importer;
    return importer.Import(stream, pattern);
}
