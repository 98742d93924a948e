#pragma once
// The draw info of one paint pass: the painter on the panel's off-screen image, the rectangles of the
// update region and the current position of line drawing. Graph drawers, text writers and pictures
// draw through it; without a painter they draw nothing.
#include <vector>

#include "framework/gui/OskDrawInfo.h"

class QPainter;

class CDrawInfo : public COskDrawContext {
public:
    CDrawInfo() = default;
    // Neither is owned; both must outlive the draw info. No rectangles: the painter's clip decides.
    CDrawInfo(QPainter* painter, const std::vector<COskRect>* updateRects)
        : m_painter(painter), m_updateRects(updateRects) {}

    bool IntersectsUpdate(const COskRect& rect) const override;

    QPainter* Painter() const { return m_painter; }
    void SetPainter(QPainter* painter) { m_painter = painter; }
    void SetUpdateRects(const std::vector<COskRect>* rects) { m_updateRects = rects; }
    const COskPoint& CurrentPosition() const { return m_position; }
    void SetCurrentPosition(const COskPoint& point) { m_position = point; }

    // Every painter the draw info is used with, when the draw info handed over is one of these.
    static QPainter* PainterOf(COskDrawContext& context);
    static CDrawInfo* From(COskDrawContext& context);

private:
    QPainter* m_painter = nullptr;
    const std::vector<COskRect>* m_updateRects = nullptr;
    COskPoint m_position;
};

// Makes every panel window paint through a CDrawInfo.
void InstallDrawInfo();
