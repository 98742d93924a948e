#pragma once
// "scroll" and "scrollButton": a scroll bar and a step button over a window of values. Five values
// name the shown part (lower, upper), the whole range (lower, upper) and an operated flag set to
// index 1 when the user finishes. The bar's knob shows the shown part; dragging it, paging beside
// it (with auto-repeat) and the wheel move the shown part keeping its length. A range with nothing
// to scroll never divides by zero, and the knob is drawn only from pixels of its bitmap cell.
#include <cstdint>
#include <memory>

#include "framework/core/OskStateBitmap.h"
#include "framework/gui/OskButton.h"
#include "framework/gui/OskDragControl.h"
#include "framework/gui/OskGraphDrawer.h"
#include "framework/gui/OskScrollGeometry.h"
#include "framework/gui/OskTimerTable.h"

class COskScrollControl : public COskDragControl {
public:
    // Indexes of the five value references.
    enum { kCurrentLower, kCurrentUpper, kScrollLower, kScrollUpper, kOperated, kValueCount };

    // Draws a knob of any size from one cell of a state bitmap (not owned).
    class CBitmapKnobDrawer {
    public:
        void SetBitmap(COskStateBitmap* bitmap) { m_bitmap = bitmap; }
        COskStateBitmap* Bitmap() const { return m_bitmap; }
        // Loads the bitmap; true without one.
        bool Acquire();
        void Layout(const COskSize& knob) { m_knob = knob; }
        // Layout for the rectangle's size, then DrawAt its top-left.
        void Draw(COskDrawContext& info, const COskRect& rect, std::int32_t state);
        // Nothing without a bitmap or for a state outside its states.
        void DrawAt(COskDrawContext& info, const COskPoint& at, std::int32_t state);

    private:
        COskStateBitmap* m_bitmap = nullptr;
        COskSize m_knob;
    };

    COskScrollControl();
    ~COskScrollControl() override;

    // The drag control's attributes, then "direction", the five value reference attributes,
    // "knobColor" and "bitmapRef". The five references are appended in their order; a "valueRef"
    // fails reading.
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    // Paging auto-repeat while captured; never handled.
    bool OnTimer(COskTick tick) override;
    // Sizes and places the knob.
    void UpdateFromValue() override;
    const char* TagName() const override;
    std::unique_ptr<COskWheelOperator> CreateWheelOperator() override;
    void OnDragBegin(const COskMouseInfo& info) override;
    void OnDragEnd(const COskMouseInfo& info) override;
    void OnDrag(const COskMouseInfo& info) override;

    // Moves the shown part to start at index n, keeping its length, and commits; nothing when it
    // starts there already.
    virtual void SetPosition(std::int32_t n);
    // One page toward the paging direction, stopping where the knob would be under the pointer;
    // paging ends when it no longer moves.
    virtual void PageStep();

    // The knob's top-left for an index.
    COskPoint KnobPosition(std::int64_t index) const;
    // The index whose knob would sit at the point less the grab offset.
    std::int32_t PositionToValue(const COskPoint& point) const;
    // Moves the shown part by whole steps within the range.
    void ScrollBy(std::int32_t steps);

    COskScrollGeometry::CRange Range() const;
    COskValue* CurrentLowerValue() const { return Value(kCurrentLower); }
    COskValue* CurrentUpperValue() const { return Value(kCurrentUpper); }
    COskValue* ScrollLowerValue() const { return Value(kScrollLower); }
    COskValue* ScrollUpperValue() const { return Value(kScrollUpper); }
    COskValue* OperatedValue() const { return Value(kOperated); }
    const COskRect& KnobRect() const { return m_knob; }
    std::int32_t PagingDirection() const { return m_paging; }
    bool IsHorizontal() const { return m_horizontal; }
    const COskColor& KnobColor() const { return m_knobColor; }
    CBitmapKnobDrawer& KnobDrawer() { return m_knobDrawer; }

private:
    COskScrollGeometry Geometry() const;

    bool m_horizontal = false;
    COskRect m_knob;
    std::int32_t m_paging = 0;
    COskTimerTable m_timers;
    std::unique_ptr<COskGraphDrawer> m_drawer;
    COskColor m_knobColor;
    mutable CBitmapKnobDrawer m_knobDrawer;
};

// Scrolls a scroll control by whole wheel notches; a turn away from the user moves toward the start.
class COskScrollWheelOperator : public COskWheelOperator {
public:
    explicit COskScrollWheelOperator(COskScrollControl& scroll);
    void Apply(const COskWheelInfo& info) override;

private:
    COskScrollControl& m_scroll;
};

// An increment button that moves a scroll control's shown part by its delta per step.
class COskScrollButton : public COskIncrementButton {
public:
    // The increment button's attributes, then the five value reference attributes as the scroll
    // control reads them.
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    const char* TagName() const override;
    // Stops the repeat, then sets the operated value to index 1.
    void OnRelease(const COskMouseInfo& info) override;
    void Increment() override;
};
