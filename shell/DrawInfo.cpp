/*
 * Wraps a QPainter and the update rectangles for framework drawing, and answers whether a
 * rectangle needs painting; InstallDrawInfo registers the factory that creates one for each
 * painter and rectangle list.
 */
#include "shell/DrawInfo.h"

#include <QPainter>

#include "shell/PanelWindowImplementer.h"

bool CDrawInfo::IntersectsUpdate(const COskRect& rect) const {
    // An update-rectangle list takes precedence over the painter's clip, and an empty list matches
    // no rectangle.
    if (m_updateRects) {
        for (const COskRect& update : *m_updateRects) {
            COskRect overlap;
            if (overlap.Intersect(rect, update))
                return true;
        }
        return false;
    }
    if (!m_painter)
        return false;
    // A painter without clipping draws everywhere, so every rectangle counts.
    if (!m_painter->hasClipping())
        return true;
    // A rectangle of zero width or height still counts when it touches the clip.
    const QRect r(rect.left, rect.top, std::max(1, rect.right - rect.left), std::max(1, rect.bottom - rect.top));
    return m_painter->clipRegion().intersects(r);
}

CDrawInfo* CDrawInfo::From(COskDrawContext& context) { return dynamic_cast<CDrawInfo*>(&context); }

QPainter* CDrawInfo::PainterOf(COskDrawContext& context) {
    CDrawInfo* info = From(context);
    return info ? info->Painter() : nullptr;
}

void InstallDrawInfo() {
    CPanelWindowImplementer::SetDrawInfoFactory(
        [](QPainter& painter, const std::vector<COskRect>& rects) -> std::unique_ptr<COskDrawContext> {
            return std::make_unique<CDrawInfo>(&painter, &rects);
        });
}
