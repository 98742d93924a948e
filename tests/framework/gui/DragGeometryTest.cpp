/*
 * The pure geometry behind knobs and sliders is checked here. Knob angles run clockwise from
 * straight down around the rectangle's centre, an angle maps to an index within a start–end sweep,
 * and an index maps to a bitmap state. Slider geometry places the knob along its free travel and
 * turns a pointer position back into an index.
 */
#include <gtest/gtest.h>

#include "framework/gui/OskDragGeometry.h"

namespace {

TEST(OskKnobGeometry, AnglesAndIndexes) {
    const COskRect rect{0, 0, 41, 41}; // centre 20, 20
    struct Case {
        COskPoint point;
        std::int32_t angle;
    } const angles[] = {{{20, 40}, 0},   {{0, 20}, 90}, {{20, 0}, 180},  {{40, 20}, 270},
                        {{20, 20}, 270}, {{0, 40}, 45}, {{40, 40}, 315}, {{19, 40}, 2}};
    // The centre itself gives 270. A point one pixel left of straight down, about 2.9 degrees,
    // gives 2, so fractions are dropped.
    for (const Case& c : angles)
        EXPECT_EQ(COskKnobGeometry::PointToAngle(c.point, rect), c.angle) << c.point.x << "," << c.point.y;

    struct IndexCase {
        std::int32_t angle, index;
    } const indexes[] = {{180, 5}, {30, 0}, {10, 0}, {330, 10}, {359, 10}, {45, 1}, {-1, 7}};
    // The sweep 30..330 spreads 11 indexes 30 degrees apart, so 180 gives 5. Angles outside the
    // sweep clamp to 0 or 10, and -1 returns the last argument, 7, unchanged.
    for (const IndexCase& c : indexes)
        EXPECT_EQ(COskKnobGeometry::AngleToIndex(c.angle, 30, 330, 11, 7), c.index) << c.angle;
    // An empty sweep also returns the passed-in 7, and a count of 1 gives 0.
    EXPECT_EQ(COskKnobGeometry::AngleToIndex(100, 30, 30, 11, 7), 7);
    EXPECT_EQ(COskKnobGeometry::AngleToIndex(100, 30, 330, 1, 0), 0);

    // A 2-state bitmap over 128 values.
    EXPECT_EQ(COskKnobGeometry::IndexToState(63, 128, 2), 0);
    // The expectations fit a rounded index × (states − 1) / (count − 1). For example, 64 / 127 ≈
    // 0.504 gives 1 while 63 gives 0, and 5 × 100 / 10 = 50. Indexes past the end clamp, and a
    // count of 1 gives 0.
    EXPECT_EQ(COskKnobGeometry::IndexToState(64, 128, 2), 1);
    EXPECT_EQ(COskKnobGeometry::IndexToState(127, 128, 2), 1);
    EXPECT_EQ(COskKnobGeometry::IndexToState(5, 11, 101), 50);
    EXPECT_EQ(COskKnobGeometry::IndexToState(99, 11, 101), 100);
    EXPECT_EQ(COskKnobGeometry::IndexToState(3, 1, 4), 0);
}

TEST(OskSliderGeometry, KnobPositions) {
    const COskSliderGeometry horizontal({0, 0, 100, 20}, true, {10, 8}, 11);
    // The knob travels 100 − 10 = 90 pixels in 10 steps, so index 5 sits at 45. It is centred
    // across the height at (20 − 8) / 2 = 6, and indexes past 10 clamp to 90.
    EXPECT_EQ(horizontal.KnobPosition(5).x, 45);
    EXPECT_EQ(horizontal.KnobPosition(5).y, 6);
    EXPECT_EQ(horizontal.KnobPosition(0).x, 0);
    EXPECT_EQ(horizontal.KnobPosition(10).x, 90);
    EXPECT_EQ(horizontal.KnobPosition(99).x, 90);
    const COskSliderGeometry vertical({0, 0, 20, 100}, false, {8, 10}, 11);
    // Vertical sliders count upward: index 0 sits at the bottom of the 90-pixel travel.
    EXPECT_EQ(vertical.KnobPosition(0).y, 90);
    EXPECT_EQ(vertical.KnobPosition(10).y, 0);
    EXPECT_EQ(vertical.KnobPosition(0).x, 6);
}

TEST(OskSliderGeometry, PointerToIndex) {
    const COskSliderGeometry slider({0, 0, 100, 20}, true, {10, 8}, 11);
    // The second argument, 5, is taken off the pointer first. 50 − 5 = 45 at 9 pixels per step
    // gives 5, and 77 − 5 = 72 gives 8.
    EXPECT_EQ(slider.PositionToIndex({50, 10}, 5, 0, 1), 5); // a press centred under the pointer
    EXPECT_EQ(slider.PositionToIndex({-50, 10}, 5, 0, 1), 0);
    EXPECT_EQ(slider.PositionToIndex({500, 10}, 5, 0, 1), 10);
    // 30 pixels beyond one thickness from the centre line: the track is 60 pixels longer.
    EXPECT_EQ(slider.PositionToIndex({77, 10 + 20 + 30}, 5, 0, 1), 7);
    // Against the line above, the same x gives 8 on the centre line and only 7 when the pointer is
    // far off it.
    EXPECT_EQ(slider.PositionToIndex({77, 10}, 5, 0, 1), 8);
    // Resolution 4 keeps the current index's remainder.
    for (std::int32_t x : {0, 20, 45, 60, 90})
        EXPECT_EQ(slider.PositionToIndex({x, 10}, 0, 5, 4) % 4, 1) << x;
    const COskSliderGeometry vertical({0, 0, 20, 100}, false, {8, 10}, 11);
    // With 0 as the second argument, y 0 is index 10 and y 5 gives 9, counted up from the bottom
    // at 90.
    EXPECT_EQ(vertical.PositionToIndex({10, 0}, 0, 3, 1), 10);
    EXPECT_EQ(vertical.PositionToIndex({10, 5}, 0, 3, 1), 9);
    EXPECT_EQ(vertical.PositionToIndex({10, 95}, 5, 3, 1), 0);
    // A slider no wider than its knob has no travel and returns the current index, 3.
    EXPECT_EQ(COskSliderGeometry({0, 0, 10, 20}, true, {10, 8}, 11).PositionToIndex({5, 5}, 0, 3, 1), 3);
}

} // namespace
