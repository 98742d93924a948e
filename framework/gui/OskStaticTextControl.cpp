/*
 * Shows the first value as text. ReadAttributes takes the writer, offset, string table and unit.
 * UpdateFromValue rebuilds the text whenever the value changes, and Draw hands the current Text to
 * the writer.
 */
#include "framework/gui/OskStaticTextControl.h"

#include "framework/gui/OskControlSupport.h"

// Negative indexes give the first entry and ones past the end give the last.
std::string OskClampedEntry(const COskStringTable& table, std::int32_t index) {
    if (table.Count() <= 0)
        return {};
    return table.At(Clamp(index, 0, table.Count() - 1));
}

const char* COskStaticTextControl::TagName() const {
    static const std::string tag = "staticText";
    return tag.c_str();
}

bool COskStaticTextControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    // Recognised attributes are erased and the others stay. Only a reference that cannot be found,
    // or an offset that does not parse, fails.
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& text = it->value;
        if (it->name == "textWriterRef") {
            m_writer = OskFindTextWriter(text);
            if (!m_writer)
                return LogFailure("Unable to find text writer %s.\n", text.c_str());
        } else if (it->name == "offsetValue") {
            if (!OskParseLong(text, m_offset))
                return LogFailure("StaticText %s offsetValue is invalid. : %s\n", m_name.c_str(),
                                  text.c_str());
        } else if (it->name == "stringTableRef") {
            m_stringTable = OskFindStringTable(text);
            if (!m_stringTable)
                return LogFailure("Unable to find string table %s.\n", text.c_str());
        } else if (it->name == "unit") {
            m_unit = text;
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    return true;
}

// A value reference and a text writer are both required, but a string table is not.
bool COskStaticTextControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create static text control.\n");
    if (m_valueRefs.empty())
        return LogFailure("There is no value reference.\n");
    if (!m_writer)
        return LogFailure("There is no text writer reference.\n");
    return true;
}

void COskStaticTextControl::UpdateFromValue() {
    const COskValue* value = Value(0);
    if (!value)
        return;
    // A kind of 1 uses the value's string, and a kind of 0 uses the table entry at the index, or
    // the integer plus offset without a table. The unit is appended in each case. The sum is taken
    // in 64 bits so a large offset cannot overflow. Other kinds leave the previous text.
    if (value->ValueKind() == 1)
        m_text = value->GetString() + m_unit;
    else if (value->ValueKind() == 0 && m_stringTable)
        m_text = OskClampedEntry(*m_stringTable, value->GetIndex()) + m_unit;
    else if (value->ValueKind() == 0)
        m_text = std::to_string(std::int64_t{value->GetInteger()} + m_offset) + m_unit;
}

void COskStaticTextControl::Draw(COskDrawContext& info) const {
    if (m_writer && info.IntersectsUpdate(m_rect))
        m_writer->Draw(info, m_rect, Text());
}
