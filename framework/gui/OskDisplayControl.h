#pragma once
// "display": one value shown as text with a unit, or for the last values of its range as a picture;
// a click opens an in-place editor over it, and the typed text selects the nearest value: numbers
// by value (read in the "C" locale), names by the closest entry of the string tables.
#include <string>

#include "framework/gui/OskPopControl.h"

class COskDisplayControl : public COskPopControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    const char* TagName() const override;
    void OnPop() override;
    // Selects the value an edited text names and commits.
    virtual void SetText(const std::string& text);

    // -1 while text is shown.
    std::int32_t PictorialState() const { return m_pictorialState; }

private:
    COskStateBitmap* m_pictorialBitmap = nullptr;
    COskStringTable* m_pictorialTable = nullptr;
    std::string m_unit;
    std::int32_t m_pictorialState = -1;
};
