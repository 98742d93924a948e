#pragma once
// "envelope": a five-level, four-time envelope drawn as a seven-point polyline with a fixed-width
// sustain segment. Display only; L1 to L3 and T1 to T4 must have value references, L0 and L4 may not.
#include <map>
#include <memory>
#include <vector>

#include "framework/gui/OskControl.h"
#include "framework/gui/OskGraphDrawer.h"

class COskEnvelopeControl : public COskControl {
public:
    // Parameters 0 to 4 are the levels L0 to L4, 5 to 8 the times T1 to T4.
    enum { kParameterCount = 9 };

    COskEnvelopeControl();
    ~COskEnvelopeControl() override;

    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    const char* TagName() const override;

    // Appends a value reference and records its index under the parameter.
    void AddParameterReference(std::int32_t parameter, const std::string& name);
    const std::vector<COskPoint>& Polyline() const { return m_polyline; }

private:
    std::map<std::int32_t, std::size_t> m_parameters;
    std::unique_ptr<COskGraphDrawer> m_drawer;
    std::vector<COskPoint> m_polyline;
};
