#pragma once
// The arrow keys of a single-value drag control: Up and Right raise the index, Down and Left lower
// it (Shift: half the values, at most 10), repeating after 200 ms every 50 ms while held. A press,
// wheel turn or key gives the control the focus; 4 s after the last key release or drag end it
// drops the focus again. Timers are polled from the control's ticks.
#include <cstdint>

#include "framework/gui/OskControl.h"
#include "framework/gui/OskTimerTable.h"

class COskSingleKeyOperator : public COskKeyOperator {
public:
    // Phases of the one timer.
    enum : std::int32_t { kFocusTimeOut = 0, kFirstRepeat = 1, kRepeat = 2, kStopped = 3 };

    explicit COskSingleKeyOperator(IOskSingleControl& control);

    bool ReadAttributes(COskScriptAttributes&) override { return true; }
    bool Create() override { return true; }
    bool OnMouse(const COskMouseInfo& info) override;
    bool OnWheel(const COskWheelInfo& info) override;
    bool OnKey(const COskKeyInfo& info) override;
    // Never handled.
    bool OnTimer(COskTick tick) override;
    void OnFocus(bool gained) override;

    virtual std::int32_t Count() const;
    // Moves a numeric first value's index by the held step, clamped to the values.
    virtual void Step();
    virtual void SetRepeatTimer(std::int32_t phase);
    virtual bool IsRepeatDue() const;

    // The signed step of the held arrow key; 0 when none is held.
    std::int32_t HeldStep() const { return m_step; }
    const COskTimerTable& Timers() const { return m_timers; }

private:
    IOskSingleControl& m_single;
    std::int32_t m_step = 0;
    COskTimerTable m_timers;
};
