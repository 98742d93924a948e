// The numeric, colour and drawing helpers and the level ramp, each against hand-computed results.
#include "app/controls/BufferValues.h"
#include "app/controls/TimerRateChanger.h"
#include "framework/gui/OskView.h"

#include <gtest/gtest.h>

#include "framework/gui/RecordingGraphDrawer.h"

namespace {

using qmtest::DrawLog;
using qmtest::FakeDrawInfo;
using qmtest::RecordingGraphDrawer;

// Each case gives the numerator, the denominator, the quotient rounded to nearest and the quotient
// rounded away from zero. For example 9/4 = 2.25 gives 2 and 3, while 5/2 = 2.5 gives 3 both ways,
// so halves go away from zero. A negative denominator, as in 7/-2, behaves like a negative
// numerator and gives -4.
TEST(BufferValues, RoundingAndSnapping) {
    struct Case { std::int32_t a, b, nearest, away; };
    const Case cases[] = {
        {5, 2, 3, 3},   {-5, 2, -3, -3}, {7, 2, 4, 4}, {-7, 2, -4, -4}, {1, 2, 1, 1},
        {-1, 2, -1, -1}, {8, 4, 2, 2},    {9, 4, 2, 3}, {7, -2, -4, -4}, {4, 3, 1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DivideRoundNearest(c.a, c.b), c.nearest) << c.a << "/" << c.b;
        EXPECT_EQ(DivideRoundAway(c.a, c.b), c.away) << c.a << "/" << c.b;
    }
    // SnapToGrid goes to the nearest multiple of the grid: 14 is 2 below 16 and 6 above 8, so 16,
    // and 11 goes to 8. The halfway -12 goes away from zero to -16. Grids of 0 and 1 leave the
    // value as it is.
    EXPECT_EQ(SnapToGrid(14, 8), 16);
    EXPECT_EQ(SnapToGrid(11, 8), 8);
    EXPECT_EQ(SnapToGrid(-12, 8), -16);
    EXPECT_EQ(SnapToGrid(13, 0), 13);
    EXPECT_EQ(SnapToGrid(13, 1), 13);
}

TEST(BufferValues, ParseDecimalNeverReadsOctal) {
    struct Case { const char* text; std::int32_t value; };
    // With octal reading, "0012" would be 10 and "08" invalid. Leading spaces are skipped and
    // parsing stops at the first non-digit, so " 42x" is 42, "0x10" stops at the x with 0, and
    // text without digits is 0.
    const Case cases[] = {{"0012", 12}, {"08", 8}, {"0", 0}, {"abc", 0}, {" 42x", 42}, {"-17", -17}, {"0x10", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
    EXPECT_EQ(ParseDecimal(nullptr), 0);
}

TEST(BufferValues, LightenColorRaisesByTheHeadroomButAtLeast4096) {
    EXPECT_EQ(LightenColor({0xFFFF, 0xFFFF, 0xFFFF}, 50), (COskColor{0xFFFF, 0xFFFF, 0xFFFF}));
    // From black the headroom is 0xFFFF, and 50 % of it is 0x7FFF, added to every component.
    EXPECT_EQ(LightenColor({0, 0, 0}, 50), (COskColor{0x7FFF, 0x7FFF, 0x7FFF}));
    EXPECT_EQ(LightenColor({0, 0, 0}, 250), (COskColor{0xFFFF, 0xFFFF, 0xFFFF})); // percent limited to 100
    // Headroom of the brightest component (0xF000): 10 % of 0x0FFF is below 4096, so 4096 it is.
    EXPECT_EQ(LightenColor({0x1000, 0x2000, 0xF000}, 10), (COskColor{0x2000, 0x3000, 0xFFFF}));
    // A negative percent still raises every component by the 4096 (0x1000) minimum.
    EXPECT_EQ(LightenColor({0x1000, 0x2000, 0x3000}, -5), (COskColor{0x2000, 0x3000, 0x4000}));
}

TEST(BufferValues, FramesAndFillsStayInsideTheClip) {
    DrawLog log;
    RecordingGraphDrawer drawer(log);
    FakeDrawInfo info;
    const COskColor red{0xFFFF, 0, 0};
    const COskRect frame{10, 10, 20, 20};
    // Rectangles end before their right and bottom edges, so the frame covers columns 10 to 19.
    // The clip ends at 15, so the right side (column 19) is dropped and the top and bottom stop at
    // column 14.
    const COskRect clip{0, 0, 15, 100};
    DrawFrame(drawer, info, frame, red, &clip);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "polyline (10,10) (10,19) rgb 65535,0,0",  // left
                               "polyline (10,10) (14,10) rgb 65535,0,0",  // top
                               "polyline (10,19) (14,19) rgb 65535,0,0"})); // bottom, no right side
    log.Clear();
    // Without a clip the whole frame is one closed polyline back to its first corner.
    DrawFrame(drawer, info, frame, red);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "polyline (10,10) (19,10) (19,19) (10,19) (10,10) rgb 65535,0,0"}));
    log.Clear();
    FillRectClipped(drawer, info, frame, red, &clip);
    const COskRect away{50, 50, 60, 60};
    // A clip that misses the frame draws nothing, so only the clipped fill (right edge 15) and the
    // unclipped fill are logged.
    FillRectClipped(drawer, info, frame, red, &away);
    FillRectClipped(drawer, info, frame, red);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"fill (10,10,15,20) rgb 65535,0,0",
                                                     "fill (10,10,20,20) rgb 65535,0,0"}));
}

TEST(BufferValues, RectIntersectsWhollyTestsTheLastPixel) {
    // When wholly is true the second rectangle must fit inside the first. An exclusive right edge
    // of 10 matches the first's, while 11 reaches one pixel past it.
    EXPECT_TRUE(RectIntersects({0, 0, 10, 10}, {2, 2, 10, 10}, true));
    EXPECT_FALSE(RectIntersects({0, 0, 10, 10}, {2, 2, 11, 10}, true));
    // When wholly is false, overlapping or touching at x = 10 counts, and x = 11 leaves a
    // one-pixel gap.
    EXPECT_TRUE(RectIntersects({0, 0, 10, 10}, {10, 0, 20, 10}, false)); // touching counts
    EXPECT_FALSE(RectIntersects({0, 0, 10, 10}, {11, 0, 20, 10}, false));
}

// A parentless view with identity coordinates that only counts invalidations, so the ramp's redraw
// requests can be counted.
class CountingView : public COskView {
public:
    COskView* Parent() const override { return nullptr; }
    COskPoint ClientToScreen(const COskPoint& p) const override { return p; }
    COskPoint ScreenToClient(const COskPoint& p) const override { return p; }
    void Draw(COskDrawContext&) const override {}
    void Invalidate(const COskRect*) override { ++invalidated; }
    void Redraw(const COskRect*) override {}
    int invalidated = 0;
};

class LimitRamp : public U::CTimerRateChanger {
public:
    // As the test's ticks show, the interval is 50 ticks and a step is 10 levels: 120 ticks after
    // the start give level 20.
    LimitRamp() : CTimerRateChanger(50, 10, 0) {}
    void OnLimit() override { ++limits; }
    int limits = 0;
};

TEST(TimerRateChanger, StepsByWholeIntervalsAndCallsOnLimitAtTheTop) {
    CountingView view;
    LimitRamp ramp;
    // Update measures elapsed ticks from this one.
    ramp.SetLastTick(1000);
    ramp.Update(view, 1050); // one interval only: nothing yet
    EXPECT_EQ(ramp.Level(), 0);
    ramp.Update(view, 1120);
    EXPECT_EQ(ramp.Level(), 20);
    EXPECT_EQ(view.invalidated, 1);
    // Far more intervals than needed stop the level at 100, and reaching it calls OnLimit once.
    ramp.Update(view, 1120 + 50 * 20); // far past the top: limited to 100
    EXPECT_EQ(ramp.Level(), 100);
    EXPECT_EQ(ramp.limits, 1);
    ramp.Update(view, 1120 + 50 * 40); // no change: no invalidation, no second OnLimit
    EXPECT_EQ(view.invalidated, 2);
    EXPECT_EQ(ramp.limits, 1);
    // The tick count is unsigned 32-bit: from 0xFFFFFFF0 to 0x60 is 0x70 = 112 ticks, two
    // intervals, so level 20 again after Reset.
    ramp.SetLastTick(0xFFFFFFF0u); // across the wrap of the tick count
    ramp.Reset();
    ramp.Update(view, 0x60);
    EXPECT_EQ(ramp.Level(), 20);
}

} // namespace
