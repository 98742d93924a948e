/*
 * Shows the first value as text or as one state of a bitmap. The top StateCount indexes of the
 * value are pictures and all lower indexes are text. UpdateFromValue chooses the mode and sets
 * either the text or m_pictureState. Draw reads m_pictureState: -1 means text through the writer,
 * anything else the bitmap state. Create requires a value, a writer and a bitmap, and acquires the
 * bitmap before use.
 */
#include "framework/gui/OskStaticTextPictureControl.h"

#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskStaticTextControl.h"

const char* COskStaticTextPictureControl::TagName() const {
    static const std::string tag = "staticTextPicture";
    return tag.c_str();
}

bool COskStaticTextPictureControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    // Recognised attributes are erased and the rest left; a reference that cannot be found or an
    // unparsable offset fails at once.
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& text = it->value;
        if (it->name == "textWriterRef") {
            m_writer = OskFindTextWriter(text);
            if (!m_writer)
                return LogFailure("Unable to find text writer for static text picture. : %s : %s.\n",
                                  name.c_str(), text.c_str());
        } else if (it->name == "offsetValue") {
            if (!OskParseLong(text, m_offset))
                return LogFailure("Offset value is invalid for static text picture. : %s : %s\n",
                                  name.c_str(), text.c_str());
        } else if (it->name == "unit") {
            m_unit = text;
        } else if (it->name == "stringTableRef") {
            m_stringTable = OskFindStringTable(text);
            if (!m_stringTable)
                return LogFailure("Unable to find string table for static text picture. : %s : %s.\n",
                                  name.c_str(), text.c_str());
        } else if (it->name == "bitmapRef") {
            m_bitmap = OskFindBitmap(text);
            if (!m_bitmap)
                return LogFailure("Unable to find bitmap for static text picture. : %s : %s.\n", name.c_str(),
                                  text.c_str());
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    return true;
}

bool COskStaticTextPictureControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create static text picture. : %s\n", AbsoluteName().c_str());
    const std::string name = AbsoluteName();
    if (m_valueRefs.empty())
        return LogFailure("There is no value reference for static text picture. : %s\n", name.c_str());
    if (!m_writer)
        return LogFailure("There is no text writer reference for static text picture. : %s\n", name.c_str());
    if (!m_bitmap)
        return LogFailure("There is no bitmap reference for static text picture. : %s\n", name.c_str());
    // Acquire must succeed here, before Draw uses the bitmap's state size.
    if (!m_bitmap->Acquire())
        return LogFailure("Unable to create bitmap for static text picture. : %s\n", name.c_str());
    return true;
}

void COskStaticTextPictureControl::UpdateFromValue() {
    const COskValue* value = Value(0);
    if (!value)
        return;
    // The last k indexes are pictures. With 12 values and a 2-state bitmap, indexes 0..9 are text
    // and 10 and 11 show states 0 and 1.
    const std::int64_t i = value->GetIndex();
    const std::int64_t k = m_bitmap ? m_bitmap->StateCount() : 0;
    const std::int64_t textCount = std::int64_t{OskValueCount(value)} - k;
    if (i < textCount) {
        // A table entry is shown without the unit, unlike in the static text control. A number
        // gets the offset and the unit.
        m_text = m_stringTable ? OskClampedEntry(*m_stringTable, static_cast<std::int32_t>(i))
                               : std::to_string(std::int64_t{value->GetInteger()} + m_offset) + m_unit;
        m_pictureState = -1;
        return;
    }
    // The text is cleared in picture mode, so Text() is empty while a picture shows.
    m_text.clear();
    // The clamp keeps the state within 0..k-1 even for an index above the value count.
    m_pictureState =
        static_cast<std::int32_t>(Clamp<std::int64_t>(i - textCount, 0, std::max<std::int64_t>(k - 1, 0)));
}

void COskStaticTextPictureControl::Draw(COskDrawContext& info) const {
    if (!info.IntersectsUpdate(m_rect))
        return;
    if (m_pictureState < 0) {
        if (m_writer)
            m_writer->Draw(info, m_rect, m_text);
        return;
    }
    const COskSize cell = m_bitmap->StateSize();
    // Right-aligned in the control and centred vertically.
    m_bitmap->Draw(info, {m_rect.right - cell.cx, (m_rect.top + m_rect.bottom) / 2 - cell.cy / 2},
                   m_pictureState);
}
