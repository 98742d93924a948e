/*
 * Stateless arithmetic and drawing helpers for the application's controls. SnapToGrid rounds
 * through DivideRoundNearest, and DrawFrame builds clipped outlines from DrawLine segments. The
 * rectangle helpers treat right and bottom as exclusive edges, so the last pixel sits at right -
 * 1, bottom - 1.
 */
#include "app/controls/BufferValues.h"

#include <algorithm>
#include <cmath>

#include "foundation/StringConversion.h"
#include "framework/gui/OskControl.h"

void RefreshControlValue(const COskControl& control, COskBufferManager* manager) {
    RefreshAndFlushBuffer(control.Value(-1), manager);
}

std::int32_t DivideRoundNearest(std::int32_t a, std::int32_t b) {
    // The quotient is taken in double so the rounding can be chosen: 7 / 2 = 3.5 gives 4, and -7 /
    // 2 = -3.5 gives ceil(-4.0) = -4.
    const double x = static_cast<double>(a) / b;
    return static_cast<std::int32_t>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

std::int32_t DivideRoundAway(std::int32_t a, std::int32_t b) {
    // Integer division truncates toward zero, so q moves one step away from zero when there is a
    // remainder: 7 / 2 gives 3, then 4; -7 / 2 gives -3, then -4.
    const std::int32_t q = a / b;
    if (a % b == 0)
        return q;
    return (a < 0) != (b < 0) ? q - 1 : q + 1;
}

std::int32_t SnapToGrid(std::int32_t value, std::int32_t step) {
    if (step == 0 || step == 1)
        return value;
    // Example: value 13, step 4 gives 3.25, rounded to 3, so 12; value 14 gives 3.5, rounded to 4,
    // so 16.
    return step * DivideRoundNearest(value, step);
}

std::int32_t ParseDecimal(const char* text) {
    if (!text)
        return 0;
    // Zeros are skipped so "010" reads as 10. "000" leaves an empty text, and a failed parse also
    // gives 0.
    if (*text == '0')
        while (*text == '0')
            ++text;
    std::int32_t value = 0;
    return U::ParseSignedLong(text, &value) ? value : 0;
}

COskColor LightenColor(const COskColor& color, std::int32_t percent) {
    percent = std::clamp(percent, 0, 100);
    // The smallest headroom sets one amount for all three channels. Example: red 0xF000 gives
    // headroom 4095; at 50 percent that is 2047, which is raised to the 4096 floor, and red then
    // caps at 0xFFFF.
    const std::int32_t headroom = std::min({0xFFFF - color.red, 0xFFFF - color.green, 0xFFFF - color.blue});
    std::int32_t amount = headroom * percent / 100;
    if (amount <= 4096)
        amount = 4096;
    const auto raise = [amount](std::uint16_t c) {
        return static_cast<std::uint16_t>(std::min(0xFFFF, c + amount));
    };
    return {raise(color.red), raise(color.green), raise(color.blue)};
}

void FillRectClipped(COskGraphDrawer& drawer, COskDrawContext& info, const COskRect& rect, const COskColor& color,
                     const COskRect* clip) {
    if (!clip) {
        drawer.FillRect(info, rect, color);
        return;
    }
    COskRect overlap;
    if (overlap.Intersect(rect, *clip))
        drawer.FillRect(info, overlap, color);
}

void DrawLine(COskGraphDrawer& drawer, COskDrawContext& info, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, const COskColor& color) {
    drawer.DrawPolyline(info, {{x1, y1}, {x2, y2}}, 1, color);
}

void DrawFrame(COskGraphDrawer& drawer, COskDrawContext& info, const COskRect& r, const COskColor& color,
               const COskRect* clip) {
    if (!clip) {
        drawer.DrawPolyline(
            info, {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}, {r.left, r.top}},
            1, color);
        return;
    }
    // With a clip the corners are pulled inside it. A side is drawn only when the rectangle's own
    // edge lies within the clip, so a side the clip cuts off is not drawn along the clip's border.
    const std::int32_t x0 = std::max(r.left, clip->left);
    const std::int32_t y0 = std::max(r.top, clip->top);
    const std::int32_t x1 = r.right > clip->right ? clip->right - 1 : r.right - 1;
    const std::int32_t y1 = r.bottom > clip->bottom ? clip->bottom - 1 : r.bottom - 1;
    if (r.left >= clip->left)
        DrawLine(drawer, info, x0, y0, x0, y1, color);
    if (r.top >= clip->top)
        DrawLine(drawer, info, x0, y0, x1, y0, color);
    if (r.right <= clip->right)
        DrawLine(drawer, info, x1, y0, x1, y1, color);
    if (r.bottom <= clip->bottom)
        DrawLine(drawer, info, x0, y1, x1, y1, color);
}

bool RectIntersects(const COskRect& outer, const COskRect& inner, bool wholly) {
    if (!wholly) {
        COskRect overlap;
        return overlap.Intersect(outer, inner);
    }
    // Testing the top-left pixel and the pixel at right - 1, bottom - 1 is enough, because both
    // rectangles are axis-aligned.
    return outer.Contains(inner.TopLeft()) && outer.Contains({inner.right - 1, inner.bottom - 1});
}
