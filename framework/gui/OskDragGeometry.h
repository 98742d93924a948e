#pragma once
// The arithmetic of the knob and the slider: angles under the pointer, indexes of angles and knob
// positions, bitmap states of indexes. Integer arithmetic as the controls draw; inputs the controls
// refuse at creation (a count below 2, an empty angle range, a knob as long as its track) give the
// current index or the first state here instead of a division by zero.
#include <cstdint>

#include "framework/core/OskText.h"

class COskKnobGeometry {
public:
    // Degrees around the rectangle's centre: 0 straight below, growing clockwise on the screen
    // (90 left, 180 above, 270 right).
    static std::int32_t PointToAngle(const COskPoint& point, const COskRect& rect);
    // The index of an angle over `count` values spread from `minimum` to `maximum` degrees; angles
    // outside stick to the ends, a negative angle keeps `current`.
    static std::int32_t AngleToIndex(std::int32_t angle, std::int32_t minimum, std::int32_t maximum,
                                     std::int32_t count, std::int32_t current);
    // The bitmap state of an index over `states` states.
    static std::int32_t IndexToState(std::int32_t index, std::int32_t count, std::int32_t states);
};

class COskSliderGeometry {
public:
    // A slider over `count` values with a knob of `knob` size in `rect`; vertical sliders have
    // index 0 at the bottom, horizontal ones at the left.
    COskSliderGeometry(const COskRect& rect, bool horizontal, const COskSize& knob, std::int32_t count);

    COskPoint KnobPosition(std::int32_t index) const;
    // The index for a pointer held `grab` pixels from the knob's top-left along the track; farther
    // than one thickness from the track's centre line the track lengthens (finer dragging). With a
    // resolution r > 1 the index moves in steps of r, keeping `current`'s remainder.
    std::int32_t PositionToIndex(const COskPoint& pointer, std::int32_t grab, std::int32_t current,
                                 std::int32_t resolution) const;

private:
    COskRect m_rect;
    bool m_horizontal;
    COskSize m_knob;
    std::int32_t m_count;
};
