/*
 * Converts pointer positions into knob and slider indexes and back, from the rectangle centre, the
 * track ends and the knob size. Each conversion multiplies by 10, adds 5 and divides by 10, which
 * rounds half up for non-negative quotients. The arithmetic runs in 64 bits and is narrowed
 * through To32. Knob dragging chains PointToAngle, AngleToIndex and IndexToState. A slider object
 * holds its rectangle, orientation, knob size and count, maps an index to the knob's top-left, and
 * maps a pointer back to an index.
 */
#include "framework/gui/OskDragGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

// Saturates a 64-bit result to the 32-bit range instead of letting the narrowing cast wrap.
std::int32_t To32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::int32_t COskKnobGeometry::PointToAngle(const COskPoint& point, const COskRect& rect) {
    const std::int32_t cx = (rect.left + rect.right) / 2;
    const std::int32_t cy = (rect.top + rect.bottom) / 2;
    // A pointer on the centre row, including the centre itself, is placed straight right (270) at
    // or past the centre and straight left (90) before it.
    if (point.y == cy)
        return point.x >= cx ? 270 : 90;
    // atan2(dx, dy) measures from straight below, and negating it turns the angle clockwise on
    // screen; a point 10 left and 10 below gives atan2(-10, 10) = -45 degrees, negated to 45.
    double angle = std::atan2(static_cast<double>(point.x) - cx, static_cast<double>(point.y) - cy) * -180.0 /
                   std::numbers::pi;
    // Points right of the centre come out negative; 10 right and 10 above gives -135, moved to
    // 225.
    if (angle < 0)
        angle += 360.0;
    // The angle lies in 0 up to but not including 360, and the cast truncates it to 0 .. 359.
    return static_cast<std::int32_t>(angle);
}

std::int32_t COskKnobGeometry::AngleToIndex(std::int32_t angle, std::int32_t minimum, std::int32_t maximum,
                                            std::int32_t count, std::int32_t current) {
    // A negative angle, an empty or reversed range, or fewer than two values returns current
    // unchanged, which also keeps the divisions below away from zero.
    if (angle < 0 || maximum <= minimum || count < 2)
        return current;
    const std::int64_t n = count - 1;
    // Example: angle 135, range 45 .. 315, count 11: (90 x 10 x 10 / 270 + 5) / 10 = (33 + 5) / 10
    // = 3; angles below the minimum go negative and clamp to 0.
    const std::int64_t index =
        ((std::int64_t{angle} - minimum) * n * 10 / (std::int64_t{maximum} - minimum) + 5) / 10;
    return To32(std::clamp<std::int64_t>(index, 0, n));
}

std::int32_t COskKnobGeometry::IndexToState(std::int32_t index, std::int32_t count, std::int32_t states) {
    if (count < 2 || states < 1)
        return 0;
    // Spreads indexes 0 .. count - 1 over states 0 .. states - 1; index 3 of 11 over 4 states
    // gives (3 x 3 x 10 / 10 + 5) / 10 = 1, and a single state always gives 0.
    const std::int64_t state = (std::int64_t{index} * (states - 1) * 10 / (count - 1) + 5) / 10;
    return To32(std::clamp<std::int64_t>(state, 0, states - 1));
}

COskSliderGeometry::COskSliderGeometry(const COskRect& rect, bool horizontal, const COskSize& knob,
                                       std::int32_t count)
    : m_rect(rect), m_horizontal(horizontal), m_knob(knob), m_count(count) {}

COskPoint COskSliderGeometry::KnobPosition(std::int32_t index) const {
    // f is the knob position for index 0 and g the position for the last index; vertical tracks
    // run from the bottom upward, so there g is below f.
    const std::int64_t f = m_horizontal ? m_rect.left : std::int64_t{m_rect.bottom} - m_knob.cy;
    const std::int64_t g = m_horizontal ? std::int64_t{m_rect.right} - m_knob.cx : m_rect.top;
    std::int64_t p = f;
    // The clamp takes min and max because g < f on vertical tracks. Example: left 0, right 110,
    // knob 10 wide, count 11, index 4: (100 x 4 x 10 / 10 + 0 + 5) / 10 = 40.
    if (m_count >= 2)
        p = std::clamp(((g - f) * index * 10 / (m_count - 1) + f * 10 + 5) / 10, std::min(f, g),
                       std::max(f, g));
    // Centres the knob across the track.
    const std::int32_t across = m_horizontal ? (m_rect.top + m_rect.bottom) / 2 - m_knob.cy / 2
                                             : (m_rect.left + m_rect.right) / 2 - m_knob.cx / 2;
    return m_horizontal ? COskPoint{To32(p), across} : COskPoint{across, To32(p)};
}

std::int32_t COskSliderGeometry::PositionToIndex(const COskPoint& pointer, std::int32_t grab,
                                                 std::int32_t current, std::int32_t resolution) const {
    const std::int64_t centre =
        m_horizontal ? (m_rect.top + m_rect.bottom) / 2 : (m_rect.left + m_rect.right) / 2;
    const std::int64_t extent = m_horizontal ? m_rect.bottom - m_rect.top : m_rect.right - m_rect.left;
    const std::int64_t cross = m_horizontal ? pointer.y : pointer.x;
    // margin is how far the pointer lies beyond one track thickness from the centre line; it
    // stretches both ends, so the same movement covers fewer indexes.
    const std::int64_t margin = std::max<std::int64_t>(0, std::llabs(cross - centre) - extent);
    const std::int64_t m =
        m_horizontal ? m_rect.left - margin : std::int64_t{m_rect.bottom} - m_knob.cy + margin;
    const std::int64_t n =
        m_horizontal ? std::int64_t{m_rect.right} - m_knob.cx + margin : m_rect.top - margin;
    // Fewer than two values, or a stretched track of zero length, keeps current and avoids
    // dividing by zero.
    if (m_count < 2 || n == m)
        return current;
    // Subtracting grab refers the pointer back to the knob's top-left, so a knob grabbed off its
    // corner does not jump.
    const std::int64_t k = (m_horizontal ? pointer.x : pointer.y) - std::int64_t{grab};
    std::int64_t index = ((k - m) * (m_count - 1) * 10 / (n - m) + 5) / 10;
    if (resolution > 1)
        index = (index / resolution) * resolution + current % resolution;
    return To32(std::clamp<std::int64_t>(index, 0, m_count - 1));
}
