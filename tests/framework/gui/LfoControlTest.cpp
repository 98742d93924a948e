/*
 * Checks the LFO preview control: the rate, rounding, offset and phase conversions, the mapper
 * from time and value to pixels, each wave shape sampled column by column, and ComputeCurve.
 * ComputeCurve turns a rectangle and CParameters into one point per column plus a delay and a fade
 * column. Expected rows are worked from kRect, so each y is the middle row 41 moved by at most 20
 * rows.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/gui/OskLfoControl.h"

namespace {

using Lfo = COskLfoControl;

// Columns 1 .. 100, rows 1 .. 81: amplitude -20 pixels, middle row 41.
const COskRect kRect{0, 0, 102, 82};

// Fields follow the member order of CParameters. Params(0, 0, 2, 0, 0, 0) is the plain case used
// below: offset 2 centres the wave on row 41, with no delay and no fade.
Lfo::CParameters Params(int wave, int rate, int offset, int delay, int fadeMode, int fadeTime) {
    return {wave, rate, offset, delay, fadeMode, fadeTime};
}

TEST(OskLfoControl, Conversions) {
    struct Case {
        int index, frequency;
    } const rates[] = {{0, 2}, {127, 32}, {128, 32}, {149, 2}, {64, 17}};
    for (const Case& c : rates)
        EXPECT_EQ(Lfo::RateToFrequency(c.index), c.frequency) << c.index;
    EXPECT_EQ(Lfo::RoundHalfAwayFromZero(2.5), 3);
    EXPECT_EQ(Lfo::RoundHalfAwayFromZero(-2.5), -3);
    // A value beyond the int range comes back as the largest int.
    EXPECT_EQ(Lfo::RoundHalfAwayFromZero(1e300), 2147483647);
    EXPECT_EQ(Lfo::OffsetToValue(0), -100);
    // The expected values fit a window two wide that starts at the second argument: -0.5 + 2 = 1.5
    // lies in [0, 2), and 4.25 - 2 = 2.25 lies in [0.5, 2.5).
    EXPECT_DOUBLE_EQ(Lfo::WrapPhase(-0.5, 0.0), 1.5);
    EXPECT_DOUBLE_EQ(Lfo::WrapPhase(4.25, 0.5), 2.25);
    const Lfo::CMapper m = Lfo::CMapper::ForRect(kRect);
    // x = 1 + 100 x t / 1.125, so t = 1.125 lands one past column 100; ClampX stops at the same
    // column.
    EXPECT_DOUBLE_EQ(m.TimeToX(1.125), 101.0);
    EXPECT_DOUBLE_EQ(m.ValueSpanToHeight(100.0), 20.0);
    EXPECT_EQ(m.ClampX(500.0), 101);
    EXPECT_EQ(m.Bounds().bottom, 81);
}

TEST(OskLfoControl, PeriodicShapesAtFourPixelsPerCycle) {
    struct Case {
        const char* name;
        std::unique_ptr<Lfo::IWaveForm> wave;
        double expected[4];
    };
    Case cases[] = {
        {"triangle", std::make_unique<Lfo::CTrapezoid>(-10, 0.25, 0, 50, 0, 1), {50, 40, 50, 60}},
        {"square", std::make_unique<Lfo::CTrapezoid>(-10, 0.25, 0, 50, 1, 1), {40, 40, 60, 60}},
        {"trapezoid", std::make_unique<Lfo::CTrapezoid>(-10, 0.25, 0, 50, 1, 2), {50, 40, 50, 60}},
        {"saw up", std::make_unique<Lfo::CSaw>(-10, 0.25, 0, 50, true), {60, 55, 50, 45}},
        {"saw down", std::make_unique<Lfo::CSaw>(-10, 0.25, 0, 50, false), {40, 45, 50, 55}},
        {"sine", std::make_unique<Lfo::CSin>(-10, 0.25, 0, 50), {50, 40, 50, 60}},
        {"bend up", std::make_unique<Lfo::CBend>(-10, 0.25, 0, 50, true), {60, 57.5, 55, 52.5}},
    };
    for (Case& c : cases) {
        // Columns 4 .. 7 must repeat columns 0 .. 3, except for the bend, which runs a single
        // cycle and then stays on its centre 50.
        for (int x = 0; x < 8; ++x)
            EXPECT_NEAR(c.wave->Value(x), c.name[0] == 'b' && x >= 4 ? 50 : c.expected[x % 4], 1e-9)
                << c.name << " x=" << x;
    }
}

TEST(OskLfoControl, NarrowControlsAndHighRatesKeepFourPixelsPerCycle) {
    // 20 columns at rate 127 would be 0.55 pixels per cycle.
    const Lfo::CCurve curve = Lfo::ComputeCurve({0, 0, 22, 82}, Params(2, 127, 2, 0, 0, 0));
    ASSERT_EQ(curve.points.size(), 20u);
    // The period is stretched to four columns instead of aliasing; the check on points 0 and 1
    // keeps a flat line from passing.
    for (std::size_t i = 0; i + 4 < curve.points.size(); ++i)
        EXPECT_EQ(curve.points[i].y, curve.points[i + 4].y) << i;
    EXPECT_NE(curve.points[0].y, curve.points[1].y);
    // No column at all, and a rate whose frequency is 0, still give a curve.
    EXPECT_TRUE(Lfo::ComputeCurve({0, 0, 2, 82}, Params(0, 0, 2, 0, 0, 0)).points.empty());
    EXPECT_EQ(Lfo::ComputeCurve(kRect, Params(0, 151, 2, 0, 0, 0)).points.size(), 100u);
}

TEST(OskLfoControl, OffsetMovesTheCentre) {
    struct Case {
        int offset, firstY;
    } const cases[] = {{0, 61}, {2, 41}, {4, 21}};
    // Each step of 2 in offset moves the centre 20 rows: offset 0 is value -100, which the mapper
    // turns into 20 rows below 41, giving 61.
    for (const Case& c : cases) {
        const Lfo::CCurve curve = Lfo::ComputeCurve(kRect, Params(0, 0, c.offset, 0, 0, 0));
        EXPECT_EQ(curve.points.front().x, 1);
        EXPECT_EQ(curve.points.front().y, c.firstY) << c.offset; // a sine starts on its centre
        EXPECT_EQ(curve.delayX, 1);
        EXPECT_EQ(curve.fadeX, 1);
    }
    // A centre past the rectangle: the wave is cut flat at the edge rows.
    const Lfo::CCurve cut = Lfo::ComputeCurve(kRect, Params(4, 0, 6, 0, 0, 0));
    int atTop = 0;
    for (const COskPoint& p : cut.points) {
        EXPECT_GE(p.y, 1);
        EXPECT_LE(p.y, 81);
        atTop += p.y == 1;
    }
    EXPECT_GT(atTop, 0);
}

TEST(OskLfoControl, FadeScalesTheDistanceFromTheMiddleRow) {
    // Delay index 127 is 0.5 time units: column 1 + 100 x 0.5 / 1.125 = 45.4.
    const Lfo::CCurve in = Lfo::ComputeCurve(kRect, Params(4, 0, 2, 127, 0, 127));
    EXPECT_EQ(in.delayX, 45);
    EXPECT_EQ(in.fadeX, 90);
    for (const COskPoint& p : in.points) {
        if (p.x <= 44) {
            EXPECT_EQ(p.y, 41) << p.x;
        }
    }
    EXPECT_EQ(in.points.back().y,
              41 - 20); // full size after the fade (44 pixels per cycle: column 100 is in the upper half)
    // Fade mode 1 reverses fade mode 0: the first column shows the full swing (21 = 41 - 20), and
    // the last column has shrunk back to the middle row.
    const Lfo::CCurve out = Lfo::ComputeCurve(kRect, Params(4, 0, 2, 127, 1, 127));
    EXPECT_EQ(out.points.front().y, 21); // full size before the delay
    EXPECT_EQ(out.points.back().y, 41);
}

TEST(OskLfoControl, UnknownWaveOrFadeGivesAFlatOrUnfadedCurve) {
    // Wave 11 and fade mode 4 give no object; ComputeCurve then draws row 41 or leaves the curve
    // unfaded.
    EXPECT_EQ(Lfo::CreateWaveForm(11, 0, 2, Lfo::CMapper::ForRect(kRect)), nullptr);
    EXPECT_EQ(Lfo::CreateFader(4, 0, 0), nullptr);
    for (const COskPoint& p : Lfo::ComputeCurve(kRect, Params(11, 0, 2, 0, 0, 0)).points)
        EXPECT_EQ(p.y, 41);
    const Lfo::CCurve unfaded = Lfo::ComputeCurve(kRect, Params(0, 10, 1, 127, 7, 127));
    const Lfo::CCurve full = Lfo::ComputeCurve(kRect, Params(0, 10, 1, 0, 0, 0));
    for (std::size_t i = 0; i < full.points.size(); ++i)
        EXPECT_EQ(unfaded.points[i].y, full.points[i].y) << i;
}

TEST(OskLfoControl, RandomCurvesRepeatAndLeaveTheProcessGeneratorAlone) {
    for (int wave : {5, 9, 10}) {
        // Reseeding with 7 and reading the next rand() shows that ComputeCurve takes no numbers
        // from the process generator. Two calls must also give the same points, within 41 +- 20
        // and not flat.
        std::srand(7);
        const int expected = std::rand();
        std::srand(7);
        const Lfo::CCurve a = Lfo::ComputeCurve(kRect, Params(wave, 20, 2, 0, 0, 0));
        EXPECT_EQ(std::rand(), expected) << wave;
        const Lfo::CCurve b = Lfo::ComputeCurve(kRect, Params(wave, 20, 2, 0, 0, 0));
        bool varies = false;
        for (std::size_t i = 0; i < a.points.size(); ++i) {
            EXPECT_EQ(a.points[i].y, b.points[i].y) << wave << " " << i;
            EXPECT_GE(a.points[i].y, 21);
            EXPECT_LE(a.points[i].y, 61);
            varies |= a.points[i].y != a.points[0].y;
        }
        EXPECT_TRUE(varies) << wave;
    }
}

TEST(OskLfoControl, SampleHoldKeepsOneLevelPerCycle) {
    // With 0.1 as the second argument, a cycle is ten columns, so columns 10c .. 10c + 9 all hold
    // the level taken at 10c.
    Lfo::CSampleHold wave(-20, 0.1, 0, 41);
    for (int cycle = 0; cycle < 5; ++cycle) {
        const double level = wave.Value(cycle * 10);
        for (int x = 1; x < 10; ++x)
            EXPECT_DOUBLE_EQ(wave.Value(cycle * 10 + x), level);
    }
    Lfo::CRandom random(-20, 0.1, 0, 41);
    EXPECT_DOUBLE_EQ(random.Value(0), 41); // the first breakpoint is (0, 0)
}

} // namespace
