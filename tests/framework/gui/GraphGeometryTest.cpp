/*
 * The free geometry functions behind the graph controls are tested directly: bar length and its
 * two bitmap pieces, the three-point bias polyline, the seven-point envelope polyline and the five
 * fade-range bands. They take plain rectangles and numbers, so edge cases such as clamping, empty
 * spans and steep slopes can be traced without a script.
 */
#include <gtest/gtest.h>

#include "framework/gui/OskGraphGeometry.h"

namespace {

TEST(OskGraphGeometry, BarLength) {
    struct Case {
        std::int32_t full, level, width, length;
    } const cases[] = {
        {0, 50, 100, 0},   {100, 100, 80, 80}, {100, 500, 80, 80}, {100, 50, 80, 40},
        {100, -30, 80, 0}, {3, 1, 80, 26},     {-5, 7, 80, 80},    {2147483647, 2147483647, 1000, 1000},
    };
    // The length is width × level / full, clamped to 0..width, so 1 of 3 over 80 gives 26. Full 0
    // gives 0 and a negative full gives the whole width. 2147483647 for both still gives 1000, so
    // the product does not overflow.
    for (const Case& c : cases)
        EXPECT_EQ(OskBarLength(c.full, c.level, c.width), c.length) << c.full << " " << c.level;
    // A length of 7 splits into two pieces of 3, dropping the odd pixel. The second piece starts
    // at 10 + 3 = 13 and copies from 200 − 3 = 197, the end of the 200-wide bitmap.
    const auto pieces = OskBarPieces({10, 20, 110, 28}, 7, {200, 8});
    EXPECT_EQ(pieces[0].size.cx, 3);
    EXPECT_EQ(pieces[1].at.x, 13);
    EXPECT_EQ(pieces[1].size.cx, 3);
    EXPECT_EQ(pieces[1].source.x, 197);
}

TEST(OskGraphGeometry, BiasCorner) {
    const COskRect rect{0, 0, 103, 53};
    // The fields read as level, level count, position, position count and direction. Position 0 of
    // 5 puts the corner on the left inner column, 1, and position 4 puts it on the right, 101.
    EXPECT_EQ(OskBiasPolyline(rect, {0, 2, 0, 5, 2})[1].x, 1);
    EXPECT_EQ(OskBiasPolyline(rect, {0, 2, 4, 5, 2})[1].x, 101);
    // The middle level of an odd count is flat through the corner, in every direction.
    for (std::int32_t direction = 0; direction < 4; ++direction) {
        for (const COskPoint& p : OskBiasPolyline(rect, {2, 5, 3, 7, direction}))
            EXPECT_EQ(p.y, 26) << direction;
    }
}

TEST(OskGraphGeometry, BiasSteepSlopesAreCutAtTheEdges) {
    // Hundredths: L 100, R 1100, T 100, B 10100; the top level climbs 10 rows per column.
    const COskRect rect{0, 0, 13, 103};
    const auto right = OskBiasPolyline(rect, {1, 2, 0, 2, 1});
    EXPECT_EQ(right[0].x, 1);
    // The line starts half-way up the 100-row inner height, at 51, and climbs 10 rows per column.
    // It reaches the top row, 1, after 5 columns, at x 6, so the end is cut there rather than at
    // the right edge.
    EXPECT_EQ(right[0].y, 51);
    EXPECT_EQ(right[2].x, 6); // cut at the top row, half-way
    EXPECT_EQ(right[2].y, 1);
    const auto both = OskBiasPolyline(rect, {0, 2, 1, 3, 2}); // level 0 falls both ways
    EXPECT_EQ(both[0].y, 101);
    EXPECT_EQ(both[2].y, 101);
    EXPECT_EQ(both[0].x, 1);
    EXPECT_EQ(both[2].x, 11);
    // Direction 3 runs from the bottom row at the left end to the top row at the right end.
    const auto straight = OskBiasPolyline(rect, {1, 2, 1, 3, 3});
    EXPECT_EQ(straight[0].y, 101);
    EXPECT_EQ(straight[2].y, 1);
    // With 0 as the second argument, the end point keeps the start's y of 500.
    EXPECT_EQ(OskBiasSlopeEndPoint({500, 500}, 0, 100, 100, 900).y, 500);
}

TEST(OskGraphGeometry, BiasWithoutSpanGivesNoCurve) {
    // Widths 0 to 3 give no polyline while 4 gives three points, and a level count of 1 also gives
    // none.
    for (std::int32_t width : {0, 1, 2, 3})
        EXPECT_TRUE(OskBiasPolyline({0, 0, width, 50}, {1, 2, 1, 2, 2}).empty()) << width;
    EXPECT_EQ(OskBiasPolyline({0, 0, 4, 50}, {1, 2, 1, 2, 2}).size(), 3u);
    EXPECT_TRUE(OskBiasPolyline({0, 0, 50, 50}, {1, 1, 1, 2, 2}).empty());
}

TEST(OskGraphGeometry, Envelope) {
    const COskRect rect{10, 10, 112, 62}; // inner width 100, inner height 50
    COskEnvelopeParameter p[9];
    // Slots 1 to 3 (L1–L3) get 5 of 10. L0, L4 and the times T1–T4 in slots 5 to 8 stay zero.
    for (int i = 1; i <= 3; ++i)
        p[i] = {5, 10};
    const auto flat = OskEnvelopePolyline(rect, p);
    EXPECT_EQ(flat[0].x, 11);
    EXPECT_EQ(flat[0].y, 60);
    for (int i : {1, 2, 3})
        EXPECT_EQ(flat[i].x, 11) << i;
    EXPECT_EQ(flat[4].x, 11 + 102 / 5);
    // The level is 62 − 5 × 50 / 10 − 2 = 35: the bottom edge, less the value's share of the
    // 50-row height, less the 2-pixel inset.
    EXPECT_EQ(flat[3].y, 62 - 25 - 2);
    EXPECT_EQ(flat[5].x, flat[4].x);
    EXPECT_EQ(flat[5].y, 60);
    EXPECT_EQ(flat[6].x, 110);
    EXPECT_EQ(flat[6].y, 60);
    p[5] = {9, 10};
    p[8] = {10, 10};
    p[4] = {10, 10};
    const auto timed = OskEnvelopePolyline(rect, p);
    // T1 of 9 on 10 steps gives 9 × 100 / 10 / 5 = 18 columns from x 11.
    EXPECT_EQ(timed[1].x, 11 + 9 * 100 / 10 / 5);
    // T4 of 10 spans 20 columns, and a full L4 lifts the end point to y 62 − 50 − 2 = 10.
    EXPECT_EQ(timed[5].x - timed[4].x, 20);
    EXPECT_EQ(timed[6].y, 62 - 50 - 2);
}

TEST(OskGraphGeometry, FadeRangeBands) {
    using B = COskFadeBand;
    const COskRect rect{0, 0, 128, 10};
    struct Case {
        const char* what;
        std::int32_t rL, rU, fL, fU;
        std::vector<std::int32_t> edges; // left of each band, then the right of the last
    } const cases[] = {
        {"fades both sides", 40, 80, 10, 20, {0, 30, 39, 80, 100, 128}},
        {"no lower fade", 40, 80, 0, 0, {0, 40, 39, 80, 80, 128}},
        {"range at the start", 0, 10, 5, 500, {0, 0, 0, 10, 128, 128}},
    };
    // The display range 0..128 over 128 pixels makes values equal pixels. With range 40..80 and
    // fades of 10 and 20, the lower fade starts at 30 and the upper one ends at 100, while the
    // range band's left edge is 39. In the last case, fades of 5 and 500 clamp to 0 and 128.
    for (const Case& c : cases) {
        const auto bands = OskFadeRangeBands(rect, 0, 128, c.rL, c.rU, c.fL, c.fU);
        ASSERT_EQ(bands.size(), 5u) << c.what;
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(bands[i].left, c.edges[i]) << c.what << " " << i;
            if (i > 0) {
                // Each band's right edge equals the next band's left edge, so the bands chain edge
                // to edge.
                EXPECT_EQ(bands[i - 1].right, bands[i].left) << c.what;
            }
        }
        EXPECT_EQ(bands[4].right, c.edges[5]);
        EXPECT_EQ(bands[2].kind, B::kRange);
        EXPECT_EQ(bands[1].kind, B::kFade);
        EXPECT_EQ(bands[0].kind, B::kOutside);
    }
    // An empty display range (0..0) or an inverted one (10..5) gives no bands.
    EXPECT_TRUE(OskFadeRangeBands(rect, 0, 0, 1, 2, 0, 0).empty());
    EXPECT_TRUE(OskFadeRangeBands(rect, 10, 5, 1, 2, 0, 0).empty());
}

} // namespace
