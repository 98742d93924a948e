/*
 * Checks the grid's pure geometry without any editor. It covers the note of each row, the mapping
 * from points to events and cells, sizes below one counted as one, the content extent, velocity to
 * picture state, ruler labels, beat and measure lengths, and which measures count as visible.
 */
#include "app/editors/PatternGrid.h"

#include <gtest/gtest.h>

namespace {

// In 4/4 a measure is 384 ticks, so the default length is one measure.
CPatternGrid Grid(std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t ticksPerColumn, std::int32_t length = 384) {
    CPatternGrid grid;
    grid.SetCellWidth(cellWidth);
    grid.SetCellHeight(cellHeight);
    grid.SetTicksPerColumn(ticksPerColumn);
    grid.SetTimeSignature(4, 4);
    grid.SetLength(length);
    return grid;
}

TEST(PatternGrid, RowsStandForTheTwelveDrumNotesTopToBottom) {
    const std::uint8_t notes[] = {41, 45, 48, 50, 56, 31, 51, 49, 46, 42, 38, 36};
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(CPatternGrid::NoteOfRow(row), notes[row]);
        EXPECT_EQ(CPatternGrid::RowOfNote(notes[row]), row);
    }
    EXPECT_STREQ(CPatternGrid::RowName(4), "COWBELL");
    EXPECT_STREQ(CPatternGrid::RowName(11), "KICK");
    EXPECT_EQ(CPatternGrid::RowOfNote(60), -1);
    EXPECT_EQ(CPatternGrid::NoteOfRow(12), 0);
}

TEST(PatternGrid, APointInAColumnGivesTheColumnStartAndItsRow) {
    // 48 ticks per column, 20 pixels wide: x 35 lies in column 1 (ticks 48 to 95).
    const CPatternGrid grid = Grid(20, 18, 48);
    CPattern::CEvent event;
    // y 183 lies in row 10 (pixels 180 to 197), whose note is 38.
    ASSERT_TRUE(grid.PointToEvent({35, 18 * 10 + 3}, 90, 10, event));
    EXPECT_EQ(event.tick, 84u); // 35 * 48 / 20, the tick under the pointer
    EXPECT_EQ(event.note, 38);
    EXPECT_EQ(event.velocity, 90);
    const COskRect cell = grid.EventToCellRect(event, true);
    EXPECT_EQ(cell, (COskRect{20, 180, 40, 198}));
    // The inner rect is the cell inset by 2 pixels at the sides and 1 at the top and bottom.
    EXPECT_EQ(grid.EventToCellRect(event, false), (COskRect{22, 181, 38, 197}));
    // The inserted event's tick is the column start: the cell's left edge mapped back.
    EXPECT_EQ(grid.TickAt(cell.left), 48);
    EXPECT_EQ(grid.CellAt({39, 180}), cell);
}

TEST(PatternGrid, PointsOutsideTheRowsHaveNoEventAndUnknownNotesNoCell) {
    const CPatternGrid grid = Grid(20, 18, 24);
    CPattern::CEvent event;
    EXPECT_FALSE(grid.PointToEvent({10, 12 * 18}, 100, 10, event));
    EXPECT_FALSE(grid.PointToEvent({10, -1}, 100, 10, event));
    EXPECT_FALSE(grid.PointToEvent({-5, 10}, 100, 10, event));
    EXPECT_TRUE(CPatternGrid::IsEmpty(grid.CellAt({10, 300})));
    EXPECT_TRUE(CPatternGrid::IsEmpty(grid.EventToCellRect({0, 10, 60, 100}, true)));
}

TEST(PatternGrid, ValuesBelowOneCountAsOneSoNothingDividesByZero) {
    // Each value is below one and is stored as one.
    CPatternGrid grid = Grid(0, -3, 0);
    EXPECT_EQ(grid.CellWidth(), 1);
    EXPECT_EQ(grid.CellHeight(), 1);
    EXPECT_EQ(grid.TicksPerColumn(), 1);
    CPattern::CEvent event;
    // At one pixel per tick, x 7 gives tick 7.
    EXPECT_TRUE(grid.PointToEvent({7, 3}, 100, 10, event));
    EXPECT_EQ(event.tick, 7u);
    // 384 columns of one tick at one pixel wide, and 12 rows of one pixel high.
    EXPECT_EQ(grid.ContentExtent(), (COskSize{384, 12}));
    grid.SetTimeSignature(0, 0);
    EXPECT_GE(grid.TicksPerMeasure(), 1);
    std::int32_t first = 0, end = 0;
    // Only has to return without dividing by zero; the results are not checked.
    grid.VisibleMeasures(0, 100, first, end);
}

TEST(PatternGrid, ContentExtentCoversTheWholeColumnsOfThePattern) {
    struct Case { std::int32_t length, ticksPerColumn, width; };
    // For example, 384 ticks over 24 per column is 16 columns of 20 pixels, 320 wide. A partial
    // column counts whole. The height is always 12 rows of 18, 216.
    const Case cases[] = {
        {384, 24, 320},  // 16 columns of 20
        {384, 96, 80},   // 4 columns
        {10, 24, 20},    // shorter than a column: still one column
        {0, 24, 0},
        {-1, 24, 0},     // no pattern
    };
    for (const Case& c : cases) {
        const CPatternGrid grid = Grid(20, 18, c.ticksPerColumn, c.length);
        EXPECT_EQ(grid.ContentExtent(), (COskSize{c.width, 216})) << c.length << " / " << c.ticksPerColumn;
    }
}

TEST(PatternGrid, VelocityStatesKeepTheLastStateForOverlaps) {
    struct Case { int states, velocity, state; };
    // With 9 states the top velocity gives state 7, so state 8 is never given for a velocity here.
    const Case cases[] = {
        {9, 127, 7}, {9, 1, 0}, {9, 0, 0}, {9, 64, 4},
        {9, 255, 7},   // card bytes above 127 stay in range
        {2, 127, 0}, {1, 127, 0}, {0, 100, 0}, // too few states never give a negative state
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPatternGrid::StateForVelocity(c.states, c.velocity), c.state) << c.states << " " << c.velocity;
}

std::vector<std::string> Labels(const CPatternGrid& grid, std::int32_t first, std::int32_t last) {
    std::vector<std::string> labels;
    for (const auto& mark : grid.RulerMarks(first, last))
        if (!mark.label.empty())
            labels.push_back(mark.label);
    return labels;
}

TEST(PatternGrid, RulerLabelsFollowTheResolution) {
    using L = std::vector<std::string>;
    EXPECT_EQ(Labels(Grid(20, 18, 24), 0, 384), (L{"1:1", "1:2", "1:3", "1:4", "2:1", "2:2", "2:3", "2:4"}));
    // At 12 ticks per column each beat is also labelled at its midpoint, tick 48.
    EXPECT_EQ(Labels(Grid(20, 18, 12), 0, 0),
              (L{"1:1:0", "1:1:48", "1:2:0", "1:2:48", "1:3:0", "1:3:48", "1:4:0", "1:4:48"}));
    EXPECT_EQ(Labels(Grid(20, 18, 96), 0, 384 * 2), (L{"1", "2", "3"}));

    const auto marks = Grid(20, 18, 12).RulerMarks(0, 0);
    ASSERT_EQ(marks.size(), 8u);
    EXPECT_EQ(marks[0].height, 8);
    EXPECT_EQ(marks[1].height, 2);
    EXPECT_EQ(marks[2].height, 5);
    // Beat 2 starts at tick 96, which is 96 / 12 = 8 columns of 20 pixels, x 160.
    EXPECT_EQ(marks[2].x, 96 * 20 / 12);
    for (const auto& mark : Grid(20, 18, 96).RulerMarks(0, 384))
        EXPECT_EQ(mark.height, 8); // no beat marks at 96 ticks per column
}

TEST(PatternGrid, ThreeEightGivesBeatsOf48AndMeasuresOf144) {
    CPatternGrid grid = Grid(20, 18, 24);
    // An eighth-note beat is half of the 96-tick quarter, and three of them make 144.
    grid.SetTimeSignature(3, 8);
    EXPECT_EQ(grid.TicksPerBeat(), 48);
    EXPECT_EQ(grid.TicksPerMeasure(), 144);
}

TEST(PatternGrid, VisibleMeasuresSkipMeasuresShowingLessThanAnEighth) {
    // 4/4, 24 ticks per column, 20 pixels: a measure is 320 pixels wide, an eighth 40.
    const CPatternGrid grid = Grid(20, 18, 24, 384 * 8);
    struct Case { std::int32_t left, right, first, end; };
    // Measure n starts at pixel 320 × (n − 1) and tick 384 × (n − 1). In the last case, 2300 lies
    // 60 pixels into measure 8, so it starts at tick 2688 and the pattern's 3072 ticks end the
    // range.
    const Case cases[] = {
        {0, 320, 0, 384},
        {300, 700, 384, 1152},     // 20 pixels of measure 1 visible: skipped; 60 of measure 3: kept
        {250, 700, 0, 1152},       // 70 pixels of measure 1 visible: kept
        {330, 340, 0, 384},        // a sliver at the start of measure 2: one measure still named
        {2300, 2600, 2688, 384 * 8}, // the end is limited to the pattern
    };
    for (const Case& c : cases) {
        std::int32_t first = -1, end = -1;
        grid.VisibleMeasures(c.left, c.right, first, end);
        EXPECT_EQ(first, c.first) << c.left << ".." << c.right;
        EXPECT_EQ(end, c.end) << c.left << ".." << c.right;
    }
}

} // namespace
