/*
 * Computes where a scroll knob sits and how long it is, and maps a pointer position back to a
 * value. It also computes the targets of page, wheel and button steps, and cuts a knob into pieces
 * of a bitmap cell. Mixed-sign and large products are done in 64 bits or floating point through
 * MulDivRound, then saturated back to 32 bits by To32. A COskScrollGeometry holds only the control
 * rectangle and its axis. Knob, KnobPosition and PositionToValue depend on those, while the step
 * targets are static and use the range alone.
 */
#include "framework/gui/OskScrollGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Saturates rather than wraps, so a result past the 32-bit limits sticks at the nearest limit.
std::int32_t To32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Pieces along one axis: (destination offset, length, source offset).
struct CSpan {
    std::int32_t at, length, source;
};

// Cuts one axis of a knob into pieces of a cell of the same axis, in ascending destination order;
// an empty list for a non-positive length or cell. A knob up to twice the cell takes its first
// half from the cell's start and its second half from the cell's end: length 7, cell 5 gives
// {0,3,0} and {3,4,1}.
std::vector<CSpan> Spans(std::int32_t length, std::int32_t cell) {
    std::vector<CSpan> spans;
    if (length <= 0 || cell <= 0)
        return spans;
    const std::int32_t first = length / 2;
    const std::int32_t second = length - first;
    if (length <= 2 * cell) {
        // Each half fits into the cell: its start and its end.
        if (first > 0)
            spans.push_back({0, first, 0});
        spans.push_back({first, second, cell - second});
        return spans;
    }
    // A longer knob uses the cell's two ends and repeats one middle column or row between them.
    // For length 12 and cell 5: head 2, tail 3, {0,2,0}, then one-pixel pieces at 2..8 from source
    // 2, then {9,3,2}.
    const std::int32_t head = cell / 2;
    const std::int32_t tail = cell - head;
    if (head > 0)
        spans.push_back({0, head, 0});
    // For a one-pixel cell head is 0, and this keeps the repeated source at 0 inside the cell.
    const std::int32_t centre = std::min(head, cell - 1);
    for (std::int32_t x = head; x < length - tail; ++x)
        spans.push_back({x, 1, centre});
    spans.push_back({length - tail, tail, head});
    return spans;
}

} // namespace

// The number of first positions the shown part can take beyond sL. For sL 0, sU 100, cL 10, cU 20
// it is 100 - 10 = 90.
std::int64_t COskScrollGeometry::CRange::Scrollable() const {
    if (cL == cU)
        return 0;
    return (static_cast<std::int64_t>(sU) - sL) - (static_cast<std::int64_t>(cU) - cL);
}

bool COskScrollGeometry::CRange::CanScroll() const {
    return Scrollable() >= 1 && static_cast<std::int64_t>(sU) - sL > 0;
}

// Rounds halves up for positive quotients: 3 x 5 / 2 = 7.5 becomes 8. The double product cannot
// overflow as 64-bit integers would, and the clamp keeps the conversion back inside the 64-bit
// range.
std::int64_t COskScrollGeometry::MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0)
        return 0;
    const double r =
        std::trunc(static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c) + 0.5);
    constexpr double kLimit = 4.0e18;
    return static_cast<std::int64_t>(std::clamp(r, -kLimit, kLimit));
}

// Accepts the bounds in either order, so a reversed pair still yields a value between them.
std::int64_t COskScrollGeometry::Clamp(std::int64_t value, std::int64_t bound1, std::int64_t bound2) {
    return std::clamp(value, std::min(bound1, bound2), std::max(bound1, bound2));
}

COskScrollGeometry::COskScrollGeometry(const COskRect& control, bool horizontal)
    : m_control(control), m_horizontal(horizontal) {}

std::int32_t COskScrollGeometry::TrackStart() const {
    return m_horizontal ? m_control.left : m_control.top;
}

std::int32_t COskScrollGeometry::TrackEnd(const COskSize& knob) const {
    return m_horizontal ? m_control.right - knob.cx : m_control.bottom - knob.cy;
}

// The knob length is the shown fraction of the track, kept between 10 and the track. With cU - cL
// = 10 over a range of 100 on a 200-pixel track it is 20 pixels, and a range of 1000 would give 2,
// raised to 10.
COskRect COskScrollGeometry::Knob(const CRange& range) const {
    const std::int32_t width = m_control.right - m_control.left;
    const std::int32_t height = m_control.bottom - m_control.top;
    if (!range.CanScroll())
        return m_control;
    const std::int32_t track = m_horizontal ? width : height;
    const auto length = To32(Clamp(MulDivRound(static_cast<std::int64_t>(range.cU) - range.cL, track,
                                               static_cast<std::int64_t>(range.sU) - range.sL),
                                   10, track));
    const COskSize size = m_horizontal ? COskSize{length, height} : COskSize{width, length};
    const COskPoint at = KnobPosition(range, size, range.cL);
    return {at.x, at.y, at.x + size.cx, at.y + size.cy};
}

// Maps p linearly from sL..sL+S onto the free track a..b, where b is the track end minus the knob
// length. With a 200-pixel track starting at 0, a 20-pixel knob and S 90, p 45 lands at 45 x 180 /
// 90 = 90. The knob is centred across the track.
COskPoint COskScrollGeometry::KnobPosition(const CRange& range, const COskSize& knob, std::int64_t p) const {
    const std::int32_t a = TrackStart();
    const std::int32_t b = TrackEnd(knob);
    const std::int64_t s = range.Scrollable();
    std::int32_t along = a;
    // With nothing to scroll, or a knob filling the track, the knob stays at the track start and
    // no division happens.
    if (s > 0 && b > a)
        along = To32(Clamp(a + MulDivRound(p - range.sL, static_cast<std::int64_t>(b) - a, s), a, b));
    const std::int32_t across = m_horizontal ? (m_control.top + m_control.bottom) / 2 - knob.cy / 2
                                             : (m_control.left + m_control.right) / 2 - knob.cx / 2;
    return m_horizontal ? COskPoint{along, across} : COskPoint{across, along};
}

// The inverse of KnobPosition over the same free track: along 90 in the example there gives 90 x
// 90 / 180 = 45. The result is clamped to sL..sL+S, so positions beyond either end of the track
// stick at the range ends.
std::int32_t COskScrollGeometry::PositionToValue(const CRange& range, const COskSize& knob,
                                                 std::int32_t along) const {
    const std::int32_t a = TrackStart();
    const std::int32_t b = TrackEnd(knob);
    const std::int64_t s = range.Scrollable();
    if (s < 1 || b <= a)
        return range.sL;
    return To32(Clamp(
        range.sL + MulDivRound(static_cast<std::int64_t>(along) - a, s, static_cast<std::int64_t>(b) - a),
        range.sL, range.sL + s));
}

// A page is one less than the shown length, but at least 1. With cL 10 and cU 20 a forward page
// aims at 19, clamped to 0..S. The result is then limited so it does not pass underPointer,
// stopping the paging at the value under the pointer.
std::int32_t COskScrollGeometry::PageTarget(const CRange& range, std::int32_t direction,
                                            std::int32_t underPointer) {
    if (!range.CanScroll())
        return range.cL;
    const std::int64_t page = std::max<std::int64_t>(static_cast<std::int64_t>(range.cU) - range.cL - 1, 1);
    const std::int64_t s = range.Scrollable();
    std::int64_t target = Clamp(direction < 1 ? range.cL - page : range.cL + page, range.sL, range.sL + s);
    target = direction < 1 ? std::max<std::int64_t>(target, underPointer)
                           : std::min<std::int64_t>(target, underPointer);
    return To32(target);
}

// Whole thousands of delta are notches and fractions are dropped, so 2500 moves cL 10 to 8 and 999
// moves nothing. A positive delta lowers the position, and a non-finite delta leaves cL.
std::int32_t COskScrollGeometry::WheelTarget(const CRange& range, double delta) {
    if (!range.CanScroll() || !std::isfinite(delta))
        return range.cL;
    const auto notches = static_cast<std::int64_t>(std::clamp(std::trunc(delta / 1000.0), -1.0e12, 1.0e12));
    return To32(Clamp(range.cL - notches, range.sL, range.sL + range.Scrollable()));
}

// Unlike PageTarget and WheelTarget, a range with nothing to scroll yields sL here, not cL.
std::int32_t COskScrollGeometry::ButtonTarget(const CRange& range, std::int32_t delta) {
    const std::int64_t s = range.Scrollable();
    if (s <= 0)
        return range.sL;
    return To32(Clamp(static_cast<std::int64_t>(range.cL) + delta, range.sL, range.sL + s));
}

// Pairs every vertical span with every horizontal span, row by row, so each piece's destination,
// size and source come from the matching spans of both axes.
std::vector<COskKnobPiece> OskComposeKnob(const COskSize& knob, const COskSize& cell) {
    std::vector<COskKnobPiece> pieces;
    const std::vector<CSpan> xs = Spans(knob.cx, cell.cx);
    const std::vector<CSpan> ys = Spans(knob.cy, cell.cy);
    pieces.reserve(xs.size() * ys.size());
    for (const CSpan& y : ys) {
        for (const CSpan& x : xs)
            pieces.push_back({{x.at, y.at}, {x.length, y.length}, {x.source, y.source}});
    }
    return pieces;
}
