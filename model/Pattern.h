#pragma once
// A drum pattern: a name, a time signature, a length in measures and its drum events in tick
// order. A song holds 100 of them and stores all their events in one pool of 5,000 slots, in
// which a pattern with n >= 1 events uses n + 1 slots (its events and an end marker).
#include "model/QMEntity.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CPattern : public AQMEntity {
public:
    // One drum hit; the 8-byte layout of an event slot in the pattern file.
    struct CEvent {
        std::uint32_t tick = 0;     // 96 ticks per quarter note, from the pattern start
        std::uint16_t gate = 0;     // length of the hit in ticks
        std::uint8_t note = 0;      // MIDI note of the instrument (36, 38, 42, ...)
        std::uint8_t velocity = 0;

        // True when any field holds its end value; such an event ends a run in the pattern file.
        bool IsEndMarker() const {
            return tick == 0xFFFFFFFFu || gate == 0xFFFF || note == 0xFF || velocity == 0xFF;
        }
        static CEvent EndMarker() { return {0xFFFFFFFFu, 0xFFFF, 0xFF, 0xFF}; }
        bool operator==(const CEvent&) const = default;
    };
    using CEvents = std::vector<CEvent>;

    // A pattern record as a card or preset table holds it. The events are taken up to the first
    // end marker or the end of the span, whichever comes first.
    struct CCardRecord {
        std::string_view name;
        std::int32_t timeSignature = 19;
        std::int32_t measureCount = 1;
        std::span<const CEvent> events;
    };

    static constexpr std::int32_t kDefaultTimeSignature = 19; // 4/4
    static constexpr std::size_t kMaxEvents = 4999;            // events + end marker fit 5,000 slots

    CPattern() = default;
    explicit CPattern(const CCardRecord& record);

    // Stores the text as an 8-character name: padded with blanks or cut; '~', control and
    // non-ASCII bytes become blanks, 127 becomes '}'.
    void SetName(std::string_view text);

    const CEvents& Events() const { return m_events; }
    CEvents& Events() { return m_events; }

    std::int32_t TimeSignatureCode() const { return m_timeSignature; }
    void SetTimeSignatureCode(std::int32_t code) { m_timeSignature = code; }
    std::int32_t MeasureCount() const { return m_measureCount; }
    void SetMeasureCount(std::int32_t count) { m_measureCount = count; }

    // Either out pointer may be null.
    void TimeSignature(int* numerator, int* denominator) const;
    std::string TimeSignatureText() const;
    std::int32_t TicksPerMeasure() const;

    // Inserts after every event with a smaller or equal tick. Error: 0 done, 2 pattern full.
    bool InsertEvent(const CEvent& event, int& error);
    // The address must be one of this pattern's events; false (nothing changed) otherwise.
    bool RemoveEvent(const CEvent* event);
    bool SetEventVelocity(const CEvent* event, std::uint8_t velocity);

    // Slots this pattern takes in the card's event pool: n + 1 for n >= 1 events, else 0.
    std::int32_t EventSlotUse() const;

private:
    std::ptrdiff_t IndexOf(const CEvent* event) const;

    CEvents m_events;
    std::int32_t m_timeSignature = kDefaultTimeSignature;
    std::int32_t m_measureCount = 1;
};

// A collection's pattern list (a song holds 100, the presets 327).
class CPatterns : public std::vector<CPattern> {
public:
    using std::vector<CPattern>::vector;
    virtual ~CPatterns() = default;

    // Sum of the slot use of every pattern except the one at the excluded index (-1: none).
    std::int32_t EventSlotsUsed(int excludedIndex = -1) const;
    // Smallest and largest slot use of one pattern; either out pointer may be null.
    void EventSlotRange(std::int32_t* smallest, std::int32_t* largest) const;
};

// Numerator = code mod 8 + 1; denominator 1, 2, 4, 8 for code / 8 = 0..3, else 255.
void DecodeTimeSignature(std::int32_t code, int* numerator, int* denominator);
std::string FormatTimeSignature(std::int32_t code);
// The MIDI note of instrument row 0..11; 0 for any other row.
std::uint8_t InstrumentNote(int row);
