#pragma once
// The base of the pop controls: one value shown as a line of text next to an optional bitmap
// button; a press pops the control (a menu or an in-place editor), the wheel steps the value.
// Creation refuses a control without a value reference, so no operation reads a missing value.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/OskResource.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextWriter.h"
#include "framework/gui/OskControl.h"

class COskPopControl : public COskControl, public IOskSingleControl {
public:
    explicit COskPopControl(std::int32_t useWheel = 1) : m_useWheel(useWheel) {}

    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    bool OnMouse(const COskMouseInfo& info) override;
    bool OnWheel(const COskWheelInfo& info) override;
    // The text rectangle keeps its margins to all four edges; the button moves with the top-left.
    void SetRect(const COskRect& rect) override;

    COskControl* Control() override { return this; }
    std::int32_t Count() const override;
    // Sets and commits when the index differs from the current one.
    void SetIndex(std::int32_t index) override;

    virtual std::unique_ptr<COskWheelOperator> CreateWheelOperator();
    virtual std::string Text() const { return m_text; }
    virtual void OnPop() = 0;

    // The button position with the bitmap's state size; empty without a bitmap.
    COskRect ButtonRect() const;
    void ReleaseButton();
    const COskRect& TextRect() const { return m_textRect; }
    bool IsPressed() const { return m_pressed; }

protected:
    // The default places and the checks of the edit and combo layouts; `messages` name the control.
    bool CheckLayout(const char* control);
    // Opens the in-place editor over the control on its text; true, with the typed text, when the
    // edit is accepted.
    bool EditTextInPlace(std::string& typed);

    COskStateBitmap* m_bitmap = nullptr;
    COskPoint m_buttonPosition{-1, -1};
    COskRect m_textRect{-1, -1, -1, -1};
    COskTextWriter* m_writer = nullptr;
    COskStringTable* m_stringTable = nullptr;
    std::int32_t m_offset = 0;
    bool m_pressed = false;
    std::string m_text;
    std::int32_t m_useWheel;
};

// "edit": the value typed into an in-place editor over the control.
class COskPopEditControl : public COskPopControl {
public:
    bool Create(COskView* parent) override;
    void UpdateFromValue() override;
    const char* TagName() const override;
    void OnPop() override;
    // Parses an edited text into the value and commits.
    virtual void SetText(const std::string& text);
};
