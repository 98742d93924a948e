/*
 * Five values in one struct and two bitmaps make up the script behind every graph control test
 * here. Each control is built from attribute lists, and the test checks either the log text for
 * bad attributes or the draw records and computed polylines for good ones. A control is read,
 * created, refreshed from its values, and then drawn into a fake draw context whose records the
 * fixture collects.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "framework/gui/OskBarGraphControl.h"
#include "framework/gui/OskBiasControl.h"
#include "framework/gui/OskControlFactory.h"
#include "framework/gui/OskEnvelopeControl.h"
#include "framework/gui/OskFadeRangeControl.h"
#include "framework/gui/OskLfoControl.h"

namespace {

using qmtest::DrawRecord;
using qmtest::FakeDrawInfo;
using qmtest::GuiFixture;

// t.v.a 0..10 (0), t.v.b 0..10 (5), t.v.c 0..4 (2), t.v.d 0..3 (0), t.v.one 0..0; bitmaps "bar" (40 x 20),
// "missing" (fails to load).
const char* const kScript =
    "<structType><type>tvT</type><name>v</name>"
    "<value><name>a</name><range>0,10</range><default>0</default></value>"
    "<value><name>b</name><range>0,10</range><default>5</default></value>"
    "<value><name>c</name><range>0,4</range><default>2</default></value>"
    "<value><name>d</name><range>0,3</range><default>0</default></value>"
    "<value><name>one</name><range>0,0</range><default>0</default></value>"
    "</structType><structType><type>tT</type><name>t</name><address>02 00 00</address>"
    "<struct><type>tvT</type></struct></structType><struct><type>tT</type></struct>"
    "<bitmap><name>bar</name></bitmap><bitmap><name>missing</name></bitmap>";

// Building the script in the constructor makes every control start from the defaults listed above.
struct Fixture : GuiFixture {
    Fixture() { EXPECT_TRUE(Build(kScript)) << Log(); }
    std::vector<DrawRecord> Drawn(const COskControl& control) {
        // Clearing first leaves only the records made by this one Draw call.
        draw.Clear();
        FakeDrawInfo info;
        const_cast<COskControl&>(control).Draw(info);
        return draw.records;
    }
};

// Reads and creates a control; `ok` tells whether both succeeded, the fixture's log says why not. The
// fixture is asked for, not used: its script and services must exist before a control is made.
template <class T> std::unique_ptr<T> Make(Fixture&, COskScriptAttributes attributes, bool* ok = nullptr) {
    auto control = std::make_unique<T>();
    const bool made = control->ReadAttributes(attributes) && control->Create(nullptr);
    if (ok)
        *ok = made;
    // A control is refreshed only after both steps succeed, so a failing control is never asked to
    // read its values.
    if (made)
        control->UpdateFromValue();
    return control;
}

struct FailureCase {
    COskScriptAttributes attributes;
    std::string log;
};

template <class T> void ExpectFailures(const std::vector<FailureCase>& cases) {
    for (const FailureCase& c : cases) {
        // A fresh fixture per case means each log holds only that case's messages, so the
        // substring search cannot match text from another case.
        Fixture f;
        bool ok = true;
        Make<T>(f, c.attributes, &ok);
        EXPECT_FALSE(ok) << c.log;
        EXPECT_NE(f.Log().find(c.log), std::string::npos) << "expected: " << c.log << "log: " << f.Log();
    }
}

TEST(GraphControls, FactoryKnowsTheTags) {
    // Each tag must build a control that reports the same tag back.
    for (const char* tag : {"barGraph", "bias", "envelope", "fadeRange", "lfo", "keyboard"}) {
        const auto control = COskControlFactory::CreateByTag(tag);
        ASSERT_NE(control, nullptr) << tag;
        EXPECT_STREQ(control->TagName(), tag);
    }
}

TEST(BarGraph, Failures) {
    // Cases in turn: a bitmap name that matches nothing, no bitmap reference, one value reference
    // instead of two, a bitmap that fails to load, a control wider than the 40-pixel bitmap, and a
    // reference to an unknown member.
    ExpectFailures<COskBarGraphControl>({
        {{{"name", "g"}, {"bitmapRef", "nope"}}, "Unable to find bitmap for barGraph. : g : nope\n"},
        {{{"name", "g"}}, "There is no bitmap reference for barGraph. : g\n"},
        {{{"name", "g"}, {"bitmapRef", "bar"}, {"valueRef", "t.v.b"}},
         "Two value references are necessary for barGraph. : g\n"},
        {{{"name", "g"}, {"bitmapRef", "missing"}, {"valueRef", "t.v.b"}, {"valueRef", "t.v.a"}},
         "Unable to create bitmap for barGraph. : g\n"},
        {{{"name", "g"},
          {"size", "41,8"},
          {"bitmapRef", "bar"},
          {"valueRef", "t.v.b"},
          {"valueRef", "t.v.a"}},
         "Bitmap size can not be less than control size for barGraph. : g\n"},
        {{{"name", "g"}, {"bitmapRef", "bar"}, {"valueRef", "t.v.nothing"}, {"valueRef", "t.v.a"}},
         "Unable to create control g.\nUnable to create barGraph. : g\n"},
    });
}

TEST(BarGraph, DrawsBothCapsOfTheBitmap) {
    // The bar length is 30 × level / full, clamped to 0..30, and each half gets length / 2. Level
    // 7 of 10 gives 21 and halves of 10, level 10 of 5 clamps to 30 with halves of 15, and full 0
    // or level 0 draws nothing.
    struct Case {
        std::int32_t full, level, half;
    } const cases[] = {{10, 0, 0}, {10, 10, 15}, {5, 10, 15}, {10, 7, 10}, {0, 5, 0}};
    for (const Case& c : cases) {
        Fixture f;
        auto bar = Make<COskBarGraphControl>(f, {{"name", "g"},
                                                 {"position", "5,3"},
                                                 {"size", "30,8"},
                                                 {"bitmapRef", "bar"},
                                                 {"valueRef", "t.v.b"},
                                                 {"valueRef", "t.v.a"}});
        ASSERT_TRUE(f.Log().empty()) << f.Log();
        f.Set("t.v.b", c.full);
        f.Set("t.v.a", c.level);
        bar->UpdateFromValue();
        const auto drawn = f.Drawn(*bar);
        if (c.half == 0) {
            EXPECT_TRUE(drawn.empty()) << c.full << " " << c.level;
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u);
        // Both pieces take the bitmap's 20-pixel height from y 3, not the control's height of 8.
        EXPECT_EQ(drawn[0].rect, (COskRect{5, 3, 5 + c.half, 23}));
        EXPECT_EQ(drawn[0].points[0], (COskPoint{0, 0}));
        EXPECT_EQ(drawn[1].rect, (COskRect{5 + c.half, 3, 5 + 2 * c.half, 23}));
        // The left piece copies from the bitmap's left edge and the right piece from its last
        // `half` columns, so both ends of the 40-pixel bitmap show.
        EXPECT_EQ(drawn[1].points[0], (COskPoint{40 - c.half, 0}));
    }
}

TEST(Bias, Failures) {
    const COskScriptAttributes refs = {
        {"levelValueRef", "t.v.b"}, {"positionValueRef", "t.v.c"}, {"directionValueRef", "t.v.d"}};
    auto with = [&](COskScriptAttributes extra) {
        COskScriptAttributes all = {{"name", "b"}, {"size", "40,20"}};
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // A plain valueRef next to the three named references is rejected with the first message
    // below.
    COskScriptAttributes four = refs;
    four.push_back({"valueRef", "t.v.a"});
    // The range 0..0 of t.v.one fails the level and position checks. Leaving out the direction
    // reference gives only the generic create message.
    ExpectFailures<COskBiasControl>({
        {with(four), "There is no value reference for bias control b.\n"},
        {with({{"levelValueRef", "t.v.one"}, {"positionValueRef", "t.v.c"}, {"directionValueRef", "t.v.d"}}),
         "Level value for bias control b must have some range.\n"},
        {with({{"levelValueRef", "t.v.b"}, {"positionValueRef", "t.v.one"}, {"directionValueRef", "t.v.d"}}),
         "Position value for bias control b must have some range.\n"},
        {with({{"levelValueRef", "t.v.b"}, {"positionValueRef", "t.v.c"}}),
         "Unable to create bias control b.\n"},
    });
    // Widths 0 and 3 give the same width message. The geometry tests show that bias polylines are
    // empty below a width of 4.
    for (const char* size : {"0,20", "3,20"}) {
        COskScriptAttributes narrow = refs;
        narrow.push_back({"name", "b"});
        narrow.push_back({"size", size});
        ExpectFailures<COskBiasControl>({{narrow, "Rectangle width for bias control b can not be 0.\n"}});
    }
}

TEST(Bias, DrawsBackgroundGuidesAndTheCurveTwice) {
    Fixture f;
    auto bias = Make<COskBiasControl>(f, {{"name", "b"},
                                          {"size", "103,53"},
                                          {"levelValueRef", "t.v.b"},
                                          {"positionValueRef", "t.v.c"},
                                          {"directionValueRef", "t.v.d"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    // Level 5 of 0..10 is the middle: flat through the corner at the middle of 0..4.
    const std::vector<COskPoint> flat = {{1, 26}, {51, 26}, {101, 26}};
    // Points are inset one pixel from the 103 × 53 rectangle, so x runs 1..101. Position 2 of 0..4
    // puts the corner at 51, and the middle row is 26.
    EXPECT_EQ(bias->Polyline(), flat);
    const auto drawn = f.Drawn(*bias);
    // There are seven records: the background fill, a horizontal guide through the middle row at
    // [2], and a vertical guide through the corner at [4]. The curve is then drawn twice, first as
    // a 3-pixel line in a 30% blend of the background, then as a 1-pixel line on the exact points.
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn[0].kind, DrawRecord::FillRect);
    EXPECT_EQ(drawn[0].color, (COskColor{0x2B00, 0x1300, 0x5800}));
    EXPECT_EQ(drawn[2].points, (std::vector<COskPoint>{{0, 26}, {103, 26}}));
    EXPECT_EQ(drawn[4].points, (std::vector<COskPoint>{{51, 0}, {51, 53}}));
    EXPECT_EQ(drawn[5].width, 3);
    EXPECT_EQ(drawn[5].color, (COskColor{0x2B00, 0x1300, 0x5800}).Blend({0x0000, 0xFF00, 0xDE00}, 0.3));
    EXPECT_EQ(drawn[6].width, 1);
    EXPECT_EQ(drawn[6].points, flat);
    f.Set("t.v.b", 10);
    f.Set("t.v.d", 1);
    bias->UpdateFromValue();
    EXPECT_EQ(bias->Polyline()[2], (COskPoint{101, 1})); // reaches the top edge over half the width
    // A clip rectangle that misses the control leaves no records, not even the background fill.
    FakeDrawInfo elsewhere({{200, 200, 210, 210}});
    f.draw.Clear();
    bias->Draw(elsewhere);
    EXPECT_TRUE(f.draw.records.empty());
}

TEST(Envelope, MissingParametersAreNamedInOrder) {
    // Missing references are named in the fixed order L1, L2, L3, T1, T2, T3, T4, whatever order
    // the attributes come in.
    ExpectFailures<COskEnvelopeControl>({
        {{{"name", "e"},
          {"L1ValueRef", "t.v.a"},
          {"L2ValueRef", "t.v.a"},
          {"T1ValueRef", "t.v.a"},
          {"T3ValueRef", "t.v.a"},
          {"T4ValueRef", "t.v.a"}},
         "There is no value reference L3, T2 for envelope control e.\n"},
        {{{"name", "e"}}, "There is no value reference L1, L2, L3, T1, T2, T3, T4 for envelope control e.\n"},
    });
}

TEST(Envelope, PointsFollowTheValues) {
    Fixture f;
    auto envelope = Make<COskEnvelopeControl>(f, {{"name", "e"},
                                                  {"size", "102,52"},
                                                  {"valueRef", "t.v.d"},
                                                  {"T1ValueRef", "t.v.a"},
                                                  {"L1ValueRef", "t.v.b"},
                                                  {"L2ValueRef", "t.v.b"},
                                                  {"L3ValueRef", "t.v.b"},
                                                  {"T2ValueRef", "t.v.a"},
                                                  {"T3ValueRef", "t.v.a"},
                                                  {"T4ValueRef", "t.v.a"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    const auto& p = envelope->Polyline();
    ASSERT_EQ(p.size(), 7u);
    // The 102 × 52 rectangle is inset one pixel, leaving an inner 100 × 50 whose bottom row is 50.
    EXPECT_EQ(p[0], (COskPoint{1, 50})); // no L0: the bottom line
    // L3 is 5 on an 11-value range: 52 − 5 × 50 / 11 − 2 = 52 − 22 − 2 = 28. All times are 0, so
    // points 1 to 3 stay at x 1.
    EXPECT_EQ(p[3], (COskPoint{1, 52 - 5 * 50 / 11 - 2}));
    // The step between points 3 and 4 is a fifth of the outer width, 102 / 5 = 20, with no time
    // value behind it.
    EXPECT_EQ(p[4].x, 1 + 102 / 5);
    EXPECT_EQ(p[5], (COskPoint{p[4].x, 50})); // no L4
    EXPECT_EQ(p[6], (COskPoint{100, 50}));
    f.Set("t.v.a", 10);
    envelope->UpdateFromValue();
    // T1 of 10 on 11 values gives 10 × 100 / 11 = 90 columns, then a fifth of that, 18.
    EXPECT_EQ(envelope->Polyline()[1].x, 1 + 10 * 100 / 11 / 5);
    const auto drawn = f.Drawn(*envelope);
    // There are three records, the last being the polyline itself.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].points, envelope->Polyline());
}

TEST(FadeRange, ReadingTheDisplayRange) {
    const COskScriptAttributes refs = {{"rangeLowerValueRef", "t.v.a"}, {"rangeUpperValueRef", "t.v.b"}};
    auto with = [&](const char* range) {
        COskScriptAttributes all = {{"name", "r"}, {"displayRange", range}};
        all.insert(all.end(), refs.begin(), refs.end());
        return all;
    };
    // The upper end must be above the lower and at most 128. A lower below 0 or above the upper is
    // reported as a bad lower, and a single number is not a range. Each message echoes the raw
    // attribute text.
    ExpectFailures<COskFadeRangeControl>({
        {with("0,129"), "Display range upper is invalid for fade range. : r : 0,129\n"},
        {with("7,7"), "Display range upper is invalid for fade range. : r : 7,7\n"},
        {with("0,0"), "Display range upper is invalid for fade range. : r : 0,0\n"},
        {with("-1,10"), "Display range lower is invalid for fade range. : r : -1,10\n"},
        {with("10,5"), "Display range lower is invalid for fade range. : r : 10,5\n"},
        {with("5"), "Display range is invalid for fade range. : r :5\n"},
        {{{"name", "r"}, {"displayRange", "0,10"}, {"rangeLowerValueRef", "t.v.a"}},
         "Either or both of range value references are not defined for fade range. : r\n"},
        {{{"name", "r"},
          {"displayRange", "0,10"},
          {"rangeLowerValueRef", "t.v.a"},
          {"rangeUpperValueRef", "t.v.b"},
          {"fadeWidthLowerValueRef", "t.v.c"}},
         "Either of fade width value references is not defined for fade range. : r\n"},
        {refs, "There is no display range for fade range. : \n"},
    });
    // 128 itself is accepted as the upper end.
    Fixture f;
    bool ok = false;
    Make<COskFadeRangeControl>(f, with("0,128"), &ok);
    EXPECT_TRUE(ok) << f.Log();
}

TEST(FadeRange, DrawsFiveBevelledBands) {
    Fixture f;
    auto fade = Make<COskFadeRangeControl>(f, {{"name", "r"},
                                               {"size", "100,10"},
                                               {"displayRange", "0,10"},
                                               {"rangeLowerValueRef", "t.v.c"},
                                               {"rangeUpperValueRef", "t.v.b"},
                                               {"fadeWidthLowerValueRef", "t.v.c"},
                                               {"fadeWidthUpperValueRef", "t.v.c"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    const auto drawn = f.Drawn(*fade);
    // There are five bands of five records each: a fill, then four more records, the last starting
    // on the bottom row, y 9.
    ASSERT_EQ(drawn.size(), 25u);
    // Range 2..5 with fades of 2: x 0 | 0 | 19 | 50 | 70 | 100.
    const std::int32_t edges[] = {0, 0, 19, 50, 70, 100};
    // The first band, from 0 to 0, is empty yet still emits its records, which keeps the stride at
    // five per band.
    for (int band = 0; band < 5; ++band) {
        const DrawRecord& fill = drawn[band * 5];
        EXPECT_EQ(fill.kind, DrawRecord::FillRect);
        EXPECT_EQ(fill.rect, (COskRect{edges[band], 0, edges[band + 1], 10})) << band;
        EXPECT_EQ(drawn[band * 5 + 4].points[0].y, 9);
    }
    // Band 2 is the range. The record after its fill uses the band colour blended 40% toward
    // white.
    EXPECT_EQ(drawn[10].color, (COskColor{0x8000, 0xF000, 0x4000}));
    EXPECT_EQ(drawn[11].color, (COskColor{0x8000, 0xF000, 0x4000}).Blend({0xFF00, 0xFF00, 0xFF00}, 0.4));
}

TEST(Lfo, NeedsSixReferencesAndDrawsMarkers) {
    // Seven references, valueRef among them, are one too many. With none at all, the generic
    // create message appears.
    ExpectFailures<COskLfoControl>({
        {{{"name", "l"},
          {"valueRef", "t.v.a"},
          {"waveFormValueRef", "t.v.a"},
          {"rateValueRef", "t.v.a"},
          {"offsetValueRef", "t.v.c"},
          {"delayTimeValueRef", "t.v.a"},
          {"fadeModeValueRef", "t.v.a"},
          {"fadeTimeValueRef", "t.v.a"}},
         "There must be six value references for lfo control l.\n"},
        {{{"name", "l"}}, "Unable to create lfo control l.\n"},
    });
    Fixture f;
    auto lfo = Make<COskLfoControl>(f, {{"name", "l"},
                                        {"size", "102,82"},
                                        {"waveFormValueRef", "t.v.a"},
                                        {"rateValueRef", "t.v.a"},
                                        {"offsetValueRef", "t.v.c"},
                                        {"delayTimeValueRef", "t.v.b"},
                                        {"fadeModeValueRef", "t.v.a"},
                                        {"fadeTimeValueRef", "t.v.b"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    // The curve has one point per inner column: 102 − 2 = 100.
    ASSERT_EQ(lfo->Curve().points.size(), 100u);
    const auto drawn = f.Drawn(*lfo);
    // Records [4] and [6] are the delay and fade markers, whose second points sit at the curve's
    // delayX and fadeX, and the curve polyline comes last.
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_EQ(drawn[4].points[1].x, lfo->Curve().delayX);
    EXPECT_EQ(drawn[6].points[1].x, lfo->Curve().fadeX);
    EXPECT_LT(lfo->Curve().delayX, lfo->Curve().fadeX);
    EXPECT_EQ(drawn[8].points, lfo->Curve().points);
}

} // namespace
