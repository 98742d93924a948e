#pragma once
// "bias": a bias curve over a crosshair, a three-point polyline whose corner follows a position
// value, whose slope follows a level value and whose shape follows a direction value. Display only;
// needs exactly its three value references, both ranges above one value and a width of 4 pixels.
#include <memory>
#include <vector>

#include "framework/gui/OskControl.h"
#include "framework/gui/OskGraphDrawer.h"

class COskBiasControl : public COskControl {
public:
    COskBiasControl();
    ~COskBiasControl() override;

    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    const char* TagName() const override;

    const std::vector<COskPoint>& Polyline() const { return m_polyline; }

private:
    std::unique_ptr<COskGraphDrawer> m_drawer;
    std::vector<COskPoint> m_polyline;
};
