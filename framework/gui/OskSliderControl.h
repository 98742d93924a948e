#pragma once
// "slider": one integer value shown by a knob bitmap moving along a straight track, vertical (index
// 0 at the bottom) or horizontal (index 0 at the left). Dragging the knob moves it, a press on the
// track makes it jump there, a Ctrl-press restores the default; moving away from the track makes
// dragging finer, a resolution above 1 makes it move in steps. The knob is shorter than the track.
#include <cstdint>

#include "framework/core/OskStateBitmap.h"
#include "framework/gui/OskDragControl.h"

class COskSliderControl : public COskSingleDragControl {
public:
    // "bitmapRef" (required), "direction" (0 vertical, 1 horizontal) and "resolution" (at least 1).
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // Needs a numeric first value of at least two values, a loadable bitmap and a knob shorter than
    // the control along the track.
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    const char* TagName() const override;
    void OnDragBegin(const COskMouseInfo& info) override;
    void OnDragEnd(const COskMouseInfo& info) override;
    void OnDrag(const COskMouseInfo& info) override;

    // The index under the pointer, held at the grab offset from the knob's top-left.
    virtual std::int32_t PositionToIndex(const COskPoint& point) const;
    // The knob's top-left corner for an index.
    virtual COskPoint KnobPosition(std::int32_t index) const;

    bool IsHorizontal() const { return m_direction == 1; }
    const COskPoint& KnobTopLeft() const { return m_knobPosition; }
    std::int32_t Resolution() const { return m_resolution; }

    // The last drag point and grab offset shared by all sliders; NoPoint() while none is dragged.
    static const COskPoint& LastPoint();
    static const COskPoint& GrabOffset();
    static COskPoint NoPoint() { return {-2147483647, -2147483647}; }

protected:
    COskStateBitmap* m_bitmap = nullptr;
    std::int32_t m_direction = 0;
    COskPoint m_knobPosition;
    std::int32_t m_resolution = 1;
};
