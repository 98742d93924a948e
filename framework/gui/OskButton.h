#pragma once
// The framework's buttons: one cell of a multi-state bitmap, an optional label and an enable
// condition. Even states are the released look, odd states the pressed look. The unlatch button runs
// a named function, the latch button toggles its value between an on and an off value, the increment
// button steps its value and repeats while held. A button whose function deletes it is not touched
// afterwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextWriter.h"
#include "framework/gui/OskControl.h"
#include "framework/gui/OskTimerTable.h"

class COskButton : public COskControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    bool OnMouse(const COskMouseInfo& info) override;
    bool OnTimer(COskTick tick) override;
    // Keeps the button's size; moves it to the rectangle's top-left corner.
    void SetRect(const COskRect& rect) override;

    virtual void OnPress(const COskMouseInfo& info);
    virtual void OnRelease(const COskMouseInfo& info);
    virtual void OnEnter(const COskMouseInfo& info);
    virtual void OnLeave(const COskMouseInfo& info);
    virtual bool IsEnabled() const { return true; }
    virtual std::string Label() const { return m_label; }

    void SetLabel(const std::string& label) { m_label = label; }
    std::int32_t State() const { return m_state; }
    // The state limited to the bitmap's states.
    void SetState(std::int32_t state);
    // Feedback 0: captured with the mouse inside; 1: the cursor over the button while no other view
    // holds the capture; otherwise never.
    bool IsPressed() const;
    // Keeps the pair and shows the pressed look when it applies; invalidates on a change.
    void UpdateState();
    // The text writer for a state among n writers and S states: one for all, one per pair or one each.
    static std::int32_t WriterIndex(std::int32_t writers, std::int32_t states, std::int32_t state);

protected:
    // The enable condition's value; an expression that fails counts as 0.
    std::int32_t EvaluateCondition(const std::string& expression);
    // OnEnter or OnLeave when the inside flag changed from `wasInside`.
    void NotifyHover(bool wasInside, const COskMouseInfo& info);

    COskStateBitmap* m_bitmap = nullptr;
    std::int32_t m_state = 0;
    std::string m_label;
    std::vector<COskTextWriter*> m_writers;
    bool m_flatLabel = false;
    std::string m_enableCondition = "1";
    std::int32_t m_feedback = 0;
    bool m_inside = false;
};

class COskUnlatchButton : public COskButton {
public:
    COskUnlatchButton();
    ~COskUnlatchButton() override;

    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void UpdateFromValue() override;
    const char* TagName() const override;
    void OnPress(const COskMouseInfo& info) override;
    void OnRelease(const COskMouseInfo& info) override;
    bool IsEnabled() const override { return m_state < 2; }

protected:
    std::string m_function;
    std::string m_arguments;
    std::int32_t m_action = 0;

private:
    // Cleared by the destructor: a function run from OnPress may delete the button.
    std::shared_ptr<bool> m_alive;
};

class COskLatchButton : public COskButton {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void UpdateFromValue() override;
    const char* TagName() const override;
    void OnRelease(const COskMouseInfo& info) override;
    bool IsEnabled() const override { return m_state < 4; }

private:
    std::string m_onValue = "1";
    std::string m_offValue = "0";
};

class COskIncrementButton : public COskButton {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    const char* TagName() const override;
    void OnPress(const COskMouseInfo& info) override;
    void OnRelease(const COskMouseInfo& info) override;
    bool OnTimer(COskTick tick) override;
    // Moves the first value's index by the delta, clamped; commits when it changed.
    virtual void Increment();

    std::int32_t Delta() const { return m_delta; }

protected:
    std::int32_t m_delta = 1;
    COskTimerTable m_timers;
};
