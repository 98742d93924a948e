/*
 * Exercises CPattern and CPatterns in memory. The tests cover defaults and time-signature codes,
 * name filtering, ordered event insertion and its limit, pointer-checked removal and velocity
 * edits, end-marker detection, building from card records, slot counting and the instrument-row
 * note table. A pattern uses one event slot per event plus one for its end marker, but only when
 * it has events.
 */
#include "model/Pattern.h"

#include <gtest/gtest.h>

namespace {

using Event = CPattern::CEvent;

// A default pattern is 4/4 with 384 ticks per measure and one measure. A single event uses 2
// slots, and success sets error to 0.
TEST(Pattern, DefaultsAndSlotUse) {
    CPattern pattern;
    EXPECT_FALSE(pattern.HasName());
    EXPECT_FALSE(pattern.IsModified());
    EXPECT_EQ(pattern.TimeSignatureText(), "4/4");
    EXPECT_EQ(pattern.TicksPerMeasure(), 384);
    EXPECT_EQ(pattern.MeasureCount(), 1);
    EXPECT_EQ(pattern.EventSlotUse(), 0);
    int error = -1;
    ASSERT_TRUE(pattern.InsertEvent({0, 10, 36, 100}, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(pattern.EventSlotUse(), 2);
}

TEST(Pattern, TimeSignatureCodes) {
    struct Case { std::int32_t code; const char* text; std::int32_t ticks; };
    // Ticks per measure are the numerator times 384 divided by the denominator, rounded down. For
    // example, 6/8 gives 6 × 384 / 8 = 288, and 8/255 gives 3072 / 255, which rounds down to 12.
    const Case kCases[] = {
        {19, "4/4", 384}, {7, "8/1", 3072}, {24, "1/8", 48}, {0, "1/1", 384},
        {21, "6/4", 576}, {29, "6/8", 288}, {32, "1/255", 1}, {255, "8/255", 12},
    };
    for (const Case& c : kCases) {
        CPattern pattern;
        pattern.SetTimeSignatureCode(c.code);
        EXPECT_EQ(pattern.TimeSignatureText(), c.text) << c.code;
        EXPECT_EQ(pattern.TicksPerMeasure(), c.ticks) << c.code;
    }
    int numerator = 0;
    // TimeSignature accepts a null pointer for an output the caller does not need.
    CPattern().TimeSignature(&numerator, nullptr);
    EXPECT_EQ(numerator, 4);
}

TEST(Pattern, SetNameFiltersAndFixesLength) {
    struct Case { std::string in; std::string out; };
    // Names are cut or padded with blanks to exactly 8 characters. Characters the filter rejects,
    // such as '~' or a byte above 0x7F, become blanks, while '}', '|' and '{' pass unchanged.
    const Case kCases[] = {
        {"ab~", "ab      "},
        {"ABCDEFGHIJKL", "ABCDEFGH"},
        {"x\xE9y", "x y     "},
        {std::string("a\x01\x7F", 3), "a }     "},
        {"", "        "},
        {"}|{", "}|{     "},
    };
    for (const Case& c : kCases) {
        CPattern pattern;
        pattern.SetName(c.in);
        EXPECT_EQ(pattern.Name(), c.out) << c.in;
    }
}

// Events are kept sorted by tick, and equal ticks keep insertion order. So velocities come out 2,
// 6 (tick 0), then 4 (tick 48), then 1, 3, 5 (tick 96).
TEST(Pattern, InsertKeepsTickOrderAndInsertionOrderOnEqualTicks) {
    CPattern pattern;
    int error = 0;
    const Event kInserts[] = {{96, 1, 36, 1}, {0, 1, 38, 2}, {96, 1, 42, 3}, {48, 1, 46, 4}, {96, 1, 49, 5}, {0, 1, 51, 6}};
    for (const Event& e : kInserts)
        ASSERT_TRUE(pattern.InsertEvent(e, error));
    std::vector<int> velocities;
    for (const Event& e : pattern.Events())
        velocities.push_back(e.velocity);
    EXPECT_EQ(velocities, (std::vector<int>{2, 6, 4, 1, 3, 5}));
}

// With 4,999 events plus the end marker, the pattern fills all 5,000 slots. One more insertion
// fails with error 2 and leaves the events unchanged.
TEST(Pattern, InsertStopsAt4999Events) {
    CPattern pattern;
    int error = 0;
    for (int i = 0; i < 4999; ++i)
        ASSERT_TRUE(pattern.InsertEvent({static_cast<std::uint32_t>(i), 1, 36, 1}, error)) << i;
    const CPattern before = pattern;
    EXPECT_FALSE(pattern.InsertEvent({0, 1, 36, 1}, error));
    EXPECT_EQ(error, 2);
    EXPECT_EQ(pattern.Events(), before.Events());
    EXPECT_EQ(pattern.EventSlotUse(), 5000);
}

TEST(Pattern, RemoveAndVelocityOnlyForOwnEvents) {
    CPattern a;
    CPattern b;
    int error = 0;
    for (std::uint32_t t = 0; t < 3; ++t) {
        a.InsertEvent({t, 1, 36, 10}, error);
        b.InsertEvent({t, 1, 36, 10}, error);
    }
    // Removal and velocity edits accept only a pointer to one of this pattern's own elements that
    // is exactly aligned with it. Null, an element of another pattern and a pointer two bytes into
    // the array are all refused.
    EXPECT_FALSE(a.RemoveEvent(nullptr));
    EXPECT_FALSE(a.RemoveEvent(&b.Events()[1]));
    EXPECT_FALSE(a.SetEventVelocity(&b.Events()[0], 5));
    const auto* misaligned = reinterpret_cast<const Event*>(reinterpret_cast<const char*>(a.Events().data()) + 2);
    EXPECT_FALSE(a.RemoveEvent(misaligned));
    EXPECT_EQ(a.Events().size(), 3u);

    EXPECT_TRUE(a.SetEventVelocity(&a.Events()[2], 77));
    EXPECT_EQ(a.Events()[2].velocity, 77);
    // Removing the middle event closes the gap and keeps the order of the others.
    EXPECT_TRUE(a.RemoveEvent(&a.Events()[1]));
    ASSERT_EQ(a.Events().size(), 2u);
    EXPECT_EQ(a.Events()[0].tick, 0u);
    EXPECT_EQ(a.Events()[1].tick, 2u);
    EXPECT_EQ(b.Events().size(), 3u);
}

TEST(Pattern, EndMarkerMatchesAnyEndField) {
    EXPECT_TRUE(Event::EndMarker().IsEndMarker());
    // A single field at its maximum is enough to make an event an end marker. An event with every
    // field one below the maximum is not one.
    const Event kEnds[] = {{0xFFFFFFFF, 0, 0, 0}, {0, 0xFFFF, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 255}, {0xFFFFFFFF, 0, 0xFF, 0}};
    for (const Event& e : kEnds)
        EXPECT_TRUE(e.IsEndMarker());
    EXPECT_FALSE((Event{0xFFFFFFFE, 0xFFFE, 254, 254}).IsEndMarker());
}

TEST(Pattern, CardRecordConstruction) {
    const Event events[] = {{0, 1, 36, 100}, {96, 1, 38, 90}, Event::EndMarker(), {192, 1, 42, 80}};
    const std::string name("ROCK1\0zz", 8);
    // The name is cut at its first NUL and padded with blanks, so "ROCK1\0zz" becomes "ROCK1   ".
    // Events are taken up to the first end marker, so the tick-192 event is dropped.
    CPattern pattern(CPattern::CCardRecord{name, 29, 3, events});
    EXPECT_EQ(pattern.Name(), "ROCK1   ");
    EXPECT_EQ(pattern.TimeSignatureCode(), 29);
    EXPECT_EQ(pattern.MeasureCount(), 3);
    EXPECT_EQ(pattern.Events().size(), 2u);

    const Event onlyEnd[] = {Event::EndMarker()};
    EXPECT_TRUE(CPattern(CPattern::CCardRecord{"X", 19, 1, onlyEnd}).Events().empty());
    EXPECT_TRUE(CPattern(CPattern::CCardRecord{"X", 19, 1, {}}).Events().empty());
    // Without an end marker the span bounds the run.
    EXPECT_EQ(CPattern(CPattern::CCardRecord{"X", 19, 1, std::span(events, 2)}).Events().size(), 2u);
}

TEST(Patterns, SlotCounts) {
    CPatterns patterns(4);
    int error = 0;
    for (int i = 0; i < 3; ++i)
        patterns[0].InsertEvent({0, 1, 36, 1}, error);
    patterns[2].InsertEvent({0, 1, 36, 1}, error);
    // Pattern 0 uses 3 + 1 slots and pattern 2 uses 1 + 1, for a total of 6. With an index the
    // result is 2 for index 0 and 6 for index 1, the total without that pattern's own slots.
    EXPECT_EQ(patterns.EventSlotsUsed(), 6);
    EXPECT_EQ(patterns.EventSlotsUsed(0), 2);
    EXPECT_EQ(patterns.EventSlotsUsed(1), 6);
    std::int32_t smallest = -1;
    std::int32_t largest = -1;
    // The range is over per-pattern slot use, from 0 for the empty patterns to 4 for pattern 0. An
    // empty list reports the largest 32-bit signed value and 0.
    patterns.EventSlotRange(&smallest, &largest);
    EXPECT_EQ(smallest, 0);
    EXPECT_EQ(largest, 4);
    CPatterns().EventSlotRange(&smallest, &largest);
    EXPECT_EQ(smallest, 2147483647);
    EXPECT_EQ(largest, 0);
}

TEST(Pattern, InstrumentNotes) {
    const int kNotes[] = {36, 38, 42, 46, 49, 51, 50, 48, 45, 41, 31, 56};
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(InstrumentNote(row), kNotes[row]);
    // Rows outside 0 to 11 give note 0.
    EXPECT_EQ(InstrumentNote(-1), 0);
    EXPECT_EQ(InstrumentNote(12), 0);
}

} // namespace
