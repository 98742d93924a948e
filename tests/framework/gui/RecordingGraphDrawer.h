/*
 * Records drawing calls instead of painting. Each call builds a record through Base, which stamps
 * the kind, the current line style and the number of open clips, then appends it to the shared
 * log. MoveTo and LineTo share a current point, so each LineTo records a segment starting where
 * the last move or line ended. BeginClip and EndClip keep the depth counter that later records
 * carry.
 */
#pragma once
// A graph drawer that appends typed records to a draw log instead of painting.
#include "RecordingDrawInfo.h"
#include "framework/gui/OskGraphDrawer.h"

namespace qmtest {

class RecordingGraphDrawer : public COskGraphDrawer {
public:
    explicit RecordingGraphDrawer(DrawLog& log) : m_log(log) {}

    bool FillRect(COskDrawContext&, const COskRect& rect, const COskColor& color) override {
        DrawRecord r = Base(DrawRecord::FillRect);
        r.rect = rect;
        r.color = color;
        m_log.Add(r);
        return true;
    }
    void DrawPolyline(COskDrawContext&, const std::vector<COskPoint>& points, std::int32_t width,
                      const COskColor& color) override {
        DrawRecord r = Base(DrawRecord::Polyline);
        r.points = points;
        r.width = width;
        r.color = color;
        m_log.Add(r);
    }
    // Returns the point set by the previous MoveTo or LineTo, or a default point before any.
    COskPoint MoveTo(COskDrawContext&, const COskPoint& point) override {
        DrawRecord r = Base(DrawRecord::MoveTo);
        r.points = {point};
        m_log.Add(r);
        const COskPoint previous = m_current;
        m_current = point;
        return previous;
    }
    void LineTo(COskDrawContext&, const COskPoint& point, std::int32_t width, const COskColor& color) override {
        DrawRecord r = Base(DrawRecord::LineTo);
        // The segment starts at the current point, and the end becomes the next start.
        r.points = {m_current, point};
        r.width = width;
        r.color = color;
        m_log.Add(r);
        m_current = point;
    }
    void FillPolygon(COskDrawContext&, const std::vector<COskPoint>& points, const COskColor& color) override {
        DrawRecord r = Base(DrawRecord::FillPolygon);
        r.points = points;
        r.color = color;
        m_log.Add(r);
    }
    // Recorded before the depth rises, so the clip record carries the depth outside it.
    bool BeginClip(COskDrawContext&, const COskRect& rect) override {
        DrawRecord r = Base(DrawRecord::BeginClip);
        r.rect = rect;
        m_log.Add(r);
        ++m_depth;
        return false;
    }
    bool EndClip(COskDrawContext&) override {
        // Lowered before recording, so an EndClip carries the same depth as its matching
        // BeginClip.
        --m_depth;
        m_log.Add(Base(DrawRecord::EndClip));
        return true;
    }

    std::int32_t ClipDepth() const { return m_depth; }

private:
    DrawRecord Base(DrawRecord::Kind kind) const {
        DrawRecord r;
        r.kind = kind;
        r.lineStyle = LineStyle();
        r.clipDepth = m_depth;
        return r;
    }

    DrawLog& m_log;
    COskPoint m_current;
    std::int32_t m_depth = 0;
};

} // namespace qmtest
