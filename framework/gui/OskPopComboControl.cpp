/*
 * Combo control built on the pop control. It reads its division attributes, then at Create fills
 * unset positions, checks the layout and tables, and prints a value index as text, optionally
 * prefixed by its division path. OnPop calls ShowPopup, which builds the menu either from the
 * division table or as entries grouped by count. It then tracks the menu, commits any choice
 * through SetIndex, and finally releases the button and the focus.
 */
#include "framework/gui/OskPopComboControl.h"

#include <vector>

#include "framework/core/OskFramework.h"
#include "framework/core/OskServices.h"
#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskDivisionTable.h"
#include "framework/gui/OskStringTablePopupMenuUtility.h"

namespace {

// Copies the table's entries in order, for the division-table helpers that take a vector.
std::vector<std::string> Entries(const COskStringTable& table) {
    std::vector<std::string> entries;
    for (std::int32_t i = 0; i < table.Count(); ++i)
        entries.push_back(table.At(i));
    return entries;
}

// Decimal digits of n, with anything below 1 counted as 1. For example, 99 gives 2, 100 gives 3,
// and 0 or -5 gives 1.
std::int32_t DigitCount(std::int64_t n) {
    return static_cast<std::int32_t>(std::to_string(std::max<std::int64_t>(1, n)).size());
}

} // namespace

const char* COskPopComboControl::TagName() const {
    static const std::string tag = "combo";
    return tag.c_str();
}

bool COskPopComboControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskPopControl::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "divisionItemOffset") {
            if (!OskParseLong(it->value, m_divisionItemOffset))
                return LogFailure("Division item offset value is invalid for pop combo control. : %s : %s\n",
                                  name.c_str(), it->value.c_str());
        } else if (it->name == "divisionStringTableRef") {
            m_divisionTable = OskFindStringTable(it->value);
            if (!m_divisionTable)
                return LogFailure(
                    "Unable to find division string table for pop combo control\xEF\xBC\x8E: %s : %s\n",
                    name.c_str(), it->value.c_str());
        } else if (it->name == "delimiter") {
            m_delimiter = it->value;
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    return true;
}

bool COskPopComboControl::Create(COskView* parent) {
    if (!COskPopControl::Create(parent))
        return LogFailure("Unable to create combo conrol. : %s\n", AbsoluteName().c_str());
    const std::string name = AbsoluteName();
    // A button position left of or above the control counts as unset, and the button is put at the
    // top-right corner, one button width in from the right edge.
    if (m_buttonPosition.x < m_rect.left || m_buttonPosition.y < m_rect.top)
        m_buttonPosition = {m_rect.right - ButtonRect().Width(), m_rect.top};
    // The pop control's -1,-1 default text position is shifted by the origin, which leaves it one
    // pixel outside the control, so an unset position always lands here and moves to the control's
    // top-left with its size kept.
    if (m_textRect.left < m_rect.left || m_textRect.top < m_rect.top)
        m_textRect = COskRect::FromOriginSize(m_rect.TopLeft(), {m_textRect.Width(), m_textRect.Height()});
    // An empty text rectangle reaches to the button's left edge and the control's bottom. For
    // example, a control spanning 0 to 100 with a 16-wide button at 84 gets a text right edge of
    // 84.
    if (m_textRect.Width() < 1 || m_textRect.Height() < 1) {
        m_textRect.right = ButtonRect().left;
        m_textRect.bottom = m_rect.bottom;
    }
    // The layout is checked only after the defaults above are filled in.
    if (!CheckLayout("combo"))
        return false;
    if (Value(0)->ValueKind() != 0)
        return LogFailure("Referred value type must be integer for combo control. : %s\n", name.c_str());
    if (m_divisionTable && !m_stringTable)
        return LogFailure(
            "String table must be specified when using division string table for combo control. : %s\n",
            name.c_str());
    // The counts in the division table must add up to the string table's size. For example,
    // division counts of 3 and 5 need 8 strings.
    if (m_divisionTable && COskDivisionTable::CountSum(Entries(*m_divisionTable)) != m_stringTable->Count())
        return LogFailure(
            "Summation of element count in division string table must be same as string table element "
            "count for combo control. : %s\n",
            name.c_str());
    return true;
}

std::int32_t COskPopComboControl::Count() const {
    const std::int32_t count = COskPopControl::Count();
    // Limiting the count to the table keeps menu indices inside the string table.
    return m_stringTable ? std::min(count, m_stringTable->Count()) : count;
}

void COskPopComboControl::SetIndex(std::int32_t index) {
    // Unlike the pop control's SetIndex, this commits even when the index is already the current
    // one.
    CommitValueByIndex(Value(0), index);
}

std::string COskPopComboControl::Print(std::int32_t index) const {
    // Without a string table the text is the index plus the offset, added in 64 bits. For example,
    // index 2 with offset 1 prints "3".
    if (!m_stringTable)
        return std::to_string(std::int64_t{index} + m_offset);
    if (m_stringTable->Count() == 0)
        return {};
    // An index outside the table is clamped to the nearest entry.
    index = Clamp(index, 0, m_stringTable->Count() - 1);
    std::string text;
    // The division path is prefixed only when both a delimiter and a division table are set.
    if (!m_delimiter.empty() && m_divisionTable)
        text = COskDivisionTable::Path(Entries(*m_divisionTable), index, m_delimiter);
    return text + m_stringTable->At(index);
}

void COskPopComboControl::UpdateFromValue() {
    m_text = Print(OskValueIndex(Value(0)));
}

void COskPopComboControl::BuildItems(COskPopupMenuItem& root, std::int32_t count) const {
    using Utility = COskStringTablePopupMenuUtility;
    // Leaves print through this combo.
    class CPrinter : public Utility::IPrinter {
    public:
        explicit CPrinter(const COskPopComboControl& combo) : m_combo(combo) {}
        std::string Print(long key) override { return m_combo.Print(static_cast<std::int32_t>(key)); }

    private:
        const COskPopComboControl& m_combo;
    };
    // Width is the digit count of the largest caption number. For example, offset 1 with count 250
    // numbers up to 250, which is 3 digits.
    const std::int32_t width = DigitCount(std::int64_t{m_divisionItemOffset} + count - 1);
    std::unique_ptr<Utility::IPrinter> captions;
    // With offset 0 or 1, groups are captioned by number. Any other offset with a string table
    // takes captions from the table. Without a table, numbering starts from the value offset.
    if (m_stringTable && (m_divisionItemOffset == 0 || m_divisionItemOffset == 1))
        captions = std::make_unique<Utility::CDivisionItemPrinter>(width, m_divisionItemOffset);
    else if (m_stringTable)
        captions = std::make_unique<Utility::CDivisionItemPrinter>(*m_stringTable);
    else
        captions = std::make_unique<Utility::CDivisionItemPrinter>(width, m_offset);
    std::vector<std::unique_ptr<Utility::IItemCreator>> creators;
    creators.push_back(std::make_unique<Utility::CElementItemCreator>(std::make_unique<CPrinter>(*this)));
    // Leaves print through this combo, and the entries are grouped 32 to a sub-menu.
    creators.push_back(std::make_unique<Utility::CDivisionItemCreator>(std::move(captions), count, 32));
    Utility::CBuilder builder(std::move(creators));
    CCountingIterator<long> keys(count);
    builder.Build(root, keys);
    // Makes sure the root has a list even when count is 0, because ShowPopup tracks only a root
    // that has sub-items.
    root.EnsureSubItems();
    CollapseSingleItemSubmenus(root);
}

void COskPopComboControl::BuildDivisionItems(COskPopupMenuItem& root) const {
    // level is the list that new items go into; it starts at the root.
    COskPopupMenuItemList* level = &root.EnsureSubItems();
    std::int32_t index = 0;
    for (const std::string& entry : Entries(*m_divisionTable)) {
        // A count entry appends the next n strings to the current level and then goes back to the
        // root, so the following names start a path from the top again. Appending stops once the
        // string table runs out.
        if (COskDivisionTable::IsCountEntry(entry)) {
            const std::int32_t n = COskDivisionTable::CountOf(entry);
            for (std::int32_t k = 0; k < n && index < m_stringTable->Count(); ++k, ++index)
                level->Append(m_stringTable->At(index));
            level = &root.EnsureSubItems();
            continue;
        }
        // Any other entry names a group, taken without its first character.
        const std::string name = entry.substr(1);
        // Only a group can be descended into; a leaf of the same text stays a leaf.
        COskPopupMenuItem* found = nullptr;
        for (const auto& item : level->Items()) {
            if (!item->IsLeaf() && item->Text() == name) {
                found = item.get();
                break;
            }
        }
        if (!found)
            found = &level->Append(
                std::make_unique<COskPopupMenuItem>(name, std::make_unique<COskPopupMenuItemList>()));
        // Descends into the group, so later names nest below it.
        level = found->SubItems();
    }
}

void COskPopComboControl::ShowPopup(std::int32_t count) {
    ShowPopup(count, OskValueIndex(Value(0)));
}

void COskPopComboControl::ShowPopup(std::int32_t count, std::int32_t current) {
    COskPopupMenuItem root;
    if (m_divisionTable && m_stringTable)
        BuildDivisionItems(root);
    else
        BuildItems(root, count);
    // The menu opens 2 pixels below the text rectangle's bottom-left, in screen coordinates.
    COskPoint point = ClientToScreen(m_textRect.TopLeft());
    point.y += m_textRect.Height() + 2;
    // An index outside the menu marks no entry. For example, current 5 with count 3 gives -1.
    const std::int32_t mark = current >= 0 && current < count ? current : -1;
    COskPopupMenu* menu = COskFramework::Instance().PopupMenu();
    const std::int32_t chosen =
        menu && root.SubItems() ? menu->TrackList(*root.SubItems(), mark, &point, false) : -1;
    if (chosen != -1)
        SetIndex(chosen);
    // The button is released and focus dropped whether or not an entry was chosen.
    ReleaseButton();
    SetFocus(false);
}

void COskPopComboControl::OnPop() {
    ShowPopup(Count());
}
