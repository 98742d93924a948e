#pragma once
// "label": a fixed text drawn with a text writer over the whole control. It has no value.
#include <string>

#include "framework/core/OskTextWriter.h"
#include "framework/gui/OskControl.h"

class COskLabelControl : public COskControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    const char* TagName() const override;
    virtual std::string Label() const { return m_label; }
    void SetLabel(const std::string& label) { m_label = label; }

private:
    COskTextWriter* m_writer = nullptr;
    std::string m_label;
};
