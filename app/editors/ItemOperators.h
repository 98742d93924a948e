#pragma once
// The operators of an item editor: the application's tip-bar operator, which shows the tip 500 ms
// after it was placed and hides it 4000 ms later (read from the timer table's clock); the item tip
// operator, which describes the items under the resting mouse; and the key operator, which steps the
// current item with the arrow keys, repeating after 200 ms and then every 50 ms while a key is held.
#include <cstdint>
#include <string>
#include <vector>

#include "app/editors/FreeRectsControl.h"
#include "framework/gui/OskTimerTable.h"
#include "framework/gui/OskTipBarOperator.h"

class COskTipBar;

class CTipBarOperator : public COskTipBarOperator {
public:
    explicit CTipBarOperator(COskControl* control) : COskTipBarOperator(control) {}
    ~CTipBarOperator() override;

    // "useTipBar" (0 or 1, default 1), taken out of the list: 2 for 1, 1 for 0, 0 after a log line.
    std::int32_t ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create() override { return true; }
    // Hides the tip; never handled.
    bool OnWheel(const COskWheelInfo& info) override;
    // Shows (only while the control has the focus) or hides the tip.
    void OnFocus(bool show) override;
    void Update() override {}
    // Shows the tip once its delay has passed and hides it after its duration; never handled.
    virtual bool OnTimer(COskTick tick);
    virtual bool OnMouse(const COskMouseInfo&) { return false; }
    // Hides the tip; never handled.
    virtual bool OnKey(const COskKeyInfo& info);

    // The mouse point plus (10, 20); a new position re-arms the times and makes this operator current.
    void SetTipPosition(const COskMouseInfo& info);
    void ArmTimes(bool onlyIfVisible);

    // The operator that last placed the tip; only it follows timer ticks.
    static CTipBarOperator* Current();

    bool IsVisible() const { return m_visible; }
    COskPoint TipPosition() const { return m_position; }
    std::uint32_t ShowTime() const { return m_showTime; }
    std::uint32_t HideTime() const { return m_hideTime; }
    static constexpr std::int32_t kShowDelay = 500;
    static constexpr std::int32_t kShowDuration = 4000;

protected:
    bool m_visible = false;
    COskPoint m_position = kNoPoint;
    std::int32_t m_showDelay = kShowDelay;
    std::int32_t m_showDuration = kShowDuration;
    std::uint32_t m_showTime = 0;
    std::uint32_t m_hideTime = 0;
};

class AFreeRectsControl::CItemTipBarOperator : public CTipBarOperator {
public:
    explicit CItemTipBarOperator(AFreeRectsControl& editor) : CTipBarOperator(&editor), m_editor(editor) {}

    // Shows only while the mouse rests over an item body.
    void OnFocus(bool show) override;
    // The items' tip lines, "--" between items, while the editor has the focus.
    void Update() override;
    void ShowItems(const std::vector<ACacheItem*>& items, const COskMouseInfo& info);
    void Hide();

    // The ids of the items described (looked up again whenever the text is built).
    const std::vector<std::int32_t>& ItemIds() const { return m_ids; }

private:
    AFreeRectsControl& m_editor;
    std::vector<std::int32_t> m_ids;
};

class AFreeRectsControl::CKeyOperator : public COskKeyOperator {
public:
    // Repeat phases: 0 idle time-out (4000 ms), 1 first repeat (200 ms), 2 repeats (50 ms), 3 off.
    enum : std::int32_t { kPhaseIdle = 0, kPhaseFirst = 1, kPhaseRepeat = 2, kPhaseOff = 3 };

    explicit CKeyOperator(AFreeRectsControl& editor) : COskKeyOperator(&editor), m_editor(editor) {}

    bool ReadAttributes(COskScriptAttributes&) override { return true; }
    bool Create() override { return true; }
    bool OnMouse(const COskMouseInfo&) override { return false; }
    bool OnWheel(const COskWheelInfo&) override { return false; }
    bool OnKey(const COskKeyInfo& info) override;
    // Steps again while the key is held and the repeat is due; never handled.
    bool OnTimer(COskTick tick) override;
    void OnFocus(bool) override { SetRepeatTimer(kPhaseIdle); }
    virtual std::int32_t ValueCount() const;
    virtual void SetRepeatTimer(std::int32_t phase);
    virtual bool IsRepeatDue() const { return m_timers.IsElapsed(0); }

    std::int32_t HeldKey() const { return m_heldKey; }
    bool IsShiftHeld() const { return m_shift; }
    bool IsCtrlHeld() const { return m_ctrl; }

private:
    void StepToNeighbour();

    std::int32_t m_heldKey = 0;
    bool m_shift = false;
    bool m_ctrl = false;
    AFreeRectsControl& m_editor;
    COskTimerTable m_timers;
};
