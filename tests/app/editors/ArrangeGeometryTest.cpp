/*
 * Checks CArrangeGeometry as pure arithmetic, with no control or model involved. Measures map to
 * 50-pixel cells in blocks 85 high, and each block holds four text rows. A dragged edge snaps to
 * whole measures, and a moved block picks a measure start as its target. The tests also cover the
 * guarded play fraction, the tooltip lines and the clamping of a cell width below one.
 * Arrangement() lays the steps end to end, as a loaded arrangement would.
 */
#include "app/editors/ArrangeGeometry.h"

#include <gtest/gtest.h>

namespace {

// Builds steps that follow one another: lengths {2, 1, 3} give starts 0, 2 and 3, so the
// arrangement totals 6 measures.
CArrange Arrangement(std::initializer_list<std::int32_t> lengths) {
    CArrange arrange;
    std::uint16_t start = 0;
    for (std::int32_t length : lengths) {
        CArrange::CStep step;
        step.start = start;
        step.length = length;
        arrange.Steps().push_back(step);
        start = static_cast<std::uint16_t>(start + length);
    }
    return arrange;
}

TEST(ArrangeGeometry, BlocksAndTextRowsFollowTheMeasures) {
    CArrangeGeometry geometry;
    // Measure 2 for 3 measures runs from 2 × 50 = 100 to 5 × 50 = 250, with the full block height
    // of 85.
    EXPECT_EQ(geometry.BlockRect(2, 3), (COskRect{100, 0, 250, 85}));
    const COskRect block{100, 0, 250, 85};
    EXPECT_EQ(CArrangeGeometry::RowRect(0, block), (COskRect{102, 4, 135, 16}));
    // The last row starts at its separator, 65, and runs to the bottom of the block.
    EXPECT_EQ(CArrangeGeometry::RowRect(3, block), (COskRect{103, 65, 146, 85}));
    // In a block only 20 wide the row still spans 2 to 22, past the block's right edge.
    EXPECT_EQ(CArrangeGeometry::RowRect(1, {0, 0, 20, 85}), (COskRect{2, 24, 22, 36})); // narrow block
    EXPECT_EQ(CArrangeGeometry::RowAt(block, {110, 30}), 1);
    // A y of 20 lies in the gap between rows, and the answer is 4, one past the last row index.
    EXPECT_EQ(CArrangeGeometry::RowAt(block, {110, 20}), 4); // between rows
    // A header row takes the same vertical band as a block row (row 2 spans 44 to 56), placed at x
    // 0.
    EXPECT_EQ(CArrangeGeometry::HeaderRowRect(2, 60), (COskRect{2, 44, 35, 56}));
    const std::int32_t separators[] = {0, 20, 40, 65};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(CArrangeGeometry::SeparatorY(row), separators[row]);
}

TEST(ArrangeGeometry, ADraggedEdgeSnapsToTheNearestMeasureHalvesAway) {
    CArrangeGeometry geometry;
    CArrange::CStep step;
    step.start = 0;
    step.length = 1;
    // 125 pixels is 2.5 cells and rounds up to 3 measures, a delta of 2 from length 1. 124 rounds
    // to 2 measures, 60 to 1 and 1 to 0.
    EXPECT_EQ(geometry.ResizeDelta(125, step), 2); // 2.5 cells: 3 measures
    EXPECT_EQ(geometry.ResizeDelta(124, step), 1);
    EXPECT_EQ(geometry.ResizeDelta(60, step), 0);  // same length: no change
    EXPECT_EQ(geometry.ResizeDelta(1, step), -1);
}

// The target is the measure the moved step goes before, the total length to append, or -1 for no
// move.
TEST(ArrangeGeometry, AMovedBlockGoesBeforeTheStepUnderThePointerOrToTheEnd) {
    // Steps at 0 (2 measures), 2 (1), 3 (3); total 6.
    const CArrange arrange = Arrangement({2, 1, 3});
    CArrangeGeometry geometry;
    const CArrange::CStep* first = &arrange.Steps()[0];
    const CArrange::CStep* last = &arrange.Steps()[2];
    struct Case { const CArrange::CStep* step; std::int32_t x, target; };
    const Case cases[] = {
        {first, 160, 3},   // over the third step
        {first, 120, -1},  // measure 2 is the moved step's own end
        {first, 10, -1},   // its own start
        {first, 220, -1},  // measures 4 and 5 start no step and lie inside the arrangement
        {first, 320, 6},   // beyond the last step: to the end
        {last, 10, 0},
        {last, 60, 2},     // measure 1 starts no step: measure 2 is tried
        {last, 180, -1},   // its own start
    };
    for (const Case& c : cases)
        EXPECT_EQ(geometry.MoveTarget(arrange, *c.step, c.x), c.target) << c.step->start << " to x " << c.x;
}

// A zero in measures, length or perMeasure gives -1 with no division. Other results are limited to
// 0..1.
TEST(ArrangeGeometry, PlayFractionIsGuardedAndLimited) {
    struct Case { std::int64_t offset, measures, length, perMeasure; double fraction; };
    const Case cases[] = {
        {384, 2, 2, 384, 0.5},
        {0, 1, 4, 384, 0.0},
        {384 * 9, 1, 2, 384, 1.0}, // past the block: limited
        {-5, 1, 1, 384, 0.0},
        {10, 1, 0, 384, -1.0},     // a step of length 0
        {10, 0, 1, 384, -1.0},     // a pattern of no measures
        {10, 1, 1, 0, -1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CArrangeGeometry::PlayFraction(c.offset, c.measures, c.length, c.perMeasure), c.fraction)
            << c.offset << " " << c.measures << " " << c.length;
}

// Tip lines number the step from 1 and show its measures 1-based: start 4 with length 4 reads
// "measure 5 - 8". A one-measure step shows only its first measure.
TEST(ArrangeGeometry, TipLinesNameTheStepAndItsMeasures) {
    CArrange::CStep step;
    step.start = 4;
    step.length = 4;
    EXPECT_EQ(CArrangeGeometry::TipLines(2, step, "P001", "120.0", "4/4"),
              (std::vector<std::string>{"[3] measure 5 - 8", "pattern : P001", "tempo   : 120.0", "time sig: 4/4"}));
    step.length = 1;
    EXPECT_EQ(CArrangeGeometry::TipLines(0, step, "S002", "90.0", "3/4")[0], "[1] measure 5");
}

TEST(ArrangeGeometry, CellWidthBelowOneCountsAsOneAndSlidesGrowWithTheLevel) {
    CArrangeGeometry geometry;
    EXPECT_EQ(geometry.Slide(30, true), -3);
    EXPECT_EQ(geometry.Slide(100, false), 12);
    // A cell width of 0 is stored as 1, so every pixel then counts as a whole measure in resizing
    // and moving.
    geometry.SetCellWidth(0);
    EXPECT_EQ(geometry.CellWidth(), 1);
    CArrange::CStep step;
    EXPECT_EQ(geometry.ResizeDelta(3, step), 2);
    EXPECT_EQ(geometry.MoveTarget(Arrangement({1, 1}), step, 1), -1);
}

} // namespace
