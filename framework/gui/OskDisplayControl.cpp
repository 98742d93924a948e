/*
 * Reads a display control's pictorial references and unit, and completes and checks its layout at
 * creation. It maps the value either to text or to a picture state, and turns edited text back
 * into a value index. UpdateFromValue splits a numeric value's range: the last StateCount indices
 * become pictures, and earlier ones become text from the string table or the integer plus the
 * offset. SetText is the inverse. It matches typed text against the same split, then clamps the
 * index and commits it through the buffer manager.
 */
#include "framework/gui/OskDisplayControl.h"

#include <vector>

#include "framework/core/OskBufferManager.h"
#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskNumberText.h"
#include "framework/gui/OskStaticTextControl.h"
#include "framework/gui/OskTextMatch.h"

namespace {

// A missing table gives an empty list, so the matching below treats it as having no entries.
std::vector<std::string> Entries(const COskStringTable* table) {
    std::vector<std::string> entries;
    for (std::int32_t i = 0; table && i < table->Count(); ++i)
        entries.push_back(table->At(i));
    return entries;
}

} // namespace

const char* COskDisplayControl::TagName() const {
    static const std::string tag = "display";
    return tag.c_str();
}

bool COskDisplayControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskPopControl::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    // Recognised attributes are erased once read, so later readers do not see them; others are
    // stepped over and stay.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "pictorialStringTableRef") {
            m_pictorialTable = OskFindStringTable(it->value);
            if (!m_pictorialTable)
                return LogFailure("Unable to find pictorial string table for display control. : %s : %s.\n",
                                  name.c_str(), it->value.c_str());
        } else if (it->name == "pictorialBitmapRef") {
            m_pictorialBitmap = OskFindBitmap(it->value);
            if (!m_pictorialBitmap)
                return LogFailure("Unable to find pictorial bitmap for display control. : %s : %s.\n",
                                  name.c_str(), it->value.c_str());
        } else if (it->name == "unit") {
            m_unit = it->value;
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    return true;
}

bool COskDisplayControl::Create(COskView* parent) {
    if (!COskPopControl::Create(parent))
        return LogFailure("Unable to create display control. : %s\n", AbsoluteName().c_str());
    const std::string name = AbsoluteName();
    // Positions left of or above the control count as unset. The button falls back to the
    // control's top-left corner.
    if (m_buttonPosition.x < m_rect.left || m_buttonPosition.y < m_rect.top)
        m_buttonPosition = m_rect.TopLeft();
    // A misplaced text rectangle keeps its size but starts at the button's top-right. A rectangle
    // that is then empty is stretched to the control's bottom-right corner.
    if (m_textRect.left < m_rect.left || m_textRect.top < m_rect.top) {
        const COskRect button = ButtonRect();
        m_textRect =
            COskRect::FromOriginSize({button.right, button.top}, {m_textRect.Width(), m_textRect.Height()});
    }
    if (m_textRect.Width() < 1 || m_textRect.Height() < 1) {
        m_textRect.right = m_rect.right;
        m_textRect.bottom = m_rect.bottom;
    }
    if (!CheckLayout("display"))
        return false;
    if (m_pictorialBitmap && !m_pictorialBitmap->Acquire())
        return LogFailure("Unable to create pictorial bitmap for display control. : %s\n", name.c_str());
    // The pictorial table only names bitmap states, so it needs the bitmap and exactly one entry
    // per state.
    if (m_pictorialTable && !m_pictorialBitmap)
        return LogFailure("The pictorial bitmap reference is necessary for pictorial string table on display "
                          "control. : %s\n",
                          name.c_str());
    if (m_pictorialTable && m_pictorialTable->Count() != m_pictorialBitmap->StateCount())
        return LogFailure(
            "'Pictorial bitmap state count and pictorial string table element count must be same for "
            "display control. : %s\n",
            name.c_str());
    return true;
}

void COskDisplayControl::UpdateFromValue() {
    const COskValue* value = Value(0);
    if (!value)
        return;
    // A kind-1 value is shown as its string; kinds other than 0 and 1 leave the text as it was.
    if (value->ValueKind() == 1) {
        m_text = value->GetString();
        return;
    }
    if (value->ValueKind() != 0)
        return;
    // 64-bit arithmetic keeps the range split from overflowing. Example: count 10 with 3 pictures
    // gives text for indices 0..6 and states 0..2 for indices 7..9.
    const std::int64_t count = OskValueCount(value);
    const std::int64_t pictures = m_pictorialBitmap ? m_pictorialBitmap->StateCount() : 0;
    const std::int64_t i = value->GetIndex();
    if (i < count - pictures) {
        // Without a string table the shown number is the value's integer plus m_offset, summed in
        // 64 bits.
        m_text = m_stringTable ? OskClampedEntry(*m_stringTable, static_cast<std::int32_t>(i))
                               : std::to_string(std::int64_t{m_offset} + value->GetInteger());
        m_pictorialState = -1;
        return;
    }
    // The picture state is the index's position within the tail, clamped to 0..pictures-1.
    m_pictorialState = static_cast<std::int32_t>(
        Clamp<std::int64_t>(i - (count - pictures), 0, std::max<std::int64_t>(pictures - 1, 0)));
    m_text = m_pictorialTable ? OskClampedEntry(*m_pictorialTable, m_pictorialState) : std::string();
}

void COskDisplayControl::Draw(COskDrawContext& info) const {
    if (!info.IntersectsUpdate(m_rect))
        return;
    // A negative state means text with the unit appended, and nothing is drawn without a writer. A
    // picture is right-aligned and vertically centred in the control.
    if (m_pictorialState < 0) {
        if (m_writer)
            m_writer->Draw(info, m_rect, m_text + m_unit);
        return;
    }
    const COskSize cell = m_pictorialBitmap->StateSize();
    m_pictorialBitmap->Draw(info, {m_rect.right - cell.cx, (m_rect.top + m_rect.bottom) / 2 - cell.cy / 2},
                            m_pictorialState);
}

void COskDisplayControl::OnPop() {
    std::string typed;
    // The typed text is applied only when the in-place edit succeeds; the button is released and
    // the focus dropped either way.
    if (EditTextInPlace(typed))
        SetText(typed);
    ReleaseButton();
    SetFocus(false);
}

void COskDisplayControl::SetText(const std::string& text) {
    COskValue* value = Value(0);
    COskBufferManager* buffers = Buffers();
    if (!value || !value->Definition() || !buffers)
        return;
    if (value->ValueKind() == 1) {
        // Fitted to the whole value, so a shorter text leaves nothing of the old one.
        buffers->SetStringValue(value, value->FittedString(text));
        CommitChanges();
        return;
    }
    if (value->ValueKind() != 0)
        return;
    const std::int64_t count = OskValueCount(value);
    const std::vector<std::string> s = Entries(m_stringTable);
    const std::vector<std::string> t = Entries(m_pictorialTable);
    double number = 0.0;
    const bool isNumber = OskReadReal(text, number);
    std::int64_t index = 0;
    // Text is read as a number when there is no string table and there is either no pictorial
    // table or the text parses as a real. The integer is clamped to ±2^40 before the minimum and
    // offset are subtracted. Example: minimum 20, offset 0 and text "25" give index 5.
    if (!m_stringTable && (!m_pictorialTable || isNumber)) {
        std::int64_t typed = 0;
        if (OskReadDecimalInteger(text, typed))
            index = Clamp<std::int64_t>(typed, -(std::int64_t{1} << 40), std::int64_t{1} << 40) -
                    value->Definition()->minimum - m_offset;
    } else if (!m_stringTable) {
        // With only the pictorial table, its match lands among the last t.size() indices. Example:
        // count 10, 3 entries and match 1 give index 8.
        index = static_cast<std::int64_t>(OskBestMatchIndex(text, t)) + count -
                static_cast<std::int64_t>(t.size());
    } else if (m_pictorialTable) {
        // With both tables, a string-table match is used as is and a pictorial match is moved to
        // the tail. Example: count 10, 4 string and 3 pictorial entries, match 5 gives 5 + 10 - 4
        // - 3 = 8.
        std::vector<std::string> candidates = s;
        candidates.insert(candidates.end(), t.begin(), t.end());
        const auto m = static_cast<std::int64_t>(OskBestMatchIndex(text, candidates));
        const auto sCount = static_cast<std::int64_t>(s.size());
        index = m < sCount ? m : m + count - sCount - static_cast<std::int64_t>(t.size());
    } else {
        index = static_cast<std::int64_t>(OskBestMatchIndex(text, s));
    }
    // Every branch ends here, clamped into 0..count-1, so a poor match or an out-of-range number
    // still selects a valid value.
    buffers->SetValueByIndex(value, static_cast<std::int32_t>(Clamp<std::int64_t>(index, 0, count - 1)));
    CommitChanges();
}
