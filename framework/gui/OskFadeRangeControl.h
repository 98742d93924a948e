#pragma once
// "fadeRange": a range of values with optional fade widths below and above it, drawn as five
// bevelled bands across a display range. Display only; the display range must have a span.
#include <memory>

#include "framework/gui/OskControl.h"
#include "framework/gui/OskGraphDrawer.h"

class COskFadeRangeControl : public COskControl {
public:
    COskFadeRangeControl();
    ~COskFadeRangeControl() override;

    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    const char* TagName() const override;

    std::int32_t ValueToX(std::int32_t v) const;

private:
    void DrawBand(COskDrawContext& info, std::int32_t left, std::int32_t right, const COskColor& color) const;

    std::unique_ptr<COskGraphDrawer> m_drawer;
    std::int32_t m_displayLower = 0;
    std::int32_t m_displayUpper = 0;
    std::int32_t m_rangeLower = 0;
    std::int32_t m_rangeUpper = 0;
    std::int32_t m_fadeLower = 0;
    std::int32_t m_fadeUpper = 0;
};
