/*
 * Base pop control and its edit variant. ReadAttributes gathers the text placement, button
 * position, writer, bitmap, string table, offset and wheel mode. Create turns the positions into
 * the control's own coordinates, after which subclasses fill unset positions and call CheckLayout.
 * A left press on the button, or anywhere in the control when there is no bitmap, presses the
 * button and calls the subclass's OnPop. The edit variant edits the text in place and writes it
 * back through the buffer manager.
 */
#include "framework/gui/OskPopControl.h"

#include "framework/core/OskBufferManager.h"
#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskNumberText.h"
#include "framework/gui/OskPopupEdit.h"
#include "framework/gui/OskSingleWheelOperator.h"

// ---- Pop control ----

bool COskPopControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    // -1,-1 marks the text position as unset; subclasses detect it after Create has shifted it
    // left of and above the control.
    COskPoint textPosition{-1, -1};
    COskSize textSize;
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& text = it->value;
        if (it->name == "textPosition") {
            OskParsePoint(text, textPosition);
        } else if (it->name == "textSize") {
            OskParseSize(text, textSize);
        } else if (it->name == "buttonPosition") {
            OskParsePoint(text, m_buttonPosition);
        } else if (it->name == "textWriterRef") {
            m_writer = OskFindTextWriter(text);
            if (!m_writer)
                return LogFailure("Unable to find text writer for pop control. : %s : %s\n", name.c_str(),
                                  text.c_str());
        } else if (it->name == "bitmapRef") {
            m_bitmap = OskFindBitmap(text);
            if (!m_bitmap)
                return LogFailure("Unable to find bitmap for pop control. : %s : %s\n", name.c_str(),
                                  text.c_str());
        } else if (it->name == "stringTableRef") {
            m_stringTable = OskFindStringTable(text);
            if (!m_stringTable)
                return LogFailure("Unable to find string table for pop control\xEF\xBC\x8E: %s : %s\n",
                                  name.c_str(), text.c_str());
        } else if (it->name == "offsetValue") {
            if (!OskParseLong(text, m_offset))
                return LogFailure("Offset value is invalid for pop control. : %s : %s\n", name.c_str(),
                                  text.c_str());
        } else if (it->name == "useWheel") {
            if (!OskParseLong(text, m_useWheel))
                return LogFailure("%s is invalid for pop control. : %s : %s\n", "useWheel", name.c_str(),
                                  text.c_str());
            // Mode 0 ignores the wheel, 1 passes it on as is, and 2 reverses it, as OnWheel shows.
            if (m_useWheel < 0 || m_useWheel > 2)
                return LogFailure("%s value must be [0,2] for pop control. : %s : %s\n", "useWheel",
                                  name.c_str(), text.c_str());
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    // An unset size gives an empty rectangle, which subclasses widen at Create.
    m_textRect = {textPosition.x, textPosition.y, textPosition.x + textSize.cx, textPosition.y + textSize.cy};
    return true;
}

bool COskPopControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return false;
    const std::string name = AbsoluteName();
    // Every operation reads the first value.
    if (!Value(0))
        return LogFailure("There is no value reference for pop control. : %s\n", name.c_str());
    if (!m_writer)
        return LogFailure("There is no text writer reference for pop control. : %s\n", name.c_str());
    // The bitmap is acquired only when one is given, and a failed acquire fails Create.
    if (m_bitmap && !m_bitmap->Acquire())
        return LogFailure("Unable to create bitmap for pop control. : %s\n", name.c_str());
    if (m_stringTable && Value(0)->ValueKind() != 0)
        return LogFailure(
            "Referred value type must be integer when string table is referred for pop control. : %s\n",
            name.c_str());
    const COskPoint origin = m_rect.TopLeft();
    // Positions given relative to the control are moved by its origin. For example, a control at
    // 10,20 with a button at 5,0 puts the button at 15,20. SetRect keeps them moving with the
    // control from then on.
    m_buttonPosition = {m_buttonPosition.x + origin.x, m_buttonPosition.y + origin.y};
    m_textRect.Offset(origin);
    return true;
}

bool COskPopControl::CheckLayout(const char* control) {
    const std::string name = AbsoluteName();
    // The button position is checked only with a bitmap, since without one the button has no size.
    if (m_bitmap && !m_rect.Contains(m_buttonPosition))
        return LogFailure("Button position is invalid for %s control. : %s\n", control, name.c_str());
    // Only the text's top-left must lie inside the control; its right and bottom edges may extend
    // beyond.
    if (!m_rect.Contains(m_textRect.TopLeft()))
        return LogFailure("Text position is invalid for %s control. : %s\n", control, name.c_str());
    if (m_textRect.Width() <= 0 || m_textRect.Height() <= 0)
        return LogFailure("Text size is invalid for %s control. : %s\n", control, name.c_str());
    return true;
}

COskRect COskPopControl::ButtonRect() const {
    // Without a bitmap the button is an empty rectangle at its position.
    const COskSize size = m_bitmap ? m_bitmap->StateSize() : COskSize{};
    return COskRect::FromOriginSize(m_buttonPosition, size);
}

bool COskPopControl::EditTextInPlace(std::string& typed) {
    // Edits over the whole control rectangle, starting from the current text. The result goes into
    // typed, and the return value tells OnPop whether to apply it.
    return COskPopupEdit::Instance().Edit(*RootView(), m_rect, typed, Text(), m_writer);
}

void COskPopControl::ReleaseButton() {
    m_pressed = false;
    if (m_bitmap) {
        const COskRect button = ButtonRect();
        Invalidate(&button);
    }
}

std::int32_t COskPopControl::Count() const {
    return OskValueCount(Value(0));
}

void COskPopControl::SetIndex(std::int32_t index) {
    COskValue* value = Value(0);
    // No commit happens when the index is already the current one.
    if (value && index != value->GetIndex())
        CommitValueByIndex(value, index);
}

std::unique_ptr<COskWheelOperator> COskPopControl::CreateWheelOperator() {
    return std::make_unique<COskSingleWheelOperator>(*this);
}

void COskPopControl::SetRect(const COskRect& rect) {
    const COskRect old = m_rect;
    COskControl::SetRect(rect);
    // Each text edge moves by the change in the matching control edge, so resizing the control
    // resizes the text. For example, a control right edge going from 100 to 120 widens the text by
    // 20.
    m_textRect = {m_textRect.left + rect.left - old.left, m_textRect.top + rect.top - old.top,
                  m_textRect.right + rect.right - old.right, m_textRect.bottom + rect.bottom - old.bottom};
    // The button follows the top-left corner only.
    m_buttonPosition = {m_buttonPosition.x + rect.left - old.left, m_buttonPosition.y + rect.top - old.top};
}

void COskPopControl::Draw(COskDrawContext& info) const {
    if (m_writer && info.IntersectsUpdate(m_textRect))
        m_writer->Draw(info, m_textRect, Text());
    if (m_bitmap && info.IntersectsUpdate(ButtonRect()))
        m_bitmap->Draw(info, m_buttonPosition, m_pressed ? 1 : 0);
}

bool COskPopControl::OnMouse(const COskMouseInfo& info) {
    if (COskControl::OnMouse(info))
        return true;
    // Outside an uncaptured control the event is left for other views.
    if (!m_captured && !m_rect.Contains(info.Position()))
        return false;
    if (info.type != COskMouseInfo::kLeftDown && info.type != COskMouseInfo::kLeftDoubleClick)
        return false;
    // Focus is taken even when a bitmap button exists and the press misses it.
    if (!HasFocus())
        SetFocus(true);
    // With a bitmap only the button area pops; without one any press in the control does.
    if (m_bitmap && !ButtonRect().Contains(info.Position()))
        return false;
    m_pressed = true;
    if (m_bitmap) {
        const COskRect button = ButtonRect();
        Invalidate(&button);
    }
    // The subclasses' OnPop runs the popup and releases the button when it closes.
    OnPop();
    return true;
}

bool COskPopControl::OnWheel(const COskWheelInfo& info) {
    if (COskControl::OnWheel(info))
        return true;
    if (!m_captured && !m_rect.Contains(info.Position()))
        return false;
    // Returning false leaves the wheel to other views.
    if (m_useWheel == 0)
        return false;
    COskWheelInfo wheel = info;
    // Mode 2 negates the delta on a copy, so the caller's record is unchanged.
    if (m_useWheel == 2)
        wheel.delta = -wheel.delta;
    if (std::unique_ptr<COskWheelOperator> op = CreateWheelOperator()) {
        // Focus is held only while the operator applies the wheel.
        SetFocus(true);
        op->Apply(wheel);
        SetFocus(false);
    }
    return true;
}

// ---- Pop edit control ----

const char* COskPopEditControl::TagName() const {
    static const std::string tag = "edit";
    return tag.c_str();
}

bool COskPopEditControl::Create(COskView* parent) {
    if (!COskPopControl::Create(parent))
        return LogFailure("Unable to create edit. : %s\n", AbsoluteName().c_str());
    // The edit variant puts an unset button at the control's top-left.
    if (m_buttonPosition.x < m_rect.left || m_buttonPosition.y < m_rect.top)
        m_buttonPosition = m_rect.TopLeft();
    // An unset text position goes just right of the button, level with its top.
    if (m_textRect.left < m_rect.left || m_textRect.top < m_rect.top) {
        const COskRect button = ButtonRect();
        m_textRect =
            COskRect::FromOriginSize({button.right, button.top}, {m_textRect.Width(), m_textRect.Height()});
    }
    // An empty text rectangle reaches to the control's right and bottom edges.
    if (m_textRect.Width() < 1 || m_textRect.Height() < 1) {
        m_textRect.right = m_rect.right;
        m_textRect.bottom = m_rect.bottom;
    }
    return CheckLayout("edit");
}

void COskPopEditControl::UpdateFromValue() {
    const COskValue* value = Value(0);
    if (!value)
        return;
    // Kind 1 is shown as a string and kind 0 as an integer; any other kind leaves the text
    // unchanged.
    if (value->ValueKind() == 1) {
        m_text = value->GetString();
    } else if (value->ValueKind() == 0) {
        if (m_stringTable && m_stringTable->Count() > 0)
            m_text = m_stringTable->At(Clamp(value->GetIndex(), 0, m_stringTable->Count() - 1));
        else
            m_text = std::to_string(std::int64_t{m_offset} + value->GetInteger());
    }
}

void COskPopEditControl::OnPop() {
    std::string typed;
    // The text is applied only when the edit is accepted, while the button and focus are released
    // either way.
    if (EditTextInPlace(typed))
        SetText(typed);
    ReleaseButton();
    SetFocus(false);
}

void COskPopEditControl::SetText(const std::string& text) {
    COskValue* value = Value(0);
    COskBufferManager* buffers = Buffers();
    // Nothing is written without a value, its definition and a buffer manager.
    if (!value || !value->Definition() || !buffers)
        return;
    const COskValueDefinition& definition = *value->Definition();
    if (value->ValueKind() == 0 && m_stringTable && m_stringTable->Count() > 0) {
        // Typed text is looked up as a table index and clamped into the table.
        buffers->SetValueByIndex(value,
                                 Clamp(m_stringTable->FindNumericIndex(text), 0, m_stringTable->Count() - 1));
    } else if (value->ValueKind() == 0) {
        // The text is converted using the offset and limited by the definition's minimum and
        // maximum.
        buffers->SetIntegerValue(
            value, OskIntegerTextToValue(text, m_offset, definition.minimum, definition.maximum));
    } else if (value->ValueKind() == 1) {
        // Fitted to the whole value, so a shorter text leaves nothing of the old one.
        buffers->SetStringValue(value, value->FittedString(text));
    }
    // One commit follows whichever setter ran.
    CommitChanges();
}
