/*
 * Checks how an envelope's points become a value at any x: the linear, logarithmic and natural
 * cubic spline curves, the point finder that locates the points around x, the cursor that steps
 * through an envelope one frame at a time, and the parameters that convert levels to decibels,
 * cents, semitones and notes. Outside its points every curve holds the first or last y, and an
 * empty envelope gives 0. The cursor tests compare its frame-by-frame values with the curve
 * evaluated directly, so the two paths must agree exactly, and show that a cursor keeps working
 * after its source envelope is changed or destroyed.
 */
#include "sample/base/EnvelopeCurve.h"
#include "sample/base/CurveParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

using SL::CEnvelope;
using SL::CEnvelopeCurve;
using CurveType = SL::IEnvelope::CCurveType;

// Points go in unselected and the curve type is set after them.
CEnvelope MakeEnvelope(const std::vector<std::pair<double, double>>& points, CurveType::EId type) {
    CEnvelope envelope;
    for (const auto& [x, y] : points)
        envelope.insert(SL::CEnvelopePoint{x, y, false});
    envelope.SetCurveType(type);
    return envelope;
}

const CurveType::EId kAllTypes[] = {CurveType::kLinear, CurveType::kLogarithmic, CurveType::kSpline};

TEST(EnvelopeCurve, EmptyAndSinglePointEnvelopes) {
    for (CurveType::EId type : kAllTypes) {
        SCOPED_TRACE(type);
        const CEnvelope empty = MakeEnvelope({}, type);
        const CEnvelopeCurve curve(empty);
        for (double x : {-1e9, -1.0, 0.0, 0.5, 1e9})
            EXPECT_EQ(curve.ValueAt(x), 0.0);
        SL::CEnvelopeCursor cursor(empty);
        EXPECT_EQ(cursor.Position(), 0.0);
        // With no points both segment ends are the shared null point, compared by address, and
        // stepping keeps the value at 0.
        EXPECT_EQ(cursor.Segment().lo, &CEnvelopeCurve::NullPoint());
        EXPECT_EQ(cursor.Segment().hi, &CEnvelopeCurve::NullPoint());
        cursor.Increment();
        EXPECT_EQ(cursor.Value(), 0.0);

        const CEnvelope one = MakeEnvelope({{5.0, 0.75}}, type);
        const CEnvelope quiet = MakeEnvelope({{5.0, 1e-6}}, type);
        // A single point holds its y before, at and after it.
        for (double x : {-3.0, 5.0, 6.0, 1e6}) {
            EXPECT_EQ(CEnvelopeCurve(one).ValueAt(x), 0.75);
            // The logarithmic curve silences a level at or below its floor of 2^-16.
            EXPECT_EQ(CEnvelopeCurve(quiet).ValueAt(x), type == CurveType::kLogarithmic ? 0.0 : 1e-6);
        }
    }
}

TEST(EnvelopeCurve, LinearValuesAndEnds) {
    const CEnvelope envelope = MakeEnvelope({{0, 0}, {10, 1}, {20, 0.5}, {40, 0.5}}, CurveType::kLinear);
    const CEnvelopeCurve curve(envelope);
    // 15 lies halfway between (10, 1) and (20, 0.5), giving 0.75; 19.999 gives 1 + 0.9999 × (−0.5)
    // = 0.50005; before the first point and after the last the end values hold.
    const std::pair<double, double> cases[] = {
        {-5, 0},           {0, 0},    {2.5, 0.25}, {10, 1},   {15, 0.75},
        {19.999, 0.50005}, {20, 0.5}, {30, 0.5},   {40, 0.5}, {1e12, 0.5}};
    for (const auto& [x, y] : cases)
        EXPECT_NEAR(curve.ValueAt(x), y, 1e-12) << "x " << x;
    EXPECT_EQ(SL::InterpolateLinear(0, 2, 4, 6, 1), 3);
}

TEST(EnvelopeCurve, LogarithmicCurveFallsLinearlyInDecibels) {
    const CEnvelope envelope =
        MakeEnvelope({{0, 1.0}, {10, 0.0}, {20, 0.0}, {30, 0.25}}, CurveType::kLogarithmic);
    const CEnvelopeCurve curve(envelope);
    // Halfway from 1 to silence: the geometric mean of 1 and the floor 2^-16.
    EXPECT_DOUBLE_EQ(curve.ValueAt(5.0), std::ldexp(1.0, -8));
    // A quarter of the way, the exponent moves a quarter of the way from 0 to −16, giving 2^−4.
    EXPECT_DOUBLE_EQ(curve.ValueAt(2.5), std::ldexp(1.0, -4));
    // Just before the silent point the level is tiny but positive; at it and between two silent
    // points it is exactly 0.
    EXPECT_GT(curve.ValueAt(9.999), 0.0);
    EXPECT_EQ(curve.ValueAt(10.0), 0.0);
    EXPECT_EQ(curve.ValueAt(15.0), 0.0);
    // Rising from silence, taken as the floor 2^−16, to 0.25, the halfway value is the geometric
    // mean of the two.
    EXPECT_DOUBLE_EQ(curve.ValueAt(25.0), std::sqrt(std::ldexp(1.0, -16) * 0.25));
    EXPECT_DOUBLE_EQ(curve.ValueAt(30.0), 0.25);
    EXPECT_DOUBLE_EQ(curve.ValueAt(-1.0), 1.0);
}

// The natural cubic spline against an independent solution (spline_reference.py, exact rational
// arithmetic on the textbook system for the second derivatives).
struct SplineCase {
    std::vector<std::pair<double, double>> points;
    std::vector<std::pair<double, double>> values;
};
const SplineCase kSplineCases[] = {
#include "SplineReference.inc"
};

TEST(EnvelopeCurve, SplineMatchesAnIndependentNaturalCubicSpline) {
    for (const SplineCase& c : kSplineCases) {
        const CEnvelope envelope = MakeEnvelope(c.points, CurveType::kSpline);
        const CEnvelopeCurve curve(envelope);
        for (const auto& [x, y] : c.values)
            EXPECT_NEAR(curve.ValueAt(x), y, 1e-9 * (1.0 + std::fabs(y)))
                << c.points.size() << " points, x " << x;
        // Outside the knots the spline holds the end values exactly rather than extrapolating.
        EXPECT_EQ(curve.ValueAt(c.points.back().first + 3), c.points.back().second);
        EXPECT_EQ(curve.ValueAt(c.points.front().first - 3), c.points.front().second);
    }
    const CEnvelope three = MakeEnvelope({{0, 0}, {1, 1}, {2, 0}}, CurveType::kSpline);
    const SL::CCubicSpline spline(three.data(), 3);
    EXPECT_DOUBLE_EQ(spline.Sigma()[1], -0.5);
    // On the first segment the chord gives 0.5 at x 0.5, and (0.5³ − 0.5) × Sigma[1] = (−0.375) ×
    // (−0.5) adds 0.1875, giving 0.6875.
    EXPECT_DOUBLE_EQ(spline.Evaluate(0, 0.5), 0.6875);
    // Two points: the straight line.
    EXPECT_DOUBLE_EQ(CEnvelopeCurve(MakeEnvelope({{0, 0}, {4, 2}}, CurveType::kSpline)).ValueAt(1), 0.5);
}

TEST(EnvelopePointFinder, SearchesAgreeWithTheStandardBounds) {
    // Point counts 0 to 9 at even x, probed every 0.5, hit both exact point positions and the gaps
    // between them.
    for (int n = 0; n <= 9; ++n) {
        std::vector<SL::CEnvelopePoint> points;
        for (int i = 0; i < n; ++i)
            points.push_back({i * 2.0, 0.0, false});
        const SL::CEnvelopePointFinder finder(points);
        auto less = [](double x, const SL::CEnvelopePoint& p) { return x < p.x; };
        auto lessPoint = [](const SL::CEnvelopePoint& p, double x) { return p.x < x; };
        for (double x = -1.5; x <= 2.0 * n + 1; x += 0.5) {
            const int upper =
                static_cast<int>(std::upper_bound(points.begin(), points.end(), x, less) - points.begin());
            const int lower = static_cast<int>(std::lower_bound(points.begin(), points.end(), x, lessPoint) -
                                               points.begin()) -
                              1;
            // UpperIndex is the first point with x above the probe; LowerIndex the last point with
            // x below it, or −1 when there is none.
            ASSERT_EQ(finder.UpperIndex(x), upper) << n << " points, x " << x;
            ASSERT_EQ(finder.LowerIndex(x), n == 0 ? -1 : lower) << n << " points, x " << x;
        }
        // A NaN probe gives n, past the last point, as std::upper_bound does.
        EXPECT_EQ(finder.UpperIndex(std::numeric_limits<double>::quiet_NaN()), n);
    }
    const std::vector<SL::CEnvelopePoint> points{{0, 0, false}, {4, 0, false}, {6, 0, false}};
    const SL::CEnvelopePointFinder finder(points);
    // Ties go to the lower index: 2.0 is 2 from both 0 and 4 and gives 0, and 5.0 is 1 from both 4
    // and 6 and gives 1.
    EXPECT_EQ(finder.NearestIndex(2.0), 0);
    EXPECT_EQ(finder.NearestIndex(2.1), 1);
    EXPECT_EQ(finder.NearestIndex(5.0), 1);
    EXPECT_EQ(finder.NearestIndex(100.0), 2);
    // An empty finder has no nearest point and reports −1.
    EXPECT_EQ(SL::CEnvelopePointFinder(std::vector<SL::CEnvelopePoint>{}).NearestIndex(1.0), -1);
}

TEST(EnvelopeCursor, WalksTheSegmentsFrameByFrame) {
    const CEnvelope envelope = MakeEnvelope({{0, 0}, {10, 1}, {20, 0}}, CurveType::kLinear);
    auto segment = [](const SL::CEnvelopeCursor& c) {
        return std::pair{c.Segment().lo->x, c.Segment().hi->x};
    };
    SL::CEnvelopeCursor cursor(envelope);
    // Before any seek the cursor sits on the first point, so both segment ends are that point.
    EXPECT_EQ(segment(cursor), (std::pair{0.0, 0.0}));
    cursor.Seek(5.0);
    EXPECT_EQ(segment(cursor), (std::pair{0.0, 10.0}));
    // Each Increment advances one frame: 5 + 9 = 14, inside the segment from 10 to 20.
    for (int i = 0; i < 9; ++i)
        cursor.Increment();
    EXPECT_EQ(cursor.Position(), 14.0);
    EXPECT_EQ(segment(cursor), (std::pair{10.0, 20.0}));
    for (int i = 0; i < 6; ++i)
        cursor.Increment();
    // At the last point and past it both segment ends are that point.
    EXPECT_EQ(segment(cursor), (std::pair{20.0, 20.0}));
    cursor.Increment();
    EXPECT_EQ(cursor.Position(), 21.0);
    EXPECT_EQ(segment(cursor), (std::pair{20.0, 20.0}));

    // At every frame the cursor gives what the curve gives, stepping up and back down again.
    const CEnvelope spline = MakeEnvelope({{-3, 0.2}, {4, 1}, {9, 0.1}, {30, 0.6}}, CurveType::kSpline);
    const CEnvelopeCurve curve(spline);
    // Starting ten frames before the first knot covers the hold before it, all three segments and
    // the hold after.
    SL::CEnvelopeCursor walker(spline, -10.0);
    for (int x = -10; x <= 40; ++x, walker.Increment())
        ASSERT_EQ(walker.Value(), curve.ValueAt(x)) << x;
    // The forward loop's last Increment leaves the position at 41; Decrement walks back over the
    // same values.
    for (int x = 41; x >= -10; --x) {
        ASSERT_EQ(walker.Position(), x);
        ASSERT_EQ(walker.Value(), curve.ValueAt(x)) << x;
        walker.Decrement();
    }
    // Rewind returns to the first point's x, not to where the walk began.
    walker.Rewind();
    EXPECT_EQ(walker.Position(), -3.0);
}

// The cursor walks its own copy of the points: changing or dropping the envelope, copying or
// assigning the cursor leaves its walk as it was.
TEST(EnvelopeCursor, WalksItsOwnCopyOfThePoints) {
    auto envelope = std::make_unique<CEnvelope>(MakeEnvelope({{0, 0}, {10, 1}, {20, 0}}, CurveType::kSpline));
    const CEnvelopeCurve reference(*envelope);
    std::vector<double> expected;
    for (int x = 0; x <= 25; ++x)
        expected.push_back(reference.ValueAt(x));

    SL::CEnvelopeCursor cursor(*envelope);
    for (int x = 0; x < 7; ++x)
        cursor.Increment();
    envelope->clear();
    envelope->insert({3, 99, false});
    envelope.reset();

    SL::CEnvelopeCursor copy(cursor);
    SL::CEnvelopeCursor assigned;
    assigned = cursor;
    for (SL::CEnvelopeCursor* c : {&cursor, &copy, &assigned}) {
        for (int x = 7; x <= 25; ++x, c->Increment()) {
            ASSERT_EQ(c->Position(), x);
            ASSERT_EQ(c->Value(), expected[static_cast<std::size_t>(x)]) << x;
        }
    }
    // A cursor made without an envelope still counts frames: its copy steps from 0 to 1.
    SL::CEnvelopeCursor unattached;
    SL::CEnvelopeCursor unattachedCopy(unattached);
    unattachedCopy.Increment();
    EXPECT_EQ(unattachedCopy.Position(), 1.0);
}

TEST(CurveParameters, ConversionsAndTheirFloors) {
    const SL::CCurveParameters standard;
    // The default floor is the smallest normal double, so DecibelFloor is 20·log10(DBL_MIN), about
    // −6153.05.
    EXPECT_EQ(standard.Floor(), DBL_MIN);
    EXPECT_NEAR(standard.DecibelFloor(), -6153.05, 0.01);
    // Zero and negative levels map to the decibel floor, and the floor maps back to exactly 0,
    // while a value just above it stays positive.
    EXPECT_EQ(standard.ToDecibel(0), standard.DecibelFloor());
    EXPECT_EQ(standard.ToDecibel(-1), standard.DecibelFloor());
    EXPECT_EQ(standard.FromDecibel(standard.DecibelFloor()), 0.0);
    EXPECT_GT(standard.FromDecibel(std::nextafter(standard.DecibelFloor(), 0.0)), 0.0);
    // A ratio of 2 is one octave, 1200 cents or 12 semitones; notes put 440 at 69, so 880 is 81
    // and 220 is 57.
    EXPECT_DOUBLE_EQ(standard.ToCent(2), 1200);
    EXPECT_DOUBLE_EQ(standard.ToSemitone(2), 12);
    EXPECT_DOUBLE_EQ(standard.ToNote(440), 69);
    EXPECT_DOUBLE_EQ(standard.ToNote(880), 81);
    EXPECT_DOUBLE_EQ(standard.FromNote(57), 220);
    EXPECT_DOUBLE_EQ(standard.ToDecibel(0.1), -20);
    EXPECT_DOUBLE_EQ(standard.FromDecibel(-20), 0.1);
    EXPECT_DOUBLE_EQ(standard.FromCent(-1200), 0.5);
    EXPECT_DOUBLE_EQ(standard.FromSemitone(24), 4);
    EXPECT_EQ(standard.ToNote(0), standard.NoteFloor() + 69);
    EXPECT_EQ(standard.FromNote(standard.NoteFloor() + 69), 0.0);

    // A floor of 0 or below falls back to the default, so both compare equal to it.
    EXPECT_TRUE(SL::CCurveParameters(0.0).IsEqual(standard));
    EXPECT_TRUE(SL::CCurveParameters(-3.0).IsEqual(standard));

    SL::CCurveParameters envelope(std::ldexp(1.0, -16));
    // 1e-6 is under the floor 2^−16, so ToLog gives ln(2^−16) = −16·ln 2 ≈ −11.0904.
    EXPECT_NEAR(envelope.ToLog(1e-6), -11.0904, 1e-4);
    // A log below the floor gives 0, and NaN maps to LogFloor.
    EXPECT_EQ(envelope.FromLog(-20), 0.0);
    EXPECT_DOUBLE_EQ(envelope.FromLog(std::log(0.5)), 0.5);
    EXPECT_EQ(envelope.ToLog(std::numeric_limits<double>::quiet_NaN()), envelope.LogFloor());
    SL::CCurveParameters other(0.5);
    // Swap exchanges the floors, after which the two objects differ.
    other.Swap(envelope);
    EXPECT_EQ(envelope.Floor(), 0.5);
    EXPECT_EQ(other.Floor(), std::ldexp(1.0, -16));
    EXPECT_FALSE(other.IsEqual(envelope));
}

} // namespace
