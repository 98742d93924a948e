#pragma once
// What the recording fakes of the draw services write: typed draw records in one shared log, a
// printer for failure messages, and a draw info whose update area is a list of rectangles.
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/OskText.h"
#include "framework/gui/OskDrawInfo.h"

namespace qmtest {

struct DrawRecord {
    enum Kind { FillRect, Polyline, MoveTo, LineTo, FillPolygon, BeginClip, EndClip, Text, Bitmap };

    Kind kind = FillRect;
    // The view that was drawing (see DrawLog::ViewScope), empty when none said so.
    std::string view;
    COskRect rect;
    std::vector<COskPoint> points;
    COskColor color;
    std::int32_t width = 0;
    std::int32_t lineStyle = 0;
    // Open BeginClip calls of the drawer when the record was made.
    std::int32_t clipDepth = 0;
    // Text: the writer's name and the text; Bitmap: the bitmap's file path and the state.
    std::string source;
    std::string text;
    std::int32_t state = 0;
    bool masked = false;
};

inline const char* KindName(DrawRecord::Kind kind) {
    static const char* const names[] = {"fill",   "polyline", "moveTo", "lineTo", "polygon",
                                        "clip",   "endClip",  "text",   "bitmap"};
    return names[kind];
}

inline std::ostream& operator<<(std::ostream& out, const COskRect& r) {
    return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

inline std::ostream& operator<<(std::ostream& out, const COskPoint& p) {
    return out << "(" << p.x << "," << p.y << ")";
}

// One readable line per record.
inline std::string Print(const DrawRecord& r) {
    std::ostringstream out;
    out << KindName(r.kind);
    if (!r.view.empty())
        out << " [" << r.view << "]";
    switch (r.kind) {
    case DrawRecord::FillRect:
    case DrawRecord::BeginClip:
        out << " " << r.rect;
        break;
    case DrawRecord::Text:
        out << " " << r.source << " " << r.rect << " \"" << r.text << "\"";
        break;
    case DrawRecord::Bitmap:
        out << " " << r.source << " at " << r.rect.left << "," << r.rect.top << " state " << r.state;
        break;
    case DrawRecord::EndClip:
        break;
    default:
        for (const COskPoint& p : r.points)
            out << " " << p;
        break;
    }
    if (r.kind == DrawRecord::FillRect || r.kind == DrawRecord::Polyline || r.kind == DrawRecord::LineTo ||
        r.kind == DrawRecord::FillPolygon)
        out << " rgb " << r.color.red << "," << r.color.green << "," << r.color.blue;
    return out.str();
}

class DrawLog {
public:
    std::vector<DrawRecord> records;

    void Add(DrawRecord record) {
        record.view = m_view;
        records.push_back(std::move(record));
    }
    void Clear() { records.clear(); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const DrawRecord& r : records)
            lines.push_back(Print(r));
        return lines;
    }
    std::string Text() const {
        std::string text;
        for (const std::string& line : Lines())
            text += line + "\n";
        return text;
    }

    // Names the drawing view for the records made while it lives.
    class ViewScope {
    public:
        ViewScope(DrawLog* log, const std::string& view) : m_log(log) {
            if (m_log) {
                m_saved = m_log->m_view;
                m_log->m_view = view;
            }
        }
        ~ViewScope() {
            if (m_log)
                m_log->m_view = m_saved;
        }

    private:
        DrawLog* m_log;
        std::string m_saved;
    };

private:
    std::string m_view;
};

// Paints only where its update rectangles are; `everything` paints wherever asked.
class FakeDrawInfo : public COskDrawContext {
public:
    FakeDrawInfo() : everything(true) {}
    explicit FakeDrawInfo(std::vector<COskRect> update) : updates(std::move(update)) {}

    bool IntersectsUpdate(const COskRect& rect) const override {
        if (everything)
            return true;
        for (const COskRect& update : updates) {
            COskRect overlap;
            if (overlap.Intersect(rect, update))
                return true;
        }
        return false;
    }

    bool everything = false;
    std::vector<COskRect> updates;
};

} // namespace qmtest
