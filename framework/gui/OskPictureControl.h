#pragma once
// "picture": one state of a multi-state bitmap, chosen by the first value's index plus an offset,
// always within the bitmap's states. Display only; the control takes the bitmap's state size.
#include "framework/core/OskStateBitmap.h"
#include "framework/gui/OskControl.h"

class COskPictureControl : public COskControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    // Moves to the rectangle's top-left corner and keeps its own size.
    void SetRect(const COskRect& rect) override;
    const char* TagName() const override;

    std::int32_t State() const { return m_state; }

private:
    COskStateBitmap* m_bitmap = nullptr;
    std::int32_t m_offsetIndex = 0;
    std::int32_t m_state = 0;
};
