#pragma once
// "combo": the value chosen from a popup menu of all its values, grouped into sub-menus of about 32,
// or into the named groups of a division string table. A division name equal to a value already in
// its menu opens a new group instead of descending into that value.
#include <string>

#include "framework/core/OskPopupMenuItem.h"
#include "framework/gui/OskPopControl.h"

class COskPopComboControl : public COskPopControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void UpdateFromValue() override;
    const char* TagName() const override;
    void OnPop() override;
    // The smaller of the value count and the string table's entries.
    std::int32_t Count() const override;
    // Sets and commits always.
    void SetIndex(std::int32_t index) override;

    // The text of value index i.
    std::string Print(std::int32_t index) const;
    // The menu of `count` entries below the text, the value's entry marked; a choice is set.
    void ShowPopup(std::int32_t count);
    // The same with the marked entry given (none when outside 0 .. count - 1).
    void ShowPopup(std::int32_t count, std::int32_t current);
    void BuildItems(COskPopupMenuItem& root, std::int32_t count) const;
    void BuildDivisionItems(COskPopupMenuItem& root) const;

private:
    std::string m_delimiter;
    std::int32_t m_divisionItemOffset = 0;
    COskStringTable* m_divisionTable = nullptr;
};
