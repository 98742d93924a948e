#pragma once
// "staticText": the first value shown as text: a number with an offset and a unit, a string-table
// entry or the value's own string. Display only.
#include <string>

#include "framework/core/OskResource.h"
#include "framework/core/OskTextWriter.h"
#include "framework/gui/OskControl.h"

class COskStaticTextControl : public COskControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    const char* TagName() const override;
    virtual std::string Text() const { return m_text; }

protected:
    COskTextWriter* m_writer = nullptr;
    std::int32_t m_offset = 0;
    COskStringTable* m_stringTable = nullptr;
    std::string m_text;
    std::string m_unit;
};

// The entry at an index clamped into the table; empty for an empty table.
std::string OskClampedEntry(const COskStringTable& table, std::int32_t index);
