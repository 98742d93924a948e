/*
 * Tests the scroll geometry helpers apart from any control. A range is written {cL, cU, sL, sU}:
 * the shown part, then the whole range. The helpers cover the knob rectangle in a track, knob
 * position to value, the paging, wheel and button targets, rounded multiply-divide, and the split
 * of a knob into pieces of a bitmap cell.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/gui/OskScrollGeometry.h"

namespace {

using Geometry = COskScrollGeometry;
using Range = Geometry::CRange;

TEST(OskScrollGeometry, KnobSizeAndPlace) {
    // The track runs from y 100 to 300, 200 pixels long, so showing 20 of 100 gives a knob 40
    // long. Its top is 100 + 10 x 160 / 80 = 120.
    const Geometry vertical({0, 100, 20, 300}, false);
    const COskRect knob = vertical.Knob({10, 30, 0, 100});
    EXPECT_EQ(knob.top, 120); // top + MulDivRound(10, 160, 80)
    EXPECT_EQ(knob.bottom - knob.top, 40);
    EXPECT_EQ(knob.left, 0);
    EXPECT_EQ(knob.right, 20);

    struct Case {
        const char* what;
        Range range;
        std::int32_t top, length;
    } const cases[] = {
        {"empty shown part", {5, 5, 0, 100}, 100, 200},
        {"shown part is the whole", {0, 100, 0, 100}, 100, 200},
        {"inconsistent values", {0, -10, 5, 5}, 100, 200},
        {"at least 10 pixels", {0, 1, 0, 1000}, 100, 10},
        {"at the end", {999, 1000, 0, 1000}, 290, 10},
        {"past the end", {2000, 2001, 0, 1000}, 290, 10},
    };
    // A 1-of-1000 knob is raised to 10 pixels. At 999 its top is 100 + 190 = 290, and a cL past
    // the end stays at 290.
    for (const Case& c : cases) {
        const COskRect k = vertical.Knob(c.range);
        EXPECT_EQ(k.top, c.top) << c.what;
        EXPECT_EQ(k.bottom - k.top, c.length) << c.what;
    }

    const Geometry horizontal({10, 0, 110, 16}, true);
    const COskRect h = horizontal.Knob({0, 50, 0, 100});
    EXPECT_EQ(h.left, 10);
    EXPECT_EQ(h.right - h.left, 50);
    EXPECT_EQ(h.top, 0);
}

// The position is where the knob's top goes: (140 - 100) x 80 / 160 = 20. Values clamp to 0..80,
// and with nothing to scroll the result is sL, 3.
TEST(OskScrollGeometry, PointerToValue) {
    const Geometry vertical({0, 100, 20, 300}, false);
    const Range range{10, 30, 0, 100};
    const COskSize knob{20, 40};
    EXPECT_EQ(vertical.PositionToValue(range, knob, 140), 20);
    EXPECT_EQ(vertical.PositionToValue(range, knob, 1000), 80);
    EXPECT_EQ(vertical.PositionToValue(range, knob, -1000), 0);
    EXPECT_EQ(vertical.PositionToValue({0, 0, 3, 100}, knob, 140), 3); // nothing to scroll
}

TEST(OskScrollGeometry, KnobFillingItsTrackDividesByNothing) {
    // 8 pixels of track: the knob is the whole track, so there is no room to move it.
    const Geometry tiny({0, 0, 16, 8}, false);
    const Range range{0, 10, 0, 100};
    const COskRect knob = tiny.Knob(range);
    EXPECT_EQ(knob.top, 0);
    EXPECT_EQ(knob.bottom, 8);
    const COskSize size{16, 8};
    EXPECT_EQ(tiny.PositionToValue(range, size, 5), 0);
    EXPECT_EQ(tiny.KnobPosition(range, size, 50).y, 0);
    // Dividing by zero gives 0. Halves round up, so 1 x 1 / 2 gives 1.
    EXPECT_EQ(Geometry::MulDivRound(5, 5, 0), 0);
    EXPECT_EQ(Geometry::MulDivRound(20, 200, 100), 40);
    EXPECT_EQ(Geometry::MulDivRound(1, 1, 2), 1);
}

// Each page moves by the shown length minus one, 19, and stops at the pointer value 50. Paging up
// from 30 gives 11, or stops at 20. An empty shown part stays put.
TEST(OskScrollGeometry, PagingStopsUnderThePointer) {
    Range range{0, 20, 0, 100};
    std::vector<std::int32_t> steps;
    for (int i = 0; i < 5; ++i) {
        const std::int32_t target = Geometry::PageTarget(range, 1, 50);
        steps.push_back(target);
        range.cU += target - range.cL;
        range.cL = target;
    }
    EXPECT_EQ(steps, (std::vector<std::int32_t>{19, 38, 50, 50, 50}));
    EXPECT_EQ(Geometry::PageTarget({30, 50, 0, 100}, -1, 0), 11);
    EXPECT_EQ(Geometry::PageTarget({30, 50, 0, 100}, -1, 20), 20);
    EXPECT_EQ(Geometry::PageTarget({5, 5, 0, 100}, 1, 90), 5);
}

// Whole thousands of delta are notches and a positive delta moves toward the start: 250 does
// nothing and 99000 clamps to 0. The button adds its delta, clamping 510 to 80, and an empty shown
// part goes to sL.
TEST(OskScrollGeometry, WheelAndButtonSteps) {
    const Range range{10, 30, 0, 100};
    EXPECT_EQ(Geometry::WheelTarget(range, 1000), 9);
    EXPECT_EQ(Geometry::WheelTarget(range, -3000), 13);
    EXPECT_EQ(Geometry::WheelTarget(range, 250), 10);
    EXPECT_EQ(Geometry::WheelTarget(range, 99000), 0);
    EXPECT_EQ(Geometry::WheelTarget({0, 100, 0, 100}, 1000), 0);
    EXPECT_EQ(Geometry::ButtonTarget(range, 5), 15);
    EXPECT_EQ(Geometry::ButtonTarget(range, 500), 80);
    EXPECT_EQ(Geometry::ButtonTarget({7, 7, 3, 100}, 1), 3);
}

// Every piece reads inside the cell and the pieces cover the knob exactly once.
TEST(OskScrollGeometry, KnobPiecesStayInsideTheCell) {
    const COskSize cells[] = {{10, 20}, {1, 1}, {7, 3}};
    const COskSize knobs[] = {{10, 20}, {10, 30}, {10, 50}, {3, 3}, {25, 1}, {1, 60}, {0, 5}};
    for (const COskSize& cell : cells) {
        for (const COskSize& knob : knobs) {
            // A knob with zero width gets an empty cover list, so its case only checks the piece
            // bounds.
            std::vector<int> cover(static_cast<std::size_t>(std::max(0, knob.cx * knob.cy)), 0);
            for (const COskKnobPiece& p : OskComposeKnob(knob, cell)) {
                EXPECT_GE(p.source.x, 0);
                EXPECT_GE(p.source.y, 0);
                EXPECT_LE(p.source.x + p.size.cx, cell.cx);
                EXPECT_LE(p.source.y + p.size.cy, cell.cy);
                for (int y = p.at.y; y < p.at.y + p.size.cy; ++y)
                    for (int x = p.at.x; x < p.at.x + p.size.cx; ++x)
                        ++cover[static_cast<std::size_t>(y * knob.cx + x)];
            }
            for (int c : cover)
                EXPECT_EQ(c, 1) << knob.cx << "x" << knob.cy << " in " << cell.cx << "x" << cell.cy;
        }
    }
    // Up to twice the cell the knob keeps the corner layout: four pieces.
    const std::vector<COskKnobPiece> corners = OskComposeKnob({10, 30}, {10, 20});
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[3].at.y, 15);
    EXPECT_EQ(corners[3].source.y, 5);
}

} // namespace
