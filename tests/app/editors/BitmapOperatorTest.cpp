#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "app/editors/BitmapOperator.h"

namespace {

using namespace qmtest;

// A picture of 40 x 20 (see GuiFixture) cut into `states` cells one above the other.
struct Bitmaps : GuiFixture, ::testing::Test {
    void Make(const std::string& states) {
        COskScriptAttributes attributes{{"name", "skin"}, {"stateCount", states}};
        ASSERT_TRUE(bitmap.ReadAttributes(attributes));
        op.SetBitmap(&bitmap);
        ASSERT_TRUE(op.Acquire());
    }
    // Each copied part as "destination rectangle <- source top-left".
    std::vector<std::string> Parts() const {
        std::vector<std::string> parts;
        for (const DrawRecord& r : draw.records) {
            std::ostringstream line;
            line << r.rect << " <- " << r.points.at(0);
            parts.push_back(line.str());
        }
        return parts;
    }
    ~Bitmaps() override { op.Release(); }

    COskStateBitmap bitmap;
    CBitmapOperator op;
    FakeDrawInfo info;
};

using Lines = std::vector<std::string>;

TEST_F(Bitmaps, HalvesTakeTheCellsCornersWithTheOddColumnAndRowOnTheRightAndBottom) {
    Make("2"); // cells of 40 x 10
    op.DrawByHalves(info, {100, 200, 115, 207}, 1);
    EXPECT_EQ(op.Split(), (CBitmapOperator::CSplit{40, 10, 0, 7, 8, 3, 4, 32, 6, 0, 0}));
    EXPECT_EQ(Parts(), (Lines{"(100,200,107,203) <- (0,10)", "(107,200,115,203) <- (32,10)",
                              "(100,203,107,207) <- (0,16)", "(107,203,115,207) <- (32,16)"}));
}

TEST_F(Bitmaps, StretchedDrawingRepeatsBandsAndRefusesWhatItCannotDraw) {
    Make("2");
    // The cell's own size: the whole cell at once.
    op.DrawStretched(info, {0, 0, 40, 10}, 1);
    EXPECT_EQ(Parts(), (Lines{"(0,0,40,10) <- (0,10)"}));
    // One row taller: top 5 rows and bottom 5 rows by halves, then a middle band of one row that
    // shows the cell's bottom row.
    draw.Clear();
    op.DrawStretched(info, {0, 0, 40, 11}, 0);
    EXPECT_EQ(Parts(), (Lines{"(0,0,20,2) <- (0,0)", "(20,0,40,2) <- (20,0)", "(0,2,20,5) <- (0,7)",
                              "(20,2,40,5) <- (20,7)", "(0,6,20,8) <- (0,0)", "(20,6,40,8) <- (20,0)",
                              "(0,8,20,11) <- (0,7)", "(20,8,40,11) <- (20,7)", "(0,5,20,6) <- (0,9)",
                              "(20,5,40,6) <- (20,9)"}));
    // Wider than the cell, or a state past the count: nothing.
    draw.Clear();
    op.DrawStretched(info, {0, 0, 41, 10}, 0);
    op.DrawStretched(info, {0, 0, 40, 10}, 2);
    op.DrawParts(info, {0, 0}, -1);
    EXPECT_TRUE(draw.records.empty());
}

TEST_F(Bitmaps, OneRowCellsStretchInOneRowBands) {
    Make("20"); // cells of 40 x 1: half a cell is 0 rows
    op.DrawStretched(info, {0, 0, 40, 3}, 0);
    EXPECT_EQ(Parts(), (Lines{"(0,0,20,1) <- (0,0)", "(20,0,40,1) <- (20,0)", "(0,1,20,2) <- (0,0)",
                              "(20,1,40,2) <- (20,0)", "(0,2,20,3) <- (0,0)", "(20,2,40,3) <- (20,0)"}));
}

TEST_F(Bitmaps, EdgeBandsTakeColumnsFromTheEndsOrTheMiddle) {
    Make("2");
    const CBitmapOperator::CSplit before = op.Split();
    op.DrawLeftEdge(info, {0, 0, 6, 10}, 0);
    op.DrawRightEdge(info, {0, 0, 6, 10}, 0);
    op.DrawCentre(info, {0, 0, 6, 10}, 0);
    EXPECT_EQ(Parts(), (Lines{"(0,0,6,5) <- (0,0)", "(0,5,6,10) <- (0,5)", "(0,0,6,5) <- (34,0)",
                              "(0,5,6,10) <- (34,5)", "(0,0,6,5) <- (17,0)", "(0,5,6,10) <- (17,5)"}));
    EXPECT_EQ(op.Split(), before);
}

} // namespace
