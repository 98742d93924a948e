/*
 * A text writer that keeps the attributes from its last Create, counts the Create calls and
 * answers Create with the outcome fixed at construction. Attributes returns those stored values,
 * and each Draw adds a Text record named after the writer when a log was given.
 */
#pragma once
// A text writer that keeps the attributes it was created with and records every text it draws.
#include "RecordingDrawInfo.h"
#include "framework/core/OskTextWriter.h"

namespace qmtest {

class RecordingTextWriter : public COskTextWriter {
public:
    explicit RecordingTextWriter(DrawLog* log = nullptr, bool createSucceeds = true)
        : m_log(log), m_createSucceeds(createSucceeds) {}

    bool Create(const COskTextWriterAttributes& attributes) override {
        created = attributes;
        ++createCalls;
        return m_createSucceeds;
    }
    bool Attributes(COskTextWriterAttributes& attributes) const override {
        attributes = created;
        return true;
    }
    // Without a log nothing is recorded, and Draw still reports success.
    bool Draw(COskDrawContext&, const COskRect& rect, const std::string& text) override {
        if (m_log) {
            DrawRecord r;
            r.kind = DrawRecord::Text;
            r.rect = rect;
            r.source = Name();
            r.text = text;
            m_log->Add(r);
        }
        return true;
    }

    COskTextWriterAttributes created;
    int createCalls = 0;

private:
    DrawLog* m_log;
    bool m_createSucceeds;
};

} // namespace qmtest
