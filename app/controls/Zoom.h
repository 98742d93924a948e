#pragma once
// The zoom bar (a slider) and the zoom button (an increment button) change a zoom value as their
// bases do and, at the end of each drag or press, set their activate value to index 1, so the
// application applies the zoom once the user lets go. Without an activate value they are their bases.
#include "framework/gui/OskButton.h"
#include "framework/gui/OskSliderControl.h"

class COskValue;

class CZoomBar : public COskSliderControl {
public:
    // The slider's attributes, then "activateValueRef" (the last one counts; unresolved: none).
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    const char* TagName() const override;
    void OnDragEnd(const COskMouseInfo& info) override;

    COskValue* ActivateValue() const { return m_activate; }

private:
    COskValue* m_activate = nullptr;
};

class CZoomButton : public COskIncrementButton {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    const char* TagName() const override;
    void OnRelease(const COskMouseInfo& info) override;

    COskValue* ActivateValue() const { return m_activate; }

private:
    COskValue* m_activate = nullptr;
};
