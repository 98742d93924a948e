/*
 * Binds an editDouble control to one integer value. ReadAttributes takes divisionValue and
 * precision. Create requires a reference of value kind 0. UpdateFromValue turns the integer into
 * the display text with the offset, division and precision. SetText converts typed text back
 * within the value definition's limits and commits it.
 */
#include "framework/gui/OskEditDoubleControl.h"

#include "framework/core/OskBufferManager.h"
#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskNumberText.h"

const char* COskEditDoubleControl::TagName() const {
    static const std::string tag = "editDouble";
    return tag.c_str();
}

bool COskEditDoubleControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskPopEditControl::ReadAttributes(attributes))
        return false;
    // Recognised attributes are erased as they are read, so only unknown ones remain for the
    // caller to report; a divisionValue of 0 is refused because the value is divided by it.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "divisionValue") {
            if (!OskParseLong(it->value, m_division) || m_division == 0)
                return LogFailure("%s divisionValue is invalid. : %s\n", m_name.c_str(), it->value.c_str());
        } else if (it->name == "precision") {
            if (!OskParseLong(it->value, m_precision))
                return LogFailure("%s precision is invalid. : %s\n", m_name.c_str(), it->value.c_str());
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    return true;
}

bool COskEditDoubleControl::Create(COskView* parent) {
    if (!COskPopEditControl::Create(parent))
        return LogFailure("Unable to create edit double control.\n");
    if (!Value(0))
        return LogFailure("There is no value reference.\n");
    // Only value kind 0 passes; any other kind fails creation.
    if (Value(0)->ValueKind() != 0)
        return LogFailure("value type is not integer.\n");
    return true;
}

void COskEditDoubleControl::UpdateFromValue() {
    m_text = OskDecimalText(OskValueInteger(Value(0)), m_offset, m_division, m_precision);
}

void COskEditDoubleControl::SetText(const std::string& text) {
    COskValue* value = Value(0);
    // Text for a value with no definition is dropped, since the definition supplies the minimum
    // and maximum the conversion works within.
    if (!value || !value->Definition())
        return;
    const COskValueDefinition& definition = *value->Definition();
    CommitIntegerValue(
        value, OskDecimalTextToValue(text, m_division, m_offset, definition.minimum, definition.maximum));
}
