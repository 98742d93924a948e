#pragma once
// "knob": one integer value turned by a circular drag around the control's centre, shown as one
// state of a multi-state bitmap. Angles run clockwise from straight below; the value's range is
// spread over "angleRange" (30 to 330 degrees by default) and a jump across the gap is ignored.
// A Ctrl-press restores the default. The control takes the bitmap's state size.
#include <cstdint>

#include "framework/core/OskStateBitmap.h"
#include "framework/gui/OskDragControl.h"

class COskKnobControl : public COskSingleDragControl {
public:
    // "bitmapRef" (required) and "angleRange" ("%li,%li", minimum below maximum).
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // Needs a numeric first value of at least two values and a loadable bitmap.
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    const char* TagName() const override;
    // Keeps the size; moves to the rectangle's top-left corner.
    void SetRect(const COskRect& rect) override;
    void OnDragBegin(const COskMouseInfo& info) override;
    void OnDragEnd(const COskMouseInfo& info) override;
    void OnDrag(const COskMouseInfo& info) override;

    // Degrees around the centre: 0 below, 90 left, 180 above, 270 right.
    virtual std::int32_t PointToAngle(const COskPoint& point) const;
    // The first value's index at that angle; a negative angle keeps the current index.
    virtual std::int32_t AngleToIndex(std::int32_t angle) const;
    virtual std::int32_t IndexToState(std::int32_t index) const;

    std::int32_t State() const { return m_state; }
    std::int32_t AngleMinimum() const { return m_angleMinimum; }
    std::int32_t AngleMaximum() const { return m_angleMaximum; }

    // The last drag point shared by all knobs; NoPoint() while no knob is dragged.
    static const COskPoint& LastPoint();
    static COskPoint NoPoint() { return {-2147483647, -2147483647}; }

protected:
    COskStateBitmap* m_bitmap = nullptr;
    std::int32_t m_angleMinimum = 30;
    std::int32_t m_angleMaximum = 330;
    std::int32_t m_state = 0;
};
