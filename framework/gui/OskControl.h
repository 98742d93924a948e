#pragma once
// The base of every framework and application control: a view inside a panel. It reads "valueRef"
// attributes after the view's own, is created under its parent, asks the parent to invalidate and
// capture, and is active exactly when its parent is. Beside it: the one-value control interface, the
// key and wheel operator bases, Clamp and the edit commit every control uses to change a value.
#include <cstdint>
#include <string>

#include "framework/gui/OskView.h"

class COskBufferManager;
class COskValue;

// The value limited to the range between two bounds given in either order.
template <class T> constexpr T Clamp(T value, T bound1, T bound2) {
    const T low = bound1 < bound2 ? bound1 : bound2;
    const T high = bound1 < bound2 ? bound2 : bound1;
    return value < low ? low : (high < value ? high : value);
}

class COskControl : public COskView {
public:
    // The parent chain first, then the control's own flag and the view manager's captured view.
    void SetCapture(bool on) override;
    COskView* Parent() const override { return m_parent; }
    COskPoint ClientToScreen(const COskPoint& point) const override;
    COskPoint ScreenToClient(const COskPoint& point) const override;
    // The view's attributes, then every "valueRef" appended as a value reference.
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // The view's Create, then the parent is kept; false after "Unable to create control %s.\n".
    bool Create(COskView* parent) override;
    void Invalidate(const COskRect* rect = nullptr) override;
    void Redraw(const COskRect* rect = nullptr) override;
    // The view's handling, then the active flag follows the parent's.
    bool OnBuffersChanged(const COskBufferList& changed) override;
    void Dump(COskTextOut& out) const override;
    void DumpName(COskTextOut& out) const override;
    // The control's script tag, a text that lives for the whole run.
    virtual const char* TagName() const = 0;

    // The buffer manager edits go through: the view manager's, else the published one.
    static COskBufferManager* Buffers();
    // The edit commit: transmit the changes, let the views refresh, clear the change list.
    static void CommitChanges();
    // Set and commit; nothing without a value or buffer manager.
    static void CommitIntegerValue(COskValue* value, std::int32_t integer);
    static void CommitValueByIndex(COskValue* value, std::int32_t index);
    static void CommitStringValue(COskValue* value, const std::string& text);

protected:
    COskView* m_parent = nullptr;
};

// A control with one selectable value, as its operators see it.
class IOskSingleControl {
public:
    virtual ~IOskSingleControl() = default;
    virtual COskControl* Control() = 0;
    // The number of values of the first value reference's definition.
    virtual std::int32_t Count() const = 0;
    // Sets the value index and commits the change.
    virtual void SetIndex(std::int32_t index) = 0;
};

// The key handling of a drag control.
class COskKeyOperator {
public:
    explicit COskKeyOperator(COskControl* control) : m_control(control) {}
    virtual ~COskKeyOperator() = default;
    virtual bool ReadAttributes(COskScriptAttributes& attributes) = 0;
    virtual bool Create() = 0;
    virtual bool OnMouse(const COskMouseInfo& info) = 0;
    virtual bool OnWheel(const COskWheelInfo& info) = 0;
    virtual bool OnKey(const COskKeyInfo& info) = 0;
    virtual bool OnTimer(COskTick tick) = 0;
    virtual void OnFocus(bool gained) = 0;

    COskControl* Control() const { return m_control; }

protected:
    COskControl* m_control;
};

// Applies one wheel event to a control; made, applied and deleted per event.
class COskWheelOperator {
public:
    explicit COskWheelOperator(COskControl* control) : m_control(control) {}
    virtual ~COskWheelOperator() = default;
    virtual void Apply(const COskWheelInfo& info) = 0;

    COskControl* Control() const { return m_control; }

protected:
    COskControl* m_control;
};
