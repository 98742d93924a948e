#pragma once
// The arithmetic of the scroll control: knob size and place for a window over a range of values,
// the value under the pointer, paging, wheel and button steps, and the pieces a knob is composed
// of from a bitmap cell. A range with nothing to scroll, or a knob that fills its track, never
// divides by zero, and no piece reads outside the cell.
#include <cstdint>
#include <vector>

#include "framework/core/OskText.h"

class COskScrollGeometry {
public:
    // Selection indexes of the shown part (cL .. cU) and of the whole range (sL .. sU).
    struct CRange {
        std::int32_t cL = 0, cU = 0, sL = 0, sU = 0;
        // S: 0 when the shown part is empty, else (sU - sL) - (cU - cL).
        std::int64_t Scrollable() const;
        // S >= 1 and a whole range of positive length.
        bool CanScroll() const;
    };

    // a x b / c + 0.5 truncated toward zero, in floating point, saturated to 64 bits; 0 when c is 0.
    static std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c);
    // The value limited to the range between two bounds given in either order.
    static std::int64_t Clamp(std::int64_t value, std::int64_t bound1, std::int64_t bound2);

    COskScrollGeometry(const COskRect& control, bool horizontal);

    // The knob for a range: the whole control when nothing scrolls, else a length of at least 10
    // pixels (at most the track) at `KnobPosition` of cL, across the track the control's thickness.
    COskRect Knob(const CRange& range) const;
    // The knob's top-left for an index p and a knob size.
    COskPoint KnobPosition(const CRange& range, const COskSize& knob, std::int64_t p) const;
    // The index whose knob starts at `along` (the pointer minus the grab offset); sL when nothing
    // scrolls or the knob fills the track.
    std::int32_t PositionToValue(const CRange& range, const COskSize& knob, std::int32_t along) const;
    std::int32_t Along(const COskPoint& p) const { return m_horizontal ? p.x : p.y; }
    std::int32_t Across(const COskPoint& p) const { return m_horizontal ? p.y : p.x; }

    // The next position of a page step toward `direction` (< 1 back, else forward), stopping at
    // the value under the pointer; cL when nothing scrolls.
    static std::int32_t PageTarget(const CRange& range, std::int32_t direction, std::int32_t underPointer);
    // The position after a wheel turn of `delta` thousandths of a notch (forward toward lower
    // values); cL when nothing scrolls.
    static std::int32_t WheelTarget(const CRange& range, double delta);
    // The position after one scroll-button step of `delta`.
    static std::int32_t ButtonTarget(const CRange& range, std::int32_t delta);

private:
    std::int32_t TrackStart() const;
    std::int32_t TrackEnd(const COskSize& knob) const;

    COskRect m_control;
    bool m_horizontal;
};

// The pieces of a knob composed from one bitmap cell: the cell's four corners meet in the middle
// of the knob; a knob more than twice the cell's size repeats the cell's centre column or row
// between them. Every source lies inside the cell.
struct COskKnobPiece {
    COskPoint at; // destination, relative to the knob's top-left
    COskSize size;
    COskPoint source; // relative to the cell's top-left
};
std::vector<COskKnobPiece> OskComposeKnob(const COskSize& knob, const COskSize& cell);
