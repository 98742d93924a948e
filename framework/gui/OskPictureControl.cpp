/*
 * Reads a picture control's bitmap and offset attributes, checks at Create that a value and a
 * bitmap are present, and sizes the control to one bitmap state. The first value's index plus the
 * offset then picks the state that Draw paints. ReadAttributes has to run before Create, and
 * Create before UpdateFromValue and Draw rely on the bitmap.
 */
#include "framework/gui/OskPictureControl.h"

#include "framework/gui/OskControlSupport.h"

const char* COskPictureControl::TagName() const {
    static const std::string tag = "picture";
    return tag.c_str();
}

bool COskPictureControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    // Each recognised attribute is consumed by erasing it, so the list handed back holds only
    // names that no reader took; unknown names are stepped over.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "bitmapRef") {
            m_bitmap = OskFindBitmap(it->value);
            if (!m_bitmap)
                return LogFailure("Unable to find bitmap for picture. : %s : %s.\n", AbsoluteName().c_str(),
                                  it->value.c_str());
        } else if (it->name == "offsetIndex") {
            if (!OskParseLong(it->value, m_offsetIndex))
                return LogFailure("Offset index is invalid for picture. : %s : %s\n", AbsoluteName().c_str(),
                                  it->value.c_str());
        } else {
            ++it;
            continue;
        }
        // erase returns the following element, so the loop neither skips nor revisits entries.
        it = attributes.erase(it);
    }
    return true;
}

bool COskPictureControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create picture control %s.\n", m_name.c_str());
    if (m_valueRefs.empty())
        return LogFailure("There is no value reference for picture control %s.\n", AbsoluteName().c_str());
    if (!m_bitmap)
        return LogFailure("There is no bitmap reference for picture control %s.\n", AbsoluteName().c_str());
    // A picture that cannot load leaves the control empty but created.
    m_bitmap->Acquire();
    // The size from the attributes is replaced by one state's size, and the top-left corner is
    // kept.
    m_rect = COskRect::FromOriginSize(m_rect.TopLeft(), m_bitmap->StateSize());
    return true;
}

void COskPictureControl::UpdateFromValue() {
    // Without a bitmap there is one state. Index and offset are added in 64 bits before clamping.
    // For example, with 4 states, index 3 and offset -1 give state 2, index 9 gives 3, and index 0
    // gives 0. The max with 0 keeps the upper bound at 0 when the bitmap reports no states.
    const std::int64_t states = m_bitmap ? m_bitmap->StateCount() : 1;
    m_state = static_cast<std::int32_t>(Clamp<std::int64_t>(
        std::int64_t{OskValueIndex(Value(0))} + m_offsetIndex, 0, std::max<std::int64_t>(states - 1, 0)));
}

void COskPictureControl::SetRect(const COskRect& rect) {
    COskControl::SetRect(COskRect::FromOriginSize(rect.TopLeft(), {m_rect.Width(), m_rect.Height()}));
}

void COskPictureControl::Draw(COskDrawContext& info) const {
    // Nothing is painted when the control lies outside the update region.
    if (m_bitmap && info.IntersectsUpdate(m_rect))
        m_bitmap->Draw(info, m_rect.TopLeft(), m_state);
}
