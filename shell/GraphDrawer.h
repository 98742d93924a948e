#pragma once
// The graph drawer on a CDrawInfo's painter: aliased fills, lines and polygons in the colour made
// from the high byte of each component. Lines draw their end pixel too. Nothing is drawn on a draw
// info without a painter.
#include "framework/gui/OskGraphDrawer.h"

class QColor;

class CGraphDrawer : public COskGraphDrawer {
public:
    bool FillRect(COskDrawContext& info, const COskRect& rect, const COskColor& color) override;
    void DrawPolyline(COskDrawContext& info, const std::vector<COskPoint>& points, std::int32_t width,
                      const COskColor& color) override;
    COskPoint MoveTo(COskDrawContext& info, const COskPoint& point) override;
    void LineTo(COskDrawContext& info, const COskPoint& point, std::int32_t width, const COskColor& color) override;
    void FillPolygon(COskDrawContext& info, const std::vector<COskPoint>& points, const COskColor& color) override;
    // True only when the clip that results is not one rectangle.
    bool BeginClip(COskDrawContext& info, const COskRect& rect) override;
    bool EndClip(COskDrawContext& info) override;

private:
    bool m_clipSaved = false;
};

QColor ToQColor(const COskColor& color);
