/*
 * Draws a level as a horizontal bar cut from a bitmap. ReadAttributes resolves the bitmap; Create
 * requires two value references, acquires the bitmap and checks it is at least as wide as the
 * control; UpdateFromValue turns the first two values into m_length, which Draw hands to
 * OskBarPieces.
 */
#include "framework/gui/OskBarGraphControl.h"

#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskGraphGeometry.h"

const char* COskBarGraphControl::TagName() const {
    // The function-local static keeps the returned pointer valid after the call.
    static const std::string tag = "barGraph";
    return tag.c_str();
}

bool COskBarGraphControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    // Every bitmapRef attribute is resolved and erased; with several, the last one wins, and any
    // one that cannot be found fails the whole read.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name != "bitmapRef") {
            ++it;
            continue;
        }
        m_bitmap = OskFindBitmap(it->value);
        if (!m_bitmap)
            return LogFailure("Unable to find bitmap for %s. : %s : %s\n", TagName(), AbsoluteName().c_str(),
                              it->value.c_str());
        it = attributes.erase(it);
    }
    if (!m_bitmap)
        return LogFailure("There is no bitmap reference for %s. : %s\n", TagName(), AbsoluteName().c_str());
    return true;
}

bool COskBarGraphControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create %s. : %s\n", TagName(), AbsoluteName().c_str());
    // Full scale and level: reading past the list would show nothing sensible.
    if (m_valueRefs.size() < 2)
        return LogFailure("Two value references are necessary for %s. : %s\n", TagName(),
                          AbsoluteName().c_str());
    if (!m_bitmap->Acquire())
        return LogFailure("Unable to create bitmap for %s. : %s\n", TagName(), AbsoluteName().c_str());
    if (m_bitmap->BitmapSize().cx < m_rect.Width())
        return LogFailure("Bitmap size can not be less than control size for %s. : %s\n", TagName(),
                          AbsoluteName().c_str());
    return true;
}

void COskBarGraphControl::UpdateFromValue() {
    // Value 0 is the full scale and value 1 the level, both read as integers; the length is
    // recomputed on each value update.
    m_length = OskBarLength(OskValueInteger(Value(0)), OskValueInteger(Value(1)), m_rect.Width());
}

void COskBarGraphControl::Draw(COskDrawContext& info) const {
    if (!m_bitmap)
        return;
    for (const COskPicturePiece& piece : OskBarPieces(m_rect, m_length, m_bitmap->BitmapSize())) {
        // Zero-width pieces are skipped, so an empty bar draws nothing.
        if (piece.size.cx > 0)
            m_bitmap->DrawPart(info, piece.at, COskRect::FromOriginSize(piece.source, piece.size));
    }
}
