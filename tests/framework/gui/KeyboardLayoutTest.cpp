#include <gtest/gtest.h>

#include "framework/gui/OskKeyboardLayout.h"

namespace {

using Layout = COskKeyboardLayout;

// White keys: lower parts 12 x 20; upper parts C 8, D 4, E 8, F 8, G 4, A 4, B 8 wide, 40 high.
// Black keys 8 x 40. One octave is 84 pixels; pressed shapes lie 100 pixels lower in the atlas.
// Special end keys (upper widths `low` and `high`, 0 for none) reach the lower part's outer edge, so
// that any white note can end the range; without them a range starts on C or F and ends on E or B.
Layout::CShapeMap Shapes(bool withPressed = true, std::int32_t low = 0, std::int32_t high = 0) {
    Layout::CShapeMap shapes;
    const std::int32_t widths[8] = {8, 4, 8, 8, 4, 4, 8, 8};
    std::int32_t x = 0;
    for (std::int32_t k = 0; k < 8; ++k) {
        const COskRect lower = k < 7 ? COskRect{200, 0, 212, 20} : COskRect{};
        shapes[k] = {{x, 0, x + widths[k], 40}, lower};
        if (withPressed)
            shapes[k + 10] = {{x, 100, x + widths[k], 140},
                              k < 7 ? COskRect{200, 100, 212, 120} : COskRect{}};
        x += widths[k];
    }
    for (std::int32_t k : {8, 18}) {
        if (low)
            shapes[k] = {{300, 0, 300 + low, 40}, {300, 40, 312, 60}};
    }
    for (std::int32_t k : {9, 19}) {
        if (high)
            shapes[k] = {{400, 0, 400 + high, 40}, {400, 40, 412, 60}};
    }
    return shapes;
}

Layout Built(std::int32_t lowest, std::int32_t highest, const Layout::CShapeMap& shapes = Shapes()) {
    Layout layout;
    EXPECT_TRUE(layout.SetPhysicalKeyRange(lowest, highest));
    EXPECT_TRUE(layout.BuildShapeTable(shapes));
    EXPECT_TRUE(layout.BuildLayout());
    return layout;
}

COskPoint Centre(const COskRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(OskKeyboardLayout, EveryKeyOfTheRangeIsFoundUnderItsRectangles) {
    struct Range {
        int lowest, highest, low, high;
    } const ranges[] = {{0, 127, 8, 8}, {36, 96, 8, 12}, {40, 100, 12, 8}, {60, 60, 8, 12},
                        {48, 59, 0, 0}, {53, 64, 0, 0},  {41, 71, 0, 0}};
    for (const auto& [lowest, highest, low, high] : ranges) {
        const Layout layout = Built(lowest, highest, Shapes(true, low, high));
        const COskSize size = layout.KeyboardSize();
        const COskRect rect{10, 20, 10 + size.cx, 20 + size.cy};
        for (int note = lowest; note <= highest; ++note) {
            const Layout::CKeyRects keys = layout.KeyRects(note, {rect.left, rect.top});
            EXPECT_EQ(layout.HitTest(Centre(keys.upper), rect), note)
                << lowest << ".." << highest << " " << note;
            EXPECT_EQ(layout.HitTest({keys.upper.right - 1, keys.upper.top}, rect), note) << note;
            if (Layout::IsWhiteKey(note)) {
                EXPECT_EQ(layout.HitTest(Centre(keys.lower), rect), note) << note;
            }
        }
    }
}

TEST(OskKeyboardLayout, SizeAndClampedPoints) {
    const Layout layout = Built(36, 96, Shapes(true, 8, 12));
    EXPECT_EQ(layout.OctaveWidth(), 84);
    EXPECT_EQ(layout.KeyboardSize().cx, 5 * 84 + 12);
    EXPECT_EQ(layout.KeyboardSize().cy, 60);
    const COskRect rect{0, 0, 432, 60};
    EXPECT_EQ(layout.HitTest({-50, 50}, rect), 36); // clamped into the rectangle
    EXPECT_EQ(layout.HitTest({999, 999}, rect), 96);
    const Layout::CKeyRects top = layout.KeyRects(47, {0, 0}); // B of the first octave
    EXPECT_EQ(top.lower.left, 72);
    EXPECT_EQ(layout.HitTest({top.upper.right - 1, 5}, rect), 47);
}

TEST(OskKeyboardLayout, ShapeIndicesAndSpecialKeys) {
    const Layout layout = Built(36, 96, Shapes(true, 8, 12));
    EXPECT_EQ(layout.KeyShapeIndex(36, false, false), 8);
    EXPECT_EQ(layout.KeyShapeIndex(96, true, false), 19);
    EXPECT_EQ(layout.KeyShapeIndex(36, false, true), 0);
    EXPECT_EQ(layout.KeyShapeIndex(61, true, false), 17);
    EXPECT_EQ(layout.KeyShapeIndex(71, false, false), 6);
    EXPECT_EQ(layout.KeyShapeIndex(-1, false, true), -1);
    EXPECT_EQ(layout.SourceRects(36, false).upper.left, 300);
    // Without special shapes the end keys use their letter's shape.
    const Layout plain = Built(48, 59, Shapes());
    EXPECT_EQ(plain.SourceRects(48, true).upper.top, 100);
    EXPECT_EQ(plain.SourceRects(48, false).upper.right, 8);
    EXPECT_EQ(plain.SourceRects(59, false).upper.left, 36); // the B shape in the atlas
    // An ordinary C cannot end the range: its upper part does not reach its lower part's edge.
    Layout cEnd;
    ASSERT_TRUE(cEnd.SetPhysicalKeyRange(48, 60));
    ASSERT_TRUE(cEnd.BuildShapeTable(Shapes()));
    EXPECT_FALSE(cEnd.BuildLayout());
}

TEST(OskKeyboardLayout, MismatchedShapesAreRefused) {
    Layout layout;
    ASSERT_TRUE(layout.SetPhysicalKeyRange(36, 96));
    Layout::CShapeMap onlyNormalLowest = Shapes(true, 8, 12);
    onlyNormalLowest.erase(18);
    EXPECT_FALSE(layout.BuildShapeTable(onlyNormalLowest));

    Layout::CShapeMap pressedWider = Shapes(true, 8, 12);
    pressedWider[13].upper.right += 1;
    EXPECT_FALSE(layout.BuildShapeTable(pressedWider));

    EXPECT_FALSE(layout.BuildShapeTable(Shapes(false, 8, 12)));

    // An E upper part one pixel wider breaks the meeting of both rows at E-F.
    Layout::CShapeMap wideE = Shapes(true, 8, 12);
    wideE[2].upper.right += 1;
    wideE[12].upper.right += 1; // its pressed form alike
    EXPECT_TRUE(layout.BuildShapeTable(wideE));
    EXPECT_FALSE(layout.BuildLayout());

    EXPECT_FALSE(layout.SetPhysicalKeyRange(0, 129));
    EXPECT_FALSE(layout.SetPhysicalKeyRange(-1, 10));
    EXPECT_FALSE(layout.SetPhysicalKeyRange(10, 9));
    EXPECT_TRUE(layout.SetPhysicalKeyRange(0, 128));
    EXPECT_EQ(layout.EndNote(), 129);
}

TEST(OskKeyboardLayout, RectangleAttributes) {
    const Layout::CShapeAttribute* ivory = Layout::FindShapeAttribute("ivoryKeyDownsideRectanglePressed");
    ASSERT_NE(ivory, nullptr);
    EXPECT_EQ(ivory->firstShape, 10);
    EXPECT_EQ(ivory->lastShape, 16);
    EXPECT_TRUE(ivory->lower);
    EXPECT_EQ(Layout::FindShapeAttribute("ebonyKeyRectangle")->firstShape, 7);
    EXPECT_EQ(Layout::FindShapeAttribute("ckeyUpsideRectangle"), nullptr);
}

} // namespace
