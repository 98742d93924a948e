/*
 * Exercises CArrange, the step list of an arrangement, together with CArrangeMapOperator, which
 * applies guarded edits to it and reports refusals through an error code. It also covers the free
 * functions that resolve a step's pattern and parse or format pattern references and tempos.
 * Pattern lengths come from whichever AQMCollectionRef is registered: constructing a Collections
 * object registers it and destroying it clears the slot, so each test decides by scope whether
 * lengths resolve. Without a registered reference the last step's length falls back to 1. Steps
 * are built with contiguous starts, each the running sum of the lengths before it.
 */
#include "model/Arrange.h"
#include "model/Collection.h"
#include "model/SongIdentity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Step = CArrange::CStep;

// Pattern i gets measures + i measures, so a resolved length tells which pattern was looked up:
// song pattern 7 resolves to 10 + 7 = 17.
struct Collection : CQMCollection {
    explicit Collection(int patterns, int measures) {
        Patterns().resize(static_cast<std::size_t>(patterns));
        for (int i = 0; i < patterns; ++i)
            Patterns()[static_cast<std::size_t>(i)].SetMeasureCount(measures + i);
    }
    std::string Name() const override { return "test"; }
};

// Preset pattern i lasts 2 + i measures, song pattern i lasts 10 + i.
struct Collections : AQMCollectionRef {
    // 327 presets make 0 to 326 the valid preset indices; 326 is also the value the parsing test
    // expects preset numbers to clamp to.
    Collection presets{327, 2};
    // 100 song patterns: index 99 resolves, index 100 is out of range.
    Collection song{100, 10};
    // The overrides are const but hand out mutable pointers, hence the const_cast of the member
    // collections.
    CQMCollection* PresetCollection() const override { return const_cast<Collection*>(&presets); }
    CQMCollection* SongCollection() const override { return const_cast<Collection*>(&song); }
};

// An arrangement of steps with the given lengths, preset pattern 0 each, tempo 1200.
CArrange WithLengths(std::initializer_list<int> lengths) {
    CArrange arrange;
    std::uint16_t start = 0;
    for (int length : lengths) {
        // Step fields in order are start, tempo, source, number and length; source 0 picks the
        // preset collection and 1 the song collection, as the resolution tests show.
        arrange.Steps().push_back(Step{start, 1200, 0, 0, length});
        // The 16-bit start wraps past 65535; with lengths {4, 65531} the running start reaches
        // exactly 65535.
        start = static_cast<std::uint16_t>(start + length);
    }
    return arrange;
}

// Projects the step list onto one field so whole lists compare with EXPECT_EQ.
std::vector<int> Starts(const CArrange& a) {
    std::vector<int> v;
    for (const Step& s : a.Steps())
        v.push_back(s.start);
    return v;
}

std::vector<int> Lengths(const CArrange& a) {
    std::vector<int> v;
    for (const Step& s : a.Steps())
        v.push_back(s.length);
    return v;
}

TEST(Arrange, Queries) {
    const CArrange a = WithLengths({4, 2, 3});
    EXPECT_EQ(Starts(a), (std::vector<int>{0, 4, 6}));
    // FindStep matches only an exact start: 5 lies inside the step starting at 4 and finds
    // nothing.
    EXPECT_EQ(a.FindStep(4), &a.Steps()[1]);
    EXPECT_EQ(a.FindStep(5), nullptr);
    EXPECT_TRUE(a.HasStepAt(6));
    EXPECT_FALSE(a.HasStepAt(5));
    EXPECT_TRUE(a.HasSeveralSteps());
    EXPECT_EQ(a.TotalLength(), 9);
    // 7 is the 9-measure total less the 2 measures of the step starting at 4.
    EXPECT_EQ(a.TotalLength(4), 7);
    EXPECT_EQ(a.PreviousStepStart(6), 4);
    // -1 both for the first step, which has no predecessor, and for 5, where no step starts.
    EXPECT_EQ(a.PreviousStepStart(0), -1);
    EXPECT_EQ(a.PreviousStepStart(5), -1);
    EXPECT_EQ(a.LastStepStart(), 6);
    EXPECT_EQ(a.FirstStepTempo(), 1200);
    // All three steps share 1200, so that is the common tempo; a single mismatch below gives 0.
    EXPECT_EQ(a.CommonTempo(), 1200);

    CArrange b = WithLengths({2, 2});
    b.Steps()[1].tempo = 900;
    EXPECT_EQ(b.CommonTempo(), 0);
    b.Steps()[1].start = 0; // out of order: the walk stops
    EXPECT_FALSE(b.HasStepAt(2));

    const CArrange empty;
    EXPECT_FALSE(empty.HasSeveralSteps());
    // An empty list answers -1 where a start is asked for and 0 where a tempo is.
    EXPECT_EQ(empty.LastStepStart(), -1);
    EXPECT_EQ(empty.FirstStepTempo(), 0);
    EXPECT_EQ(empty.CommonTempo(), 0);
    EXPECT_FALSE(empty.IsModified());
}

TEST(Arrange, StartsFollowLengthsAndTheLastStepItsPattern) {
    CArrange a = WithLengths({4, 2, 3});
    // With no reference registered only the last step changes: its 3 measures become 1.
    a.UpdateStepStarts();
    EXPECT_EQ(Lengths(a), (std::vector<int>{4, 2, 1})); // no reference registered
    {
        Collections collections;
        // Preset pattern 5 resolves to 2 + 5 = 7 measures, which the last step now takes.
        a.Steps()[2].number = 5;
        a.UpdateStepStarts();
        EXPECT_EQ(Lengths(a), (std::vector<int>{4, 2, 7}));
        EXPECT_EQ(ResolveStepPattern(Step{0, 0, 1, 99, 1}), &collections.song.Patterns()[99]);
        // Index 100 is one past the 100 song patterns.
        EXPECT_EQ(ResolveStepPattern(Step{0, 0, 1, 100, 1}), nullptr);
        EXPECT_EQ(ResolveStepPattern(Step{0, 0, 0, 326, 1}), &collections.presets.Patterns()[326]);
    }
    // Collections has gone out of scope, so no reference is registered and nothing resolves.
    EXPECT_EQ(ResolveStepPattern(Step{0, 0, 0, 1, 1}), nullptr);

    CArrange trimmed = WithLengths({4, 65531});
    // A record with every field at its maximum, then a further step; TrimEndSteps drops the marker
    // and everything after it and sets the last remaining step to 1 measure, hence {4, 1}.
    trimmed.Steps().push_back(Step{0xFFFF, 0xFFFF, 0xFF, 0xFFFF, 1});
    trimmed.Steps().push_back(Step{5, 0xFFFF, 0, 1, 1});
    trimmed.TrimEndSteps();
    EXPECT_EQ(Lengths(trimmed), (std::vector<int>{4, 1}));
    // Trimming marks the arrangement modified.
    EXPECT_TRUE(trimmed.IsModified());
}

TEST(Arrange, CardRecordConstruction) {
    using R = CArrange::CStepRecord;
    // From the second record on, a record equal to this ends the list.
    const R kEnd{0xFFFF, 0xFFFF, 0xFF, 0xFFFF};
    struct Case { std::vector<R> records; std::vector<int> lengths; };
    // Lengths are the gap to the next start, with 1 where that gap is not positive and for the
    // last step: starts {0, 8, 8} give 8, then 8 − 8 = 0 → 1, then 1; starts {5, 2} give 2 − 5 < 0
    // → 1, then 1.
    const Case kCases[] = {
        {{{0, 1200, 0, 1}, {8, 1200, 0, 2}, {8, 1200, 1, 3}, kEnd}, {8, 1, 1}},
        {{{0, 1200, 0, 1}, {4, 1200, 0, 2}, {6, 1200, 1, 3}, kEnd}, {4, 2, 1}},
        {{{5, 1200, 0, 1}, {2, 1200, 0, 2}}, {1, 1}},
        {{kEnd, {0, 1200, 0, 1}}, {1, 1}}, // the first record is taken even as an end marker
        {{}, {}},
    };
    for (const Case& c : kCases) {
        const CArrange a(CArrange::CCardRecord{"ROCK", 1, 3}, c.records);
        EXPECT_EQ(Lengths(a), c.lengths);
        EXPECT_EQ(a.KitGroup(), 1);
        EXPECT_EQ(a.KitNumber(), 3);
        // The four-letter name is padded with spaces to eight characters and followed by a NUL,
        // nine characters in all.
        EXPECT_EQ(a.Name(), std::string("ROCK    \0", 9));
        EXPECT_TRUE(a.HasName());
        // Construction from records leaves the modified flag clear.
        EXPECT_FALSE(a.IsModified());
    }
}

TEST(Arrange, StepEdits) {
    Collections collections;
    CArrange a = WithLengths({4, 2});
    bool unchanged = true;
    // S3 names song pattern 3 one-based, stored as source 1, number 2; the length becomes that
    // pattern's 10 + 2 = 12 measures.
    ASSERT_NE(a.SetStepPattern(4, "S3", nullptr, &unchanged), nullptr);
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(a.Steps()[1].source, 1);
    EXPECT_EQ(a.Steps()[1].number, 2);
    EXPECT_EQ(a.Steps()[1].length, 12); // song pattern 2 lasts 12 measures
    EXPECT_TRUE(a.IsModified());
    // Without a prefix the step keeps its current source, so 3 names the same song pattern and
    // unchanged is set true.
    ASSERT_NE(a.SetStepPattern(4, "3", nullptr, &unchanged), nullptr); // keeps the song source
    EXPECT_TRUE(unchanged);
    // No step starts at 5, and X is not a known prefix; both return null.
    EXPECT_EQ(a.SetStepPattern(5, "P1", nullptr), nullptr);
    EXPECT_EQ(a.SetStepPattern(0, "X1", nullptr), nullptr);

    a.SetModified(false);
    // No step starts at 3, so null comes back and the flag stays clear.
    EXPECT_EQ(a.SetStepTempo(3, 900), nullptr);
    EXPECT_FALSE(a.IsModified());
    EXPECT_EQ(a.SetStepTempo(0, 900)->tempo, 900);
    EXPECT_TRUE(a.IsModified());
    a.SetModified(false);
    // True only when some tempo actually changed: the repeat with 1000 changes nothing and leaves
    // the flag clear, and an empty arrangement has no tempo to change.
    EXPECT_TRUE(a.SetAllTempos(1000));
    EXPECT_FALSE(a.SetAllTempos(1000));
    EXPECT_FALSE(a.IsModified());
    EXPECT_FALSE(CArrange().SetAllTempos(1000));
}

// The guarded edits, one row per case: the steps before (lengths), the edit, the result, the
// error code and the lengths after (the steps are restored on refusal). Without a registered
// reference the last step always lasts 1 measure.
struct EditCase {
    const char* what;
    std::vector<int> before;
    std::function<bool(CArrangeMapOperator&, int&)> edit;
    bool ok;
    int error;
    std::vector<int> after;
};

// Song pattern 7, tempo 1000, length 5; where a reference is registered, a step inserted from it
// takes pattern 7's 17 measures instead of 5.
const Step kStep{0, 1000, 1, 7, 5};

TEST(ArrangeMapOperator, GuardedEdits) {
    // Fifty one-measure steps fill the list; a 51st step, appended or inserted, is refused with
    // code 2.
    const std::vector<int> fifty(50, 1);
    std::vector<int> fiftyAfterAppend(50, 1);
    // Error codes as the rows expect them: 1 for a missing step, an impossible position, a zero
    // length or starts out of order, 2 for a 51st step, 3 when a start would pass 998. With {500,
    // 497, 1}, lengthening the first step moves the last start to 501 + 497 = 998 and is allowed;
    // with 498 it would be 999 and is refused. A move destination is a step's start, before which
    // the step lands, or the total length, which appends it: moving step 0 of {4, 2, 3, 1} to 9
    // gives {2, 3, 4, 1}.
    const EditCase kCases[] = {
        {"lengthen", {4, 2, 1}, [](auto& o, int& e) { return o.ChangeLength(4, 3, e); }, true, 0, {4, 5, 1}},
        {"shorten to 0", {4, 2, 1}, [](auto& o, int& e) { return o.ChangeLength(4, -2, e); }, false, 1, {4, 2, 1}},
        {"length clamps at 999", {4, 2, 1}, [](auto& o, int& e) { return o.ChangeLength(0, 5000, e); }, false, 3, {4, 2, 1}},
        {"no step there", {4, 2, 1}, [](auto& o, int& e) { return o.ChangeLength(5, 1, e); }, true, 0, {4, 2, 1}},
        {"last start reaches 999", {500, 498, 1}, [](auto& o, int& e) { return o.ChangeLength(0, 1, e); }, false, 3, {500, 498, 1}},
        {"last start stays 998", {500, 497, 1}, [](auto& o, int& e) { return o.ChangeLength(0, 1, e); }, true, 0, {501, 497, 1}},
        {"replace", {4, 2, 1}, [](auto& o, int& e) { return o.ReplaceStep(4, kStep, e); }, true, 0, {4, 2, 1}},
        {"replace missing", {4, 2, 1}, [](auto& o, int& e) { return o.ReplaceStep(3, kStep, e); }, false, 1, {4, 2, 1}},
        {"move to front", {4, 2, 1}, [](auto& o, int& e) { return o.MoveStep(6, 0, e); }, true, 0, {1, 4, 1}},
        {"move to end", {4, 2, 1}, [](auto& o, int& e) { return o.MoveStep(0, 7, e); }, true, 0, {2, 1, 1}},
        {"move beyond end", {4, 2, 1}, [](auto& o, int& e) { return o.MoveStep(0, 8, e); }, false, 1, {4, 2, 1}},
        {"move onto itself", {4, 2, 1}, [](auto& o, int& e) { return o.MoveStep(4, 4, e); }, false, 1, {4, 2, 1}},
        {"move missing", {4, 2, 1}, [](auto& o, int& e) { return o.MoveStep(5, 0, e); }, false, 1, {4, 2, 1}},
        {"move forward", {4, 2, 3, 1}, [](auto& o, int& e) { return o.MoveStep(0, 9, e); }, true, 0, {2, 3, 4, 1}},
        {"append", {4, 2}, [](auto& o, int& e) { return o.AppendStep(kStep, e); }, true, 0, {4, 2, 1}},
        {"append a 51st", fifty, [](auto& o, int& e) { return o.AppendStep(kStep, e); }, false, 2, fifty},
        {"append past 999", {998, 1}, [](auto& o, int& e) { return o.AppendStep(kStep, e); }, false, 3, {998, 1}},
        {"insert", {4, 2, 1}, [](auto& o, int& e) { return o.InsertStep(4, &kStep, e); }, true, 0, {4, 1, 2, 1}},
        {"insert a duplicate", {4, 2, 1}, [](auto& o, int& e) { return o.InsertStep(0, nullptr, e); }, true, 0, {1, 4, 2, 1}},
        {"insert missing", {4, 2, 1}, [](auto& o, int& e) { return o.InsertStep(3, &kStep, e); }, false, 1, {4, 2, 1}},
        {"insert a 51st", fifty, [](auto& o, int& e) { return o.InsertStep(0, &kStep, e); }, false, 2, fifty},
        {"insert into empty", {}, [](auto& o, int& e) { return o.InsertStep(0, &kStep, e); }, true, 0, {1}},
        {"insert into empty at 1", {}, [](auto& o, int& e) { return o.InsertStep(1, &kStep, e); }, false, 1, {}},
        {"insert nothing into empty", {}, [](auto& o, int& e) { return o.InsertStep(0, nullptr, e); }, false, 1, {}},
    };
    // ChangeLength where no step starts returns true and changes nothing, and InsertStep with a
    // null step copies the step at that start, so on an empty list it is refused.
    for (const EditCase& c : kCases) {
        CArrange a;
        std::uint16_t start = 0;
        for (int length : c.before) {
            a.Steps().push_back(Step{start, 1200, 0, 0, length});
            start = static_cast<std::uint16_t>(start + length);
        }
        CArrangeMapOperator op(&a);
        // Seeded with -1 so the checks below prove each call writes the code, 0 on success.
        int error = -1;
        EXPECT_EQ(c.edit(op, error), c.ok) << c.what;
        if (!c.ok)
            EXPECT_EQ(error, c.error) << c.what;
        else
            EXPECT_EQ(error, 0) << c.what;
        // Refused edits must leave the lengths exactly as before.
        EXPECT_EQ(Lengths(a), c.after) << c.what;
        std::vector<int> starts;
        int sum = 0;
        for (int length : c.after) {
            starts.push_back(sum);
            sum += length;
        }
        // Starts are rechecked as running sums of the expected lengths, so every row, accepted or
        // refused, leaves the steps contiguous from 0.
        EXPECT_EQ(Starts(a), starts) << c.what;
    }
}

// A step playing a song pattern keeps its song when copied, takes the replacing step's, and takes
// the song its pattern is set in, even to the same number; a preset pattern belongs to no song.
TEST(ArrangeMapOperator, AStepsSongFollowsItsPattern) {
    Collections collections;
    const CSongRef other = std::make_shared<CSongIdentity>();
    const CSongRef loaded = std::make_shared<CSongIdentity>();
    CArrange a = WithLengths({4, 2, 1});
    for (Step& step : a.Steps()) {
        step.source = 1;
        step.song = other;
    }
    CArrangeMapOperator op(&a);
    int error = 0;
    // A null step inserts a copy of the step at 0 ahead of it, song included, so the new first
    // step keeps other.
    ASSERT_TRUE(op.InsertStep(0, nullptr, error));
    Step replacing = kStep;
    replacing.source = 1;
    replacing.song = loaded;
    // Steps()[1] is now the original first step; replacing it brings in the replacing step's song.
    ASSERT_TRUE(op.ReplaceStep(a.Steps()[1].start, replacing, error));
    bool unchanged = true;
    const Step last = a.Steps().back();
    // Pattern text is one-based, so number + 1 names the pattern the last step already plays; only
    // the song differs, which is enough to turn unchanged false.
    ASSERT_NE(a.SetStepPattern(last.start, std::to_string(last.number + 1), loaded, &unchanged), nullptr);
    EXPECT_FALSE(unchanged) << "the same number, now of the loaded song";
    ASSERT_NE(a.SetStepPattern(last.start, std::to_string(last.number + 1), loaded, &unchanged), nullptr);
    EXPECT_TRUE(unchanged);
    // Setting a preset pattern clears the step's song to null.
    ASSERT_NE(a.SetStepPattern(a.Steps()[2].start, "P1", loaded), nullptr);
    std::vector<CSongRef> songs;
    for (const Step& step : a.Steps())
        songs.push_back(step.song);
    EXPECT_EQ(songs, (std::vector<CSongRef>{other, loaded, nullptr, loaded}));
}

TEST(ArrangeMapOperator, RemoveAndResolvedLengths) {
    Collections collections;
    CArrange a = WithLengths({4, 2, 1});
    CArrangeMapOperator op(&a);
    // Removing the 2-measure step leaves two steps, and with a reference registered the new last
    // step resolves to preset pattern 0's 2 measures.
    EXPECT_TRUE(op.RemoveStep(4));
    EXPECT_EQ(Starts(a), (std::vector<int>{0, 4}));
    EXPECT_EQ(Lengths(a), (std::vector<int>{4, 2})); // preset pattern 0 lasts 2
    EXPECT_FALSE(op.RemoveStep(5));
    EXPECT_TRUE(a.IsModified());

    // An inserted step takes its pattern's length unless asked for one measure.
    int error = 0;
    ASSERT_TRUE(op.InsertStep(4, &kStep, error));
    EXPECT_EQ(Lengths(a), (std::vector<int>{4, 17, 2})); // song pattern 7 lasts 17
    // The trailing true asks for one measure instead of the pattern's length.
    ASSERT_TRUE(op.InsertStep(0, &kStep, error, true));
    EXPECT_EQ(Lengths(a), (std::vector<int>{1, 4, 17, 2}));

    // A refused guarded edit keeps the modified flag set.
    a.SetModified(false);
    // 991 measures on step 0 would push the last start to 991 + 4 + 17 = 1012, past 998, so code
    // 3.
    EXPECT_FALSE(op.ChangeLength(0, 990, error));
    EXPECT_EQ(error, 3);
    EXPECT_TRUE(a.IsModified());
    EXPECT_EQ(Lengths(a), (std::vector<int>{1, 4, 17, 2}));

    // Starts out of order anywhere in the list refuse a length change.
    CArrange disordered = WithLengths({2, 2, 2});
    // The third step now starts at 1, before the second step at 2.
    disordered.Steps()[2].start = 1;
    CArrangeMapOperator d(&disordered);
    EXPECT_FALSE(d.ChangeLength(0, 1, error));
    EXPECT_EQ(error, 1);
    EXPECT_EQ(Lengths(disordered), (std::vector<int>{2, 2, 2}));
}

TEST(ArrangeText, PatternReferences) {
    struct Case { const char* text; std::uint8_t defaultSource; bool ok; int source; int number; };
    // Numbers come in one-based and are stored zero-based; the prefix is P or S in either case,
    // and without one the default source applies. Song numbers clamp to 99 and preset numbers to
    // 326, even for a 20-digit value; P alone and s0 give 0. A sign, a leading space, empty text
    // or another prefix is refused.
    const Case kCases[] = {
        {"p12", 1, true, 0, 11}, {"S150", 0, true, 1, 99}, {"12", 1, true, 1, 11}, {"12", 0, true, 0, 11},
        {"P-3", 0, false, 0, 0}, {"X1", 0, false, 0, 0}, {"P", 1, true, 0, 0}, {"", 0, false, 0, 0},
        {"P400", 0, true, 0, 326}, {"s0", 0, true, 1, 0}, {"010", 0, true, 0, 9}, {"P99999999999999999999", 1, true, 0, 326},
        {"-1", 0, false, 0, 0}, {" 5", 0, false, 0, 0},
    };
    for (const Case& c : kCases) {
        // Seeded with values no case expects, and checked only when parsing succeeds.
        std::uint8_t source = 9;
        std::uint16_t number = 999;
        EXPECT_EQ(ParsePatternReference(c.text, source, number, c.defaultSource), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(source, c.source) << c.text;
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
    // Three digits, one-based: number 4 prints as 005.
    EXPECT_EQ(FormatPatternReference(1, 4), "S005");
    EXPECT_EQ(FormatPatternReference(0, 326), "P327");
    // Source 3 gets the S prefix, and number 0xFFFF prints as 000.
    EXPECT_EQ(FormatPatternReference(3, 0xFFFF), "S000");
    EXPECT_EQ(FormatOneBasedNumber(0), "1");
    // A negative number formats to empty text.
    EXPECT_EQ(FormatOneBasedNumber(-1), "");
}

TEST(ArrangeText, Tempos) {
    struct Case { const char* text; bool ok; int tempo; };
    // Text is beats per minute, stored in tenths and truncated, so 97.56 gives 975; accepted
    // values clamp to 250 through 2500, which lifts 12 and -50 to 250, while 0, non-numbers,
    // infinities and 1e400 are refused.
    const Case kCases[] = {
        {"0", false, 0}, {"abc", false, 0}, {"", false, 0}, {"12", true, 250}, {"300", true, 2500},
        {"97.56", true, 975}, {"120", true, 1200}, {"-50", true, 250}, {"nan", false, 0}, {"inf", false, 0},
        {"-inf", false, 0}, {"1e400", false, 0},
    };
    for (const Case& c : kCases) {
        // Seeded with -7, which a refused text must leave in place.
        int tempo = -7;
        EXPECT_EQ(ParseTempo(c.text, tempo), c.ok) << c.text;
        EXPECT_EQ(tempo, c.ok ? c.tempo : -7) << c.text;
    }
    EXPECT_EQ(FormatTempo(1200), "120.0");
    EXPECT_EQ(FormatTempo(975), "97.5");
    // Tempo 0 formats to empty text.
    EXPECT_EQ(FormatTempo(0), "");
}

TEST(Collection, IndexingAndTheRegisteredReference) {
    Collection c(3, 1);
    c.Tones().resize(2);
    // Indexes outside 0 to 2 give null.
    EXPECT_EQ(c.Pattern(-1), nullptr);
    EXPECT_EQ(c.Pattern(3), nullptr);
    EXPECT_EQ(c.Pattern(2), &c.Patterns()[2]);
    // Arranges and drum kits were never filled, so index 0 is already out of range.
    EXPECT_EQ(c.Arrange(0), nullptr);
    EXPECT_EQ(c.DrumKit(0), nullptr);
    EXPECT_EQ(c.Tone(1), &c.Tones()[1]);
    const Collection copy(c);
    EXPECT_EQ(copy.Patterns().size(), 3u);

    // No Collections exists yet, so nothing is registered.
    EXPECT_EQ(AQMCollectionRef::Registered(), nullptr);
    auto first = std::make_unique<Collections>();
    EXPECT_EQ(AQMCollectionRef::Registered(), first.get());
    {
        Collections second;
        EXPECT_EQ(AQMCollectionRef::Registered(), &second);
        first.reset(); // the replaced reference leaves the slot alone
        EXPECT_EQ(AQMCollectionRef::Registered(), &second);
    }
    // Destroying the registered reference clears the slot.
    EXPECT_EQ(AQMCollectionRef::Registered(), nullptr);
}

} // namespace
