#pragma once
// "editDouble": an integer value shown and typed as a decimal number, the integer divided by a fixed
// division with a fixed number of decimals. Typed text is read in the "C" locale; units written at
// the shown precision store exactly, and out-of-range or non-finite input is clamped or refused.
#include "framework/gui/OskPopControl.h"

class COskEditDoubleControl : public COskPopEditControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void UpdateFromValue() override;
    const char* TagName() const override;
    void SetText(const std::string& text) override;

private:
    std::int32_t m_precision = 0;
    std::int32_t m_division = 1;
};
