#pragma once
// A control for tests that records what reaches it, as "name event" lines in a shared list, and
// answers input as told. With a draw log it draws one fill of its rectangle named after itself.
#include <string>
#include <vector>

#include "RecordingDrawInfo.h"
#include "framework/gui/OskControl.h"
#include "framework/gui/OskControlFactory.h"
#include "framework/gui/OskListControl.h"

namespace qmtest {

class RecordingControl : public COskControl {
public:
    explicit RecordingControl(std::vector<std::string>* events = nullptr, DrawLog* draw = nullptr)
        : m_events(events), m_draw(draw) {}

    const char* TagName() const override { return "recording"; }

    void Draw(COskDrawContext& info) const override {
        if (!m_draw || !info.IntersectsUpdate(m_rect))
            return;
        DrawLog::ViewScope scope(m_draw, Name());
        DrawRecord r;
        r.kind = DrawRecord::FillRect;
        r.rect = m_rect;
        m_draw->Add(r);
    }
    bool OnMouse(const COskMouseInfo& info) override {
        Event("mouse " + std::to_string(info.type));
        return handleMouse;
    }
    bool OnWheel(const COskWheelInfo&) override {
        Event("wheel");
        return handleWheel;
    }
    bool OnKey(const COskKeyInfo& info) override {
        Event("key " + std::to_string(info.code));
        return handleKey;
    }
    bool OnTimer(COskTick) override {
        Event("timer");
        return handleTimer;
    }
    bool OnDragDrop(COskDragDropInfo&) override {
        Event("drag");
        return handleDrag;
    }
    void UpdateFromValue() override {
        ++updates;
        Event("update");
    }
    bool Activate() override {
        Event("activate");
        return COskControl::Activate();
    }
    bool Deactivate() override {
        Event("deactivate");
        return COskControl::Deactivate();
    }

    // Stops recording events and drawing (for benchmarks).
    void Silence() {
        m_events = nullptr;
        m_draw = nullptr;
    }

    bool handleMouse = false;
    bool handleWheel = false;
    bool handleKey = false;
    bool handleTimer = false;
    bool handleDrag = false;
    int updates = 0;

private:
    void Event(const std::string& what) {
        if (m_events)
            m_events->push_back(Name() + " " + what);
    }
    std::vector<std::string>* m_events;
    DrawLog* m_draw;
};

// The application's factory in tests: "rec" makes a RecordingControl, "testList" a list with generated
// rows, every other tag goes to the framework's table. Registered for its lifetime.
class RecordingControlFactory : public COskControlFactory {
public:
    RecordingControlFactory(std::vector<std::string>* events = nullptr, DrawLog* draw = nullptr)
        : m_events(events), m_draw(draw) {}
    std::unique_ptr<COskControl> Create(const COskScriptDefinition& definition) override {
        if (definition.type == "rec") {
            auto control = std::make_unique<RecordingControl>(m_events, m_draw);
            made.push_back(control.get());
            return control;
        }
        if (definition.type == "testList")
            return std::make_unique<COskProtoListControl>();
        return COskControlFactory::Create(definition);
    }
    std::vector<RecordingControl*> made;

private:
    std::vector<std::string>* m_events;
    DrawLog* m_draw;
};

} // namespace qmtest
