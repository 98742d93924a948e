#pragma once
// A picture of a fixed size that records loads, clears and draws (as Bitmap records); files whose
// path contains "missing" fail to load. Install() makes every script bitmap load one.
#include <memory>
#include <string>
#include <vector>

#include "RecordingDrawInfo.h"
#include "framework/core/OskStateBitmap.h"

namespace qmtest {

class RecordingPicture : public IOskPicture {
public:
    RecordingPicture(COskSize size, DrawLog& log, std::vector<std::string>& events)
        : m_size(size), m_log(log), m_events(events) {}

    bool Load(const std::string& path) override {
        m_events.push_back("load " + path);
        m_path = path;
        return path.find("missing") == std::string::npos;
    }
    void Clear() override { m_events.push_back("clear " + m_path); }
    COskSize Size() const override { return m_size; }
    void Draw(COskDrawContext&, const COskPoint& at, const COskRect& source) override { Record(at, source, false); }
    void DrawMasked(COskDrawContext&, const COskPoint& at, const COskRect& source, const COskPoint&) override {
        Record(at, source, true);
    }

    // Every bitmap gets a picture of `size`; undone by Uninstall.
    static void Install(COskSize size, DrawLog& log, std::vector<std::string>& events) {
        SetPictureFactory([size, &log, &events] { return std::make_unique<RecordingPicture>(size, log, events); });
    }
    static void Uninstall() { SetPictureFactory(nullptr); }

private:
    void Record(const COskPoint& at, const COskRect& source, bool masked) {
        DrawRecord r;
        r.kind = DrawRecord::Bitmap;
        r.rect = COskRect::FromOriginSize(at, {source.Width(), source.Height()});
        r.points = {source.TopLeft()};
        r.source = m_path;
        // The cell index along the strip, from the source rectangle.
        r.state = source.Width() && source.left ? source.left / source.Width()
                                                 : (source.Height() ? source.top / source.Height() : 0);
        r.masked = masked;
        m_log.Add(r);
    }

    COskSize m_size;
    DrawLog& m_log;
    std::vector<std::string>& m_events;
    std::string m_path;
};

} // namespace qmtest
