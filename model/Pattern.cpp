/*
 * A pattern keeps its events sorted by tick, inserting each one after the events of equal tick. It
 * accepts an event pointer for removal or a velocity change only when the pointer addresses one of
 * its own stored events. Its name is normalized to 8 printable characters. Time signatures are
 * held as codes and decoded into numerator and denominator for display and measure length. The
 * pattern list sums and ranges the slots each pattern takes in the shared event pool.
 */
#include "model/Pattern.h"

#include "foundation/StringConversion.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::int32_t kTicksPerWhole = 384;

} // namespace

CPattern::CPattern(const CCardRecord& record)
    : m_timeSignature(record.timeSignature), m_measureCount(record.measureCount) {
    // The name stops at the first NUL, or runs to the record's end when it holds none.
    SetName(record.name.substr(0, std::min(record.name.find('\0'), record.name.size())));
    for (const CEvent& event : record.events) {
        // Events after the first end marker are never copied.
        if (event.IsEndMarker())
            break;
        m_events.push_back(event);
    }
}

void CPattern::SetName(std::string_view text) {
    std::string name(text.substr(0, std::min(text.size(), kNameLength)));
    // E.g. "Rock" becomes "Rock" followed by four blanks.
    name.resize(kNameLength, ' ');
    for (char& c : name) {
        if (c == '~')
            c = ' ';
        // Read as signed char, bytes 128 to 255 are negative and so become blanks; only 126 and
        // 127 exceed 125, and '~' (126) was already made a blank.
        const auto value = static_cast<signed char>(c);
        if (value < 32)
            c = ' ';
        else if (value > 125)
            c = '}';
    }
    m_name = std::move(name);
}

void CPattern::TimeSignature(int* numerator, int* denominator) const {
    DecodeTimeSignature(m_timeSignature, numerator, denominator);
}

std::string CPattern::TimeSignatureText() const {
    return FormatTimeSignature(m_timeSignature);
}

std::int32_t CPattern::TicksPerMeasure() const {
    int numerator = 0;
    int denominator = 1;
    TimeSignature(&numerator, &denominator);
    // E.g. code 19 decodes to 4/4, giving 4 x 384 / 4 = 384 ticks per measure.
    return numerator * kTicksPerWhole / denominator;
}

bool CPattern::InsertEvent(const CEvent& event, int& error) {
    error = 1;
    if (m_events.size() >= kMaxEvents) {
        error = 2;
        return false;
    }
    // upper_bound finds the first event with a larger tick, so events with equal ticks keep their
    // insertion order.
    const auto at = std::upper_bound(m_events.begin(), m_events.end(), event.tick,
                                     [](std::uint32_t tick, const CEvent& e) { return tick < e.tick; });
    m_events.insert(at, event);
    error = 0;
    return true;
}

std::ptrdiff_t CPattern::IndexOf(const CEvent* event) const {
    if (!event || m_events.empty())
        return -1;
    // Compare addresses through integers: pointers into another array are not ordered.
    const auto address = reinterpret_cast<std::uintptr_t>(event);
    const auto first = reinterpret_cast<std::uintptr_t>(m_events.data());
    const auto end = reinterpret_cast<std::uintptr_t>(m_events.data() + m_events.size());
    // An address inside the array but not on an element boundary is also rejected.
    if (address < first || address >= end || (address - first) % sizeof(CEvent) != 0)
        return -1;
    return static_cast<std::ptrdiff_t>((address - first) / sizeof(CEvent));
}

bool CPattern::RemoveEvent(const CEvent* event) {
    const std::ptrdiff_t index = IndexOf(event);
    if (index < 0)
        return false;
    m_events.erase(m_events.begin() + index);
    return true;
}

bool CPattern::SetEventVelocity(const CEvent* event, std::uint8_t velocity) {
    const std::ptrdiff_t index = IndexOf(event);
    if (index < 0)
        return false;
    m_events[static_cast<std::size_t>(index)].velocity = velocity;
    return true;
}

std::int32_t CPattern::EventSlotUse() const {
    // E.g. 3 events take 4 slots, and an empty pattern takes none.
    return m_events.empty() ? 0 : static_cast<std::int32_t>(m_events.size() + 1);
}

std::int32_t CPatterns::EventSlotsUsed(int excludedIndex) const {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < size(); ++i)
        if (static_cast<int>(i) != excludedIndex)
            sum += (*this)[i].EventSlotUse();
    // Summed in 64 bits and capped at the 32-bit maximum, so a long list cannot overflow the
    // result.
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

void CPatterns::EventSlotRange(std::int32_t* smallest, std::int32_t* largest) const {
    // With no patterns, smallest stays at the 32-bit maximum and largest at 0.
    std::int32_t low = std::numeric_limits<std::int32_t>::max();
    std::int32_t high = 0;
    for (const CPattern& pattern : *this) {
        low = std::min(low, pattern.EventSlotUse());
        high = std::max(high, pattern.EventSlotUse());
    }
    if (smallest)
        *smallest = low;
    if (largest)
        *largest = high;
}

void DecodeTimeSignature(std::int32_t code, int* numerator, int* denominator) {
    static constexpr int kDenominators[] = {1, 2, 4, 8};
    // E.g. code 19 gives 19 mod 8 + 1 = 4 and 19 / 8 = 2, so the denominator is 4.
    const std::int32_t quotient = code / 8;
    if (numerator)
        *numerator = code % 8 + 1;
    if (denominator)
        *denominator = quotient >= 0 && quotient < 4 ? kDenominators[quotient] : 255;
}

std::string FormatTimeSignature(std::int32_t code) {
    int numerator = 0;
    int denominator = 0;
    DecodeTimeSignature(code, &numerator, &denominator);
    return U::FormatString("%d/%d", numerator, denominator);
}

std::uint8_t InstrumentNote(int row) {
    static constexpr std::uint8_t kNotes[] = {36, 38, 42, 46, 49, 51, 50, 48, 45, 41, 31, 56};
    return row >= 0 && row < static_cast<int>(std::size(kNotes)) ? kNotes[row] : 0;
}
