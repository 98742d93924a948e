/*
 * Reads a text writer and a label text from the script attributes, requires the writer at
 * creation, and draws the label across the whole rectangle whenever that rectangle meets the
 * update area.
 */
#include "framework/gui/OskLabelControl.h"

#include "framework/gui/OskControlSupport.h"

const char* COskLabelControl::TagName() const {
    static const std::string tag = "label";
    return tag.c_str();
}

bool COskLabelControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    // Each recognised attribute is erased once read, so only unknown ones stay in the list for
    // other readers.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "textWriterRef") {
            m_writer = OskFindTextWriter(it->value);
            // An unknown writer name stops reading at once and leaves this attribute and any after
            // it in the list.
            if (!m_writer)
                return LogFailure("Unable to find text writer for label. : %s : %s.\n",
                                  AbsoluteName().c_str(), it->value.c_str());
        } else if (it->name == "label") {
            m_label = it->value;
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    return true;
}

bool COskLabelControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create label control. : %s.\n", AbsoluteName().c_str());
    if (!m_writer)
        return LogFailure("There is no text writer reference for label control. : %s\n",
                          AbsoluteName().c_str());
    return true;
}

void COskLabelControl::Draw(COskDrawContext& info) const {
    if (m_writer && info.IntersectsUpdate(m_rect))
        m_writer->Draw(info, m_rect, Label());
}
