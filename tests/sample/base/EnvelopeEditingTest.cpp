/*
 * Checks point selection and editing on envelopes. The selection marks points by index list, by x
 * range or by x-y rectangle and reports the marked indices; two helpers check and merge ascending
 * index lists. The editor returns new envelopes copied, rescaled or cropped from its source,
 * carrying the source's name, curve type and wave format and leaving the source as it was.
 * SnapToFrames instead edits the source in place, either moving every listed point onto a whole
 * frame or moving none. Test envelopes are named amplitude envelopes so copies can be checked for
 * those attributes.
 */
#include "sample/base/EnvelopeEditor.h"
#include "sample/base/EnvelopeSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using SL::CEnvelope;

CEnvelope MakeEnvelope(const std::vector<std::pair<double, double>>& points) {
    CEnvelope envelope(SL::CWaveFormat::kAmplitudeEnvelope);
    envelope.SetName("env");
    for (const auto& [x, y] : points)
        envelope.insert({x, y, false});
    return envelope;
}

std::vector<double> Xs(const CEnvelope& envelope) {
    std::vector<double> xs;
    for (const auto& point : envelope)
        xs.push_back(point.x);
    return xs;
}

TEST(EnvelopeSelection, MarksByIndexRangeAndRectangle) {
    CEnvelope envelope = MakeEnvelope({{0, 0}, {5, 1}, {10, 2}, {15, 3}});
    SL::CEnvelopeSelection selection(&envelope);
    EXPECT_FALSE(selection.HasSelection());
    // Out-of-range indices, −1 and 4, are ignored, and list order does not matter.
    selection.Select(std::vector<int>{-1, 1, 4, 3}, true);
    EXPECT_EQ(selection.SelectedIndices(true), (std::vector<int>{1, 3}));
    EXPECT_FALSE(selection.IsSelected(-1));
    EXPECT_FALSE(selection.IsSelected(4));
    selection.SelectAll(false);
    EXPECT_FALSE(selection.HasSelection());

    // The x range is half-open: an empty range marks nothing, and 0 to 10 marks x 0 and 5 but not
    // the point at 10.
    selection.SelectRange(5, 5, true);
    EXPECT_FALSE(selection.HasSelection());
    selection.SelectRange(0, 10, true);
    EXPECT_EQ(selection.SelectedIndices(true), (std::vector<int>{0, 1}));
    selection.SelectAll(false);

    // Corners may come in any order; the rectangle includes its lower edges but not its upper
    // ones, so the point at (15, 3) stays out.
    for (auto corners : {std::vector<double>{0, 0, 15, 3}, std::vector<double>{15, 3, 0, 0},
                         std::vector<double>{15, 0, 0, 3}}) {
        selection.SelectRect(corners[0], corners[1], corners[2], corners[3], true);
        EXPECT_EQ(selection.SelectedIndices(true), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(selection.SelectedIndices(false), (std::vector<int>{3}));
        selection.SelectAll(false);
    }
}

TEST(EnvelopeSelection, IndexListHelpers) {
    EXPECT_TRUE(SL::IsAscending({}));
    // Equal neighbours still count as ascending; the union keeps one copy of an index found in
    // both lists.
    EXPECT_TRUE(SL::IsAscending({1, 1, 4}));
    EXPECT_FALSE(SL::IsAscending({3, 2}));
    EXPECT_EQ(SL::UnionOfIndices({1, 3, 5}, {2, 3, 6}), (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(SL::UnionOfIndices({}, {4}), (std::vector<int>{4}));
}

TEST(EnvelopeEditor, CopiesKeepTheAttributes) {
    CEnvelope envelope = MakeEnvelope({{0, 0}, {5, 1}, {10, 2}});
    envelope.SetCurveType(SL::IEnvelope::CCurveType::kSpline);
    envelope[1].selected = true;
    const SL::CEnvelopeEditor editor(&envelope);

    // Copies keep each point's selected flag as well as the envelope's name, curve type and wave
    // format.
    const auto selected = editor.CopyPoints(true);
    EXPECT_EQ(Xs(*selected), (std::vector<double>{5}));
    EXPECT_TRUE((*selected)[0].selected);
    EXPECT_EQ(selected->Name(), "env");
    EXPECT_EQ(selected->CurveType().Value(), SL::IEnvelope::CCurveType::kSpline);
    EXPECT_EQ(selected->WaveFormat().Value(), SL::CWaveFormat::kAmplitudeEnvelope);
    EXPECT_EQ(Xs(*editor.CopyPoints(false)), (std::vector<double>{0, 10}));
    // An index list copies points in envelope order whatever the list order and skips indices that
    // do not exist; a copy with no points still has the name.
    EXPECT_EQ(Xs(*editor.CopyPoints(std::vector<int>{2, 0})), (std::vector<double>{0, 10}));
    const auto none = editor.CopyPoints(std::vector<int>{-1, 3});
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(none->Name(), "env");
}

TEST(EnvelopeEditor, Rescale) {
    CEnvelope envelope = MakeEnvelope({{10, 2}, {20, 4}, {30, 3}});
    const SL::CEnvelopeEditor editor(&envelope);
    // The first and last x, 10 and 30, map onto 0 and 100, so 20 goes to 50; a target of zero
    // width gives null.
    EXPECT_EQ(Xs(*editor.RescaleX(0, 100)), (std::vector<double>{0, 50, 100}));
    EXPECT_EQ(editor.RescaleX(7, 7), nullptr);
    // y maps from its smallest and largest values, 2 and 4, so the last point's 3 goes to 0.5.
    const auto y = editor.RescaleY(0, 1);
    EXPECT_EQ((*y)[0].y, 0.0);
    EXPECT_EQ((*y)[1].y, 1.0);
    EXPECT_EQ((*y)[2].y, 0.5);
    EXPECT_EQ(editor.RescaleY(1, 1), nullptr);
    EXPECT_EQ(Xs(envelope), (std::vector<double>{10, 20, 30})) << "the source is untouched";

    CEnvelope flat = MakeEnvelope({{0, 0.5}, {4, 0.5}});
    // With every y equal there is no span to scale, and the copy equals the source.
    EXPECT_TRUE(SL::CEnvelopeEditor(&flat).RescaleY(0, 1)->IsEqual(&flat));
    // First and last x within one frame: there is no span to scale, so the copy is unchanged
    // rather than filled with infinities.
    CEnvelope narrow = MakeEnvelope({{3.1, 0}, {3.9, 1}});
    const auto unchanged = SL::CEnvelopeEditor(&narrow).RescaleX(0, 100);
    ASSERT_NE(unchanged, nullptr);
    EXPECT_TRUE(unchanged->IsEqual(&narrow));
}

TEST(EnvelopeEditor, Crop) {
    CEnvelope envelope = MakeEnvelope({{0, 0}, {15, 0.375}, {40, 1}});
    const SL::CEnvelopeEditor editor(&envelope);
    // Keeping ends adds interpolated points at the crop edges: 10 on (0, 0)–(15, 0.375) gives
    // 0.25, and 20 on (15, 0.375)–(40, 1) gives 0.375 + 0.2 × 0.625 = 0.5.
    const auto withEnds = editor.Crop(10, 20, true);
    ASSERT_EQ(withEnds->size(), 3u);
    EXPECT_EQ((*withEnds)[0], (SL::CEnvelopePoint{10, 0.25, false}));
    EXPECT_EQ((*withEnds)[1], (SL::CEnvelopePoint{15, 0.375, false}));
    EXPECT_EQ((*withEnds)[2], (SL::CEnvelopePoint{20, 0.5, false}));
    EXPECT_EQ(Xs(*editor.Crop(10, 20, false)), (std::vector<double>{15}));
    // Without ends the range takes its start but not its end, so 0 to 15 keeps only x 0; a
    // reversed range gives an empty envelope.
    EXPECT_EQ(Xs(*editor.Crop(0, 15, false)), (std::vector<double>{0}));
    EXPECT_TRUE(editor.Crop(30, 20, true)->empty());
    EXPECT_EQ(withEnds->Name(), "env");
}

TEST(EnvelopeEditor, SnapToFramesMovesOnlyWhenNoPointIsLost) {
    struct Case {
        std::vector<double> xs;
        std::vector<int> listed;
        bool ok;
        std::vector<double> after;
    };
    // In these cases a move is refused when its new x would land less than one frame from a
    // neighbour: 2.6 would go to 3, close to the unlisted 3.2 in the second case and to 2.4 in the
    // third.
    const Case cases[] = {
        {{1.4, 2.2}, {0}, true, {1, 2.2}},
        {{2.6, 3.2}, {0}, false, {2.6, 3.2}},
        {{2.4, 2.6}, {1}, false, {2.4, 2.6}},
        {{1.0, 2.6}, {1}, true, {1.0, 3}},
        {{0.5, 4.5, 9.0}, {0, 1}, true, {1, 5, 9}},
        {{-0.5, 3.0}, {0, 7, -2}, true, {-1, 3}},
        // Two listed neighbours rounding to one frame would merge: refused, nothing moved.
        {{2.6, 3.4, 8.0}, {0, 1}, false, {2.6, 3.4, 8.0}},
        {{2.6, 3.6, 8.0}, {1, 0, 1}, true, {3, 4, 8}},
        {{1.0, 2.0}, {}, true, {1.0, 2.0}},
    };
    // The list may hold duplicates and indices outside the points, such as 7 and −2, which are
    // skipped; −0.5 rounds away from zero to −1, and an empty list succeeds without moving
    // anything.
    for (const Case& c : cases) {
        CEnvelope envelope;
        for (double x : c.xs)
            envelope.insert({x, x * 10, false});
        SL::CEnvelopeEditor editor(&envelope);
        EXPECT_EQ(editor.SnapToFrames(c.listed), c.ok) << c.xs[0] << ", " << c.xs[1];
        EXPECT_EQ(Xs(envelope), c.after) << c.xs[0] << ", " << c.xs[1];
        EXPECT_EQ(envelope.size(), c.xs.size());
        for (std::size_t i = 0; i < envelope.size(); ++i)
            EXPECT_EQ(envelope[i].y, c.xs[i] * 10) << "points keep their values and order";
    }
}

// Whatever the points and the list, snapping keeps every point, in strictly ascending x, and
// either moves every listed point onto a whole frame or moves nothing.
TEST(EnvelopeEditor, SnapToFramesNeverLosesOrReordersPoints) {
    // A fixed seed makes every round repeatable, and steps of at least 0.05 keep the generated x
    // strictly ascending.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> step(0.05, 2.5);
    std::uniform_int_distribution<int> coin(0, 2);
    for (int round = 0; round < 2000; ++round) {
        CEnvelope envelope;
        double x = -5.0;
        for (int i = 0; i < 8; ++i)
            envelope.insert({x += step(rng), double(i), false});
        std::vector<int> listed;
        // About one index in three is listed, including −1 and 8, which lie outside the eight
        // points.
        for (int i = -1; i <= 8; ++i)
            if (coin(rng) == 0)
                listed.push_back(i);
        const CEnvelope before(envelope);
        const bool ok = SL::CEnvelopeEditor(&envelope).SnapToFrames(listed);
        ASSERT_EQ(envelope.size(), before.size());
        for (std::size_t i = 0; i < envelope.size(); ++i) {
            ASSERT_EQ(envelope[i].y, before[i].y) << "round " << round;
            if (i > 0) {
                ASSERT_LT(envelope[i - 1].x, envelope[i].x) << "round " << round;
            }
            const bool isListed = std::find(listed.begin(), listed.end(), int(i)) != listed.end();
            // On success each listed point sits at std::round of its old x; on refusal every x is
            // unchanged.
            const double expected = ok && isListed ? std::round(before[i].x) : before[i].x;
            ASSERT_EQ(envelope[i].x, expected) << "round " << round;
        }
    }
}

} // namespace
