/*
 * Implements the framework's graph drawer on the QPainter of a CDrawInfo. Each drawing call
 * fetches the painter and draws with antialiasing off inside a save and restore pair. LineTo's
 * background mode is the one setting left changed afterwards. MoveTo and LineTo share the draw
 * info's current position, and BeginClip and EndClip pair through one saved painter state.
 */
#include "shell/GraphDrawer.h"

#include <QPainter>
#include <QPolygon>

#include "shell/DrawInfo.h"

// Each component keeps only its high byte, so 0x1234 becomes 0x12.
QColor ToQColor(const COskColor& color) { return QColor(color.red >> 8, color.green >> 8, color.blue >> 8); }

namespace {

// Widths of 0 or 1 give a one-pixel pen with flat caps and mitred joins. Wider pens round both, so
// thick segments meet without notches.
QPen MakePen(std::int32_t width, const QColor& color, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color, width > 1 ? width : 1, style, width > 1 ? Qt::RoundCap : Qt::FlatCap,
             width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    return pen;
}

// A 1x1 fill sets exactly one pixel, whatever the current pen is.
void SetPixel(QPainter& painter, const COskPoint& point, const QColor& color) {
    painter.fillRect(QRect(point.x, point.y, 1, 1), color);
}

} // namespace

bool CGraphDrawer::FillRect(COskDrawContext& info, const COskRect& rect, const COskColor& color) {
    QPainter* painter = CDrawInfo::PainterOf(info);
    if (!painter)
        return false;
    // Right and bottom are exclusive, so 10,10 to 20,15 fills 10 by 5. An empty or inverted
    // rectangle draws nothing yet still answers true.
    if (rect.right > rect.left && rect.bottom > rect.top)
        painter->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), ToQColor(color));
    return true;
}

void CGraphDrawer::DrawPolyline(COskDrawContext& info, const std::vector<COskPoint>& points, std::int32_t width,
                                const COskColor& color) {
    QPainter* painter = CDrawInfo::PainterOf(info);
    if (!painter || points.empty())
        return;
    const QColor c = ToQColor(color);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(MakePen(width, c));
    painter->setBrush(Qt::NoBrush);
    QPolygon polygon;
    for (const COskPoint& p : points)
        polygon << QPoint(p.x, p.y);
    // A single point draws no line, only the pixel below.
    if (points.size() > 1)
        painter->drawPolyline(polygon);
    // The end pixel is drawn explicitly so the polyline always covers its last point.
    SetPixel(*painter, points.back(), c);
    painter->restore();
}

COskPoint CGraphDrawer::MoveTo(COskDrawContext& info, const COskPoint& point) {
    CDrawInfo* drawInfo = CDrawInfo::From(info);
    if (!drawInfo)
        return {};
    // Answers the previous position; without a CDrawInfo nothing is stored and a default point
    // comes back.
    const COskPoint previous = drawInfo->CurrentPosition();
    drawInfo->SetCurrentPosition(point);
    return previous;
}

void CGraphDrawer::LineTo(COskDrawContext& info, const COskPoint& point, std::int32_t width, const COskColor& color) {
    CDrawInfo* drawInfo = CDrawInfo::From(info);
    if (!drawInfo || !drawInfo->Painter())
        return;
    QPainter& painter = *drawInfo->Painter();
    // Gaps in dashed and dotted lines show what is below; the mode stays so.
    painter.setBackgroundMode(Qt::TransparentMode);
    const Qt::PenStyle style = LineStyle() == kDashed ? Qt::DashLine
                               : LineStyle() == kDotted ? Qt::DotLine
                                                        : Qt::SolidLine;
    const QColor c = ToQColor(color);
    const COskPoint from = drawInfo->CurrentPosition();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(MakePen(width, c, style));
    painter.drawLine(QPoint(from.x, from.y), QPoint(point.x, point.y));
    SetPixel(painter, point, c);
    painter.restore();
    // The end point becomes the start of the next LineTo.
    drawInfo->SetCurrentPosition(point);
}

void CGraphDrawer::FillPolygon(COskDrawContext& info, const std::vector<COskPoint>& points, const COskColor& color) {
    QPainter* painter = CDrawInfo::PainterOf(info);
    if (!painter || points.empty())
        return;
    const QColor c = ToQColor(color);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(MakePen(1, c));
    painter->setBrush(c);
    QPolygon polygon;
    for (const COskPoint& p : points)
        polygon << QPoint(p.x, p.y);
    painter->drawPolygon(polygon);
    painter->restore();
}

bool CGraphDrawer::BeginClip(COskDrawContext& info, const COskRect& rect) {
    QPainter* painter = CDrawInfo::PainterOf(info);
    if (!painter)
        return false;
    painter->save();
    m_clipSaved = true;
    // Inverted sides clamp to zero size, which leaves an empty clip.
    const QRect r(rect.left, rect.top, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
    // An existing clip, such as the update region, is narrowed rather than replaced.
    painter->setClipRect(r, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    return painter->clipRegion().rectCount() > 1;
}

bool CGraphDrawer::EndClip(COskDrawContext& info) {
    QPainter* painter = CDrawInfo::PainterOf(info);
    if (!painter || !m_clipSaved)
        return false;
    // Restores the state BeginClip saved, clip included; a call with no pending BeginClip answers
    // false.
    painter->restore();
    m_clipSaved = false;
    return true;
}
