#pragma once
// "barGraph": a level shown as a horizontal bar cut from a bitmap, as long relative to the control
// as the level is to a full-scale value. Display only; needs two value references (full scale,
// level) and a bitmap at least as wide as the control.
#include "framework/core/OskStateBitmap.h"
#include "framework/gui/OskControl.h"

class COskBarGraphControl : public COskControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    const char* TagName() const override;

    std::int32_t BarLength() const { return m_length; }

private:
    COskStateBitmap* m_bitmap = nullptr;
    std::int32_t m_length = 0;
};
