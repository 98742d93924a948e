/*
 * Computes the shapes the graph controls draw: a bar's length and its two bitmap pieces, the
 * three-point bias curve, the seven-point envelope and the five fade-range bands. The arithmetic
 * runs in 64-bit integers and is narrowed through To32. The bias curve works in hundredths of a
 * pixel, so its slopes keep two decimals, and divides back to pixels only at the end. Each
 * function depends only on its arguments; the controls store the results and draw them later.
 */
#include "framework/gui/OskGraphGeometry.h"

#include <algorithm>
#include <limits>

namespace {

std::int32_t To32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// Example: full 127, level 64, width 200: 64 x 200 / 127 = 100; a negative product is clamped to
// 0.
std::int32_t OskBarLength(std::int32_t full, std::int32_t level, std::int32_t width) {
    if (full == 0 || width <= 0)
        return 0;
    const std::int64_t length = std::int64_t{std::min(level, full)} * width / full;
    return To32(std::clamp<std::int64_t>(length, 0, width));
}

std::vector<COskPicturePiece> OskBarPieces(const COskRect& rect, std::int32_t length,
                                           const COskSize& bitmap) {
    // The left piece copies the bitmap's first half columns and the right piece its last half, so
    // both caps show and the middle is cut out; an odd length comes out one pixel shorter.
    const std::int32_t half = length >> 1;
    return {{{rect.left, rect.top}, {half, bitmap.cy}, {0, 0}},
            {{rect.left + half, rect.top}, {half, bitmap.cy}, {bitmap.cx - half, 0}}};
}

COskPoint OskBiasSlopeEndPoint(const COskPoint& p, std::int64_t k, std::int64_t x, std::int64_t t,
                               std::int64_t b) {
    // k holds the slope times 100, so g / 100 is the rise from p in the same hundredths as the
    // coordinates.
    const std::int64_t g = k * (x - p.x);
    const std::int64_t y = p.y + g / 100;
    if (t <= y && y <= b)
        return {To32(x), To32(y)};
    // Outside the rows k is not 0.
    if (g < 0)
        return {To32(p.x + (t - p.y) * 100 / k), To32(t)};
    return {To32(p.x + (b - p.y) * 100 / k), To32(b)};
}

std::vector<COskPoint> OskBiasPolyline(const COskRect& rect, const COskBiasInput& in) {
    // Fewer than two levels or positions would divide by zero below.
    if (rect.right - rect.left < kOskBiasMinimumWidth || in.levelCount < 2 || in.positionCount < 2)
        return {};
    // The curve stays one pixel inside at the left and top and two at the right and bottom, all in
    // hundredths.
    const std::int64_t l = (std::int64_t{rect.left} + 1) * 100;
    const std::int64_t t = (std::int64_t{rect.top} + 1) * 100;
    const std::int64_t r = (std::int64_t{rect.right} - 2) * 100;
    const std::int64_t b = (std::int64_t{rect.bottom} - 2) * 100;
    const std::int64_t midY = (b + t) / 2;
    // The corner sits on the middle row at the position's share of the width.
    const COskPoint corner{To32(in.positionIndex * (r - l) / (in.positionCount - 1) + l), To32(midY)};
    const std::int64_t yL = b - in.levelIndex * (b - t) / (in.levelCount - 1);
    // s is the slope, times 100, from the middle row to the level's row over half the width. For
    // rect 0,0,103,102 and level 0 of 2: l 100, r 10100, t 100, b 10000, midY 5050, yL 10000, s =
    // 4950 x 200 / 10000 = 99.
    const std::int64_t s = (yL - midY) * 200 / (r - l);
    COskPoint first{To32(l), To32(midY)};
    COskPoint last{To32(r), To32(midY)};
    // Direction 0 slopes the left side, 1 the right, 2 both with opposite signs, 3 both with the
    // same sign; any other value keeps both sides flat.
    switch (in.direction) {
    case 0:
        first = OskBiasSlopeEndPoint(corner, -s, l, t, b);
        break;
    case 1:
        last = OskBiasSlopeEndPoint(corner, s, r, t, b);
        break;
    case 2:
        first = OskBiasSlopeEndPoint(corner, -s, l, t, b);
        last = OskBiasSlopeEndPoint(corner, s, r, t, b);
        break;
    case 3:
        first = OskBiasSlopeEndPoint(corner, s, l, t, b);
        last = OskBiasSlopeEndPoint(corner, s, r, t, b);
        break;
    default:
        break;
    }
    return {{first.x / 100, first.y / 100}, {corner.x / 100, corner.y / 100}, {last.x / 100, last.y / 100}};
}

std::vector<COskPoint> OskEnvelopePolyline(const COskRect& rect, const COskEnvelopeParameter (&p)[9]) {
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    // tw gives a time its share of a fifth of the inner width, and lh gives a level its share of
    // the inner height; a count of 0 or less gives 0.
    auto tw = [&](int i) { return p[i].count > 0 ? p[i].index * (width - 2) / p[i].count / 5 : 0; };
    auto lh = [&](int i) { return p[i].count > 0 ? p[i].index * (height - 2) / p[i].count : 0; };
    auto row = [&](int i) { return To32(rect.bottom - lh(i) - 2); };
    std::vector<COskPoint> points(7);
    points[0] = {rect.left + 1, row(0)};
    points[1] = {To32(points[0].x + tw(5)), row(1)};
    points[2] = {To32(points[1].x + tw(6)), row(2)};
    points[3] = {To32(points[2].x + tw(7)), row(3)};
    // The sustain segment is always a fifth of the width and stays flat at L3's row.
    points[4] = {To32(points[3].x + width / 5), points[3].y};
    points[5] = {To32(points[4].x + tw(8)), row(4)};
    // The release ends at the right edge, flat at L4's row.
    points[6] = {rect.right - 2, points[5].y};
    return points;
}

std::vector<COskFadeBand> OskFadeRangeBands(const COskRect& rect, std::int32_t dL, std::int32_t dU,
                                            std::int32_t rL, std::int32_t rU, std::int32_t fL,
                                            std::int32_t fU) {
    if (dU <= dL)
        return {};
    auto x = [&](std::int64_t v) {
        return To32((std::int64_t{rect.right} - rect.left) * (v - dL) / (std::int64_t{dU} - dL) + rect.left);
    };
    // a is where the lower fade starts, held at the display's lower end; b stops one pixel left of
    // the range start but not left of the rectangle, and c is held at the display's upper end.
    const std::int32_t a = x(std::max<std::int64_t>(dL, std::int64_t{rL} - fL));
    const std::int32_t b = To32(std::max<std::int64_t>(rect.left, std::int64_t{x(rL)} - 1));
    const std::int32_t c = x(std::min<std::int64_t>(std::int64_t{rU} + fU, dU));
    // Neighbouring bands share their edges, from the left edge of the rectangle to its right edge.
    return {{rect.left, a, COskFadeBand::kOutside},
            {a, b, COskFadeBand::kFade},
            {b, x(rU), COskFadeBand::kRange},
            {x(rU), c, COskFadeBand::kFade},
            {c, rect.right, COskFadeBand::kOutside}};
}
