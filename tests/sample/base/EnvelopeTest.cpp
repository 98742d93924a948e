/*
 * Checks CEnvelope as a set of points ordered and keyed by x, whose integer span comes from the
 * lowest and highest x. It also checks that equality ignores selection marks, and covers copying,
 * cloning, assignment and Assign driven by a CEntityCollection selector. The Assign tests share a
 * fixture in which source and target differ in name, wave format, curve type, points and marks.
 * Each case can then show exactly which of these a selector carries over.
 */
#include "sample/base/Envelope.h"
#include "sample/base/EntityCollection.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using SL::CEnvelope;
using SL::CEnvelopePoint;
using CurveType = SL::IEnvelope::CCurveType;

// insert answers like a set insert: a second point at x 1.0 is refused, and the returned iterator
// points at the stored point, so y stays 5.0. Indexing runs in ascending x, so the point inserted
// second at x 0.0 is element 0.
TEST(Envelope, PointSetKeepsOnePointPerX) {
    CEnvelope envelope;
    EXPECT_TRUE(envelope.insert({1.0, 5.0, false}).second);
    EXPECT_TRUE(envelope.insert({0.0, 6.0, false}).second);
    const auto again = envelope.insert({1.0, 7.0, false});
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->y, 5.0);
    ASSERT_EQ(envelope.size(), 2u);
    EXPECT_EQ(envelope[0], (CEnvelopePoint{0.0, 6.0, false}));
    EXPECT_EQ(envelope[1], (CEnvelopePoint{1.0, 5.0, false}));
}

// Range truncates the end x values toward zero and clamps them to the 32-bit range. For example,
// -1.5..2.7 gives -1..2, 1e12 gives INT32_MAX and minus infinity gives INT32_MIN.
TEST(Envelope, RangeTruncatesAndClampsThePointSpan) {
    struct Case {
        double first, last;
        SL::CLocation range;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {-1.5, 2.7, {-1, 2}},
        {0.0, 1e12, {0, INT32_MAX}},
        {-1e300, -0.9, {INT32_MIN, 0}},
        {-std::numeric_limits<double>::infinity(), 2147483646.9, {INT32_MIN, 2147483646}},
    };
    EXPECT_EQ(CEnvelope().Range(), (SL::CLocation{0, 0}));
    for (const Case& c : cases) {
        CEnvelope envelope;
        // The highest x goes in first, so a correct Range cannot depend on insertion order.
        envelope.insert({c.last, 0.0, false});
        envelope.insert({c.first, 0.0, false});
        EXPECT_EQ(envelope.Range(), c.range) << c.first << " .. " << c.last;
        // SetRange does not move the span; Range still follows the points.
        envelope.SetRange({5, 6});
        EXPECT_EQ(envelope.Range(), c.range);
    }
    CEnvelope odd;
    // push_back adds the point directly, and its NaN x must yield 0..0, as an empty envelope does.
    odd.push_back({nan, 0.0, false});
    EXPECT_EQ(odd.Range(), (SL::CLocation{0, 0}));
}

// The wave format given to the constructor is kept, and the curve type defaults to linear.
TEST(Envelope, EqualityCloneAndConstruction) {
    CEnvelope a(SL::CWaveFormat::kAmplitudeEnvelope);
    EXPECT_EQ(a.WaveFormat().Value(), SL::CWaveFormat::kAmplitudeEnvelope);
    EXPECT_EQ(a.CurveType().Value(), CurveType::kLinear);
    EXPECT_FALSE(a.IsNull());
    a.insert({0, 1, true});
    a.insert({4, 0, false});
    CEnvelope b(a);
    // Only the mark changes here, so the envelopes still compare equal.
    b[0].selected = false;
    EXPECT_TRUE(a.IsEqual(&b)) << "selection marks take no part";
    b[1].y = 0.5;
    EXPECT_FALSE(a.IsEqual(&b));

    std::unique_ptr<SL::IEnvelope> clone(a.Clone());
    EXPECT_TRUE(a.IsEqual(clone.get()));
    // Renaming the clone leaves the original's name empty, so the clone holds its own name.
    clone->SetName("changed");
    EXPECT_FALSE(a.IsEqual(clone.get()));
    EXPECT_EQ(a.Name(), "");

    // With false, this constructor copies the attributes but no points.
    const CEnvelope withoutPoints(a, false);
    EXPECT_TRUE(withoutPoints.empty());
    EXPECT_EQ(withoutPoints.WaveFormat().Value(), SL::CWaveFormat::kAmplitudeEnvelope);

    CEnvelope assigned;
    assigned = a;
    EXPECT_TRUE(assigned.IsEqual(&a));
    // Self-assignment must keep both points rather than clearing them before the copy.
    assigned = assigned;
    EXPECT_EQ(assigned.size(), 2u);
    EXPECT_FALSE(a.IsEqual(static_cast<const SL::CObject*>(nullptr)));
}

class EnvelopeAssignTest : public ::testing::Test {
protected:
    EnvelopeAssignTest() : source(SL::CWaveFormat::kPitchEnvelope) {
        source.SetName("source");
        source.SetCurveType(CurveType::kSpline);
        source.insert({0, 1, true});
        source.insert({10, 0, false});
        target.SetName("target");
        target.insert({5, 5, false});
    }
    CEnvelope source;
    CEnvelope target;
};

// IsEqual ignores marks, so the separate check on target[0].selected is what proves AllEntities
// also copies them.
TEST_F(EnvelopeAssignTest, EverythingCopiesAttributesPointsAndMarks) {
    target.Assign(&source, SL::AllEntities());
    EXPECT_TRUE(target.IsEqual(&source));
    EXPECT_TRUE(target[0].selected);
}

// kChangePoint alone replaces the target's single point with the source's two but clears their
// marks. The name, the kNone wave format and the linear curve type stay the target's.
TEST_F(EnvelopeAssignTest, PointsOnlyClearTheMarks) {
    SL::CEntityCollection points;
    points.SelectEnvelope(0).SetFlags(SL::kChangePoint);
    target.Assign(&source, points);
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[0], source[0]);
    EXPECT_FALSE(target[0].selected);
    EXPECT_EQ(target.Name(), "target");
    EXPECT_EQ(target.WaveFormat().Value(), SL::CWaveFormat::kNone);
    EXPECT_EQ(target.CurveType().Value(), CurveType::kLinear);

    SL::CEntityCollection withMarks;
    withMarks.SelectEnvelope(0).SetFlags(SL::kChangePoint | SL::kChangeSelection);
    target.Assign(&source, withMarks);
    EXPECT_TRUE(target[0].selected);
}

// kChangeName alone brings over name, curve type and wave format together, while the target keeps
// its own point at x 5.
TEST_F(EnvelopeAssignTest, AttributesTravelTogetherWithoutThePoints) {
    SL::CEntityCollection name;
    name.SelectEnvelope(0).SetFlags(SL::kChangeName);
    target.Assign(&source, name);
    EXPECT_EQ(target.Name(), "source");
    EXPECT_EQ(target.CurveType().Value(), CurveType::kSpline);
    EXPECT_EQ(target.WaveFormat().Value(), SL::CWaveFormat::kPitchEnvelope);
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target[0].x, 5.0);
}

// The unary + turns each captureless lambda into a plain function pointer, so the braced list has
// one element type to iterate.
TEST_F(EnvelopeAssignTest, SelectorsForOtherEntitiesCopyNothing) {
    const CEnvelope before(target);
    for (auto build : {+[](SL::CEntityCollection& s) { s.SelectLoop(0); },
                       +[](SL::CEntityCollection& s) { s.Select(1).SetFlags(SL::kChangePoint); },
                       +[](SL::CEntityCollection& s) { s.SelectEnvelope(1); }}) {
        SL::CEntityCollection selector;
        build(selector);
        target.Assign(&source, selector);
        EXPECT_TRUE(target.IsEqual(&before));
    }
    // A null source and the target itself as source must both leave it unchanged.
    target.Assign(nullptr, SL::AllEntities());
    target.Assign(&target, SL::AllEntities());
    EXPECT_TRUE(target.IsEqual(&before));
}

} // namespace
