/*
 * Implements the text-control variants, each adding one rule to a framework control. The rules are
 * attribute reading that fails when a required reference is missing, a text that turns to "---" in
 * a given state, or a string table built once at creation from the bound value's definition.
 */
#include "app/controls/Edits.h"

#include "app/controls/AppControlSupport.h"
#include "app/controls/ControlTags.h"
#include "foundation/StringConversion.h"
#include "framework/core/OskValue.h"
#include "framework/gui/OskControlSupport.h"

// ---- CNameEdit ----

const char* CNameEdit::TagName() const {
    return apptag::kNameEdit;
}

void CNameEdit::SetText(const std::string& text) {
    std::string cleaned = text;
    std::erase(cleaned, '~');
    COskPopEditControl::SetText(cleaned);
}

// ---- CNumberStatic ----

const char* CNumberStatic::TagName() const {
    return apptag::kNumberStatic;
}

bool CNumberStatic::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskStaticTextControl::ReadAttributes(attributes))
        return false;
    // Without "isEditValueRef" the method returns false, so reading fails rather than leaving the
    // control without its edit state.
    m_editState = TakeValueAttribute(*this, attributes, "isEditValueRef");
    return m_editState != nullptr;
}

void CNumberStatic::UpdateFromValue() {
    if (m_editState && m_editState->GetInteger() != 0)
        m_text = "---";
    else
        COskStaticTextControl::UpdateFromValue();
}

// ---- CDecimalEditControl ----

const char* CDecimalEditControl::TagName() const {
    return apptag::kDecimalEdit;
}

bool CDecimalEditControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskPopControl::ReadAttributes(attributes))
        return false;
    std::string text;
    // A missing attribute keeps the division at 0, which Create treats like 1; only text that does
    // not scan as a number is logged.
    if (TakeAttribute(attributes, "decimalDivision", text) && !U::ScanLong(text, m_decimalDivision))
        return LogInvalidAttribute(*this, "decimalDivision", text);
    return true;
}

bool CDecimalEditControl::Create(COskView* parent) {
    if (!COskPopEditControl::Create(parent))
        return false;
    if (m_decimalDivision <= 1)
        return true;
    const COskValue* value = Value(0);
    if (!value || !value->Definition())
        return false;
    const COskValueDefinition& definition = *value->Definition();
    // A division of 10 turns value 125 into "12.5"; a division of 100 turns it into "1.25".
    const char* format = m_decimalDivision <= 10 ? "%.1f" : m_decimalDivision <= 100 ? "%.2f"
                         : m_decimalDivision <= 1000 ? "%.3f" : "%f";
    // One string is built per defined value, in definition order, so entry i of the table belongs
    // to value i; a missing value shows as 0.
    m_ownItems.Entries().clear();
    for (std::int32_t i = 0; i < definition.ValueCount(); ++i) {
        const double x = static_cast<double>(definition.ValueAt(i).value_or(0)) / m_decimalDivision;
        m_ownItems.Entries().push_back(U::FormatString(format, x));
    }
    // The table is a member of this control, so the pointer stays valid as long as the control
    // does.
    m_stringTable = &m_ownItems;
    return true;
}

// ---- CVelocityEdit ----

const char* CVelocityEdit::TagName() const {
    return apptag::kVelocityEdit;
}

bool CVelocityEdit::HasVelocity() const {
    const COskValue* value = Value(0);
    return value && value->Definition() && value->GetInteger() >= value->Definition()->minimum;
}

bool CVelocityEdit::OnWheel(const COskWheelInfo& info) {
    return HasVelocity() && CDecimalEditControl::OnWheel(info);
}

std::string CVelocityEdit::Text() const {
    static const std::string none = "---";
    return HasVelocity() ? CDecimalEditControl::Text() : none;
}

void CVelocityEdit::OnPop() {
    if (HasVelocity()) {
        CDecimalEditControl::OnPop();
        return;
    }
    // No editor opens; the pressed button part comes back up.
    ReleaseButton();
    // Focus is dropped too, so the control does not stay selected after a press that opened
    // nothing.
    SetFocus(false);
}

// ---- CSilkText ----

const char* CSilkText::TagName() const {
    return apptag::kSilkText;
}

bool CSilkText::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    TakeAttribute(attributes, "text", m_text);
    std::string writer;
    // "text" is optional, but a missing "textWriterRef" fails without a log, while an unknown
    // writer name is logged.
    if (!TakeAttribute(attributes, "textWriterRef", writer))
        return false;
    m_writer = OskFindTextWriter(writer);
    if (!m_writer)
        return LogInvalidAttribute(*this, "textWriterRef", writer);
    return true;
}

void CSilkText::Draw(COskDrawContext& info) const {
    if (m_writer && info.IntersectsUpdate(m_rect))
        m_writer->Draw(info, m_rect, m_text);
}

// ---- CVoiceMonitor ----

const char* CVoiceMonitor::TagName() const {
    return apptag::kVoiceMonitor;
}

bool CVoiceMonitor::ReadAttributes(COskScriptAttributes& attributes) {
    return COskPopControl::ReadAttributes(attributes);
}

bool CVoiceMonitor::OnTimer(COskTick tick) {
    // The view's timer handling is called directly, and the tick is always reported as handled.
    COskView::OnTimer(tick);
    return true;
}
