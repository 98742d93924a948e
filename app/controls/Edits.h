#pragma once
// Small variants of the framework's text controls: the name edit (no "~" in names), the number
// display that shows "---" while its entity is edited, the decimal edit (choices shown divided),
// the velocity edit ("---" and no editor while there is no note), the fixed text of the panels, and
// the voice monitor, a placeholder that shows nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/OskResource.h"
#include "framework/gui/OskPopControl.h"
#include "framework/gui/OskStaticTextControl.h"

class CNameEdit : public COskPopEditControl {
public:
    const char* TagName() const override;
    // Every "~" removed, then the pop edit's entry.
    void SetText(const std::string& text) override;
};

class CNumberStatic : public COskStaticTextControl {
public:
    // The static text's attributes, then the required "isEditValueRef".
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    void UpdateFromValue() override;
    const char* TagName() const override;

private:
    COskValue* m_editState = nullptr;
};

class CDecimalEditControl : public COskPopEditControl {
public:
    // The pop control's attributes, then "decimalDivision".
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // With a division above 1 the choices are listed as value / division ("%.1f" up to 10, "%.2f"
    // up to 100, "%.3f" up to 1000, "%f" above); that needs a bound value.
    bool Create(COskView* parent) override;
    const char* TagName() const override;

    const COskStringTable& OwnItems() const { return m_ownItems; }
    std::int32_t DecimalDivision() const { return m_decimalDivision; }

protected:
    COskStringTable m_ownItems;
    std::int32_t m_decimalDivision = 0;
};

class CVelocityEdit : public CDecimalEditControl {
public:
    // "---" while the value is below its minimum (no note to edit).
    std::string Text() const override;
    // Opens the editor only for a value at or above its minimum.
    void OnPop() override;
    // Steps only a value at or above its minimum: the wheel makes up no velocity where there is no note.
    bool OnWheel(const COskWheelInfo& info) override;
    const char* TagName() const override;

    // The first value is at or above its minimum.
    bool HasVelocity() const;
};

class CSilkText : public COskControl {
public:
    // "text", and the required "textWriterRef".
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    void Draw(COskDrawContext& info) const override;
    const char* TagName() const override;

private:
    COskTextWriter* m_writer = nullptr;
    std::string m_text;
};

class CVoiceMonitor : public COskPopEditControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    void Draw(COskDrawContext&) const override {}
    bool OnTimer(COskTick tick) override;
    std::string Text() const override { return {}; }
    void OnPop() override {}
    const char* TagName() const override;

private:
    std::vector<std::string> m_texts;
};
