#pragma once
// Filled rectangles, lines, polylines, polygons and clipping on a draw info. The shell implements
// it; controls get one from the resource factory. Colours draw with the high byte of each component.
#include <cstdint>
#include <vector>

#include "framework/core/OskText.h"
#include "framework/gui/OskDrawInfo.h"

class COskGraphDrawer {
public:
    enum { kSolid = 0, kDashed = 1, kDotted = 2 };

    virtual ~COskGraphDrawer() = default;
    virtual bool FillRect(COskDrawContext& info, const COskRect& rect, const COskColor& color) = 0;
    // Through every point, the last one included.
    virtual void DrawPolyline(COskDrawContext& info, const std::vector<COskPoint>& points, std::int32_t width,
                              const COskColor& color) = 0;
    // Returns the previous current position.
    virtual COskPoint MoveTo(COskDrawContext& info, const COskPoint& point) = 0;
    // From the current position to the point, in the line style; the end point is drawn too.
    virtual void LineTo(COskDrawContext& info, const COskPoint& point, std::int32_t width,
                        const COskColor& color) = 0;
    virtual void FillPolygon(COskDrawContext& info, const std::vector<COskPoint>& points,
                             const COskColor& color) = 0;
    // Pairs on one draw info; they do not nest on one drawer.
    virtual bool BeginClip(COskDrawContext& info, const COskRect& rect) = 0;
    virtual bool EndClip(COskDrawContext& info) = 0;

    std::int32_t LineStyle() const { return m_lineStyle; }
    void SetLineStyle(std::int32_t style) { m_lineStyle = style; }

private:
    std::int32_t m_lineStyle = kSolid;
};
