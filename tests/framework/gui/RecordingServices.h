#pragma once
// Recording fakes of the platform services the framework GUI reaches: cursor, popup menu, in-place
// edit, tip bar, progress bar, resource factory, and root panels in windows made by a panel factory.
// Each keeps typed records of what it was asked; answers are set by the test.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordingDrawInfo.h"
#include "RecordingGraphDrawer.h"
#include "RecordingTextWriter.h"
#include "framework/core/OskServices.h"
#include "framework/gui/OskCursor.h"
#include "framework/gui/OskPanel.h"
#include "framework/gui/OskPopupEdit.h"

namespace qmtest {

// Installs itself for its lifetime.
class RecordingCursor : public COskCursor {
public:
    struct Call {
        enum Kind { Set, Reset, SetPosition } kind;
        std::int32_t cursorKind = 0;
        const COskView* owner = nullptr;
        COskPoint point;
    };

    RecordingCursor() { Install(this); }
    ~RecordingCursor() override { Install(nullptr); }

    void SetCursor(std::int32_t kind, COskView* owner) override {
        calls.push_back({Call::Set, kind, owner, {}});
        SetOwner(owner);
    }
    void ResetCursor() override {
        calls.push_back({Call::Reset, 0, nullptr, {}});
        SetOwner(nullptr);
    }
    void SetCursorPosition(const COskPoint& point) override {
        calls.push_back({Call::SetPosition, 0, nullptr, point});
        position = point;
    }
    COskPoint CursorPosition() const override { return position; }

    std::vector<Call> calls;
    COskPoint position;
};

// Answers `choice` (a leaf index, -1 for dismissed) and records every menu tree shown as text lines:
// one per item, indented by two blanks per level, "---" for separators, "(disabled)" marked.
class RecordingPopupMenu : public COskPopupMenu {
public:
    struct Call {
        std::vector<std::string> tree;
        std::vector<std::int32_t> path;
        bool hasPoint = false;
        COskPoint point;
        bool relative = false;
    };

    std::int32_t Track(const COskPopupMenuItemList& items, std::vector<std::int32_t>& path, const COskPoint* at,
                       bool relative) override {
        Call call;
        Describe(items, 0, call.tree);
        call.path = path;
        call.hasPoint = at != nullptr;
        if (at)
            call.point = *at;
        call.relative = relative;
        calls.push_back(call);
        if (choice >= 0)
            FindPopupMenuItemPath(items, choice, path);
        return choice;
    }

    static void Describe(const COskPopupMenuItemList& items, int depth, std::vector<std::string>& out) {
        for (const auto& item : items.Items()) {
            std::string line(static_cast<std::size_t>(depth) * 2, ' ');
            line += item->IsSeparator() ? "---" : item->Text();
            if (!item->IsEnabled())
                line += " (disabled)";
            out.push_back(line);
            if (item->SubItems())
                Describe(*item->SubItems(), depth + 1, out);
        }
    }

    std::int32_t choice = -1;
    std::vector<Call> calls;
};

// Installs itself for its lifetime; confirms with `answer` when `confirm` is set.
class RecordingPopupEdit : public COskPopupEdit {
public:
    struct Call {
        const COskView* root;
        COskRect rect;
        std::string initial;
        const COskTextWriter* writer;
    };

    RecordingPopupEdit() { Install(this); }
    ~RecordingPopupEdit() override { Install(nullptr); }

    bool Edit(COskView& root, const COskRect& rect, std::string& result, const std::string& initial,
              COskTextWriter* writer) override {
        calls.push_back({&root, rect, initial, writer});
        if (!confirm)
            return false;
        result = answer;
        return true;
    }

    bool confirm = false;
    std::string answer;
    std::vector<Call> calls;
};

class RecordingTipBar : public COskTipBar {
public:
    void Update() override {
        ++updates;
        ClearUpdatePending();
    }
    int updates = 0;
};

// Records every call as a line: "begin 3 text 0", "position 1", "text ...", "end".
class RecordingProgressBar : public COskProgressBar {
public:
    void Begin(std::int32_t range, const std::string& text, bool cancellable) override {
        calls.push_back("begin " + std::to_string(range) + " " + text + " " + (cancellable ? "1" : "0"));
        m_range = range;
        m_cancellable = cancellable;
    }
    void End() override { calls.push_back("end"); }
    void SetPosition(std::int32_t position) override {
        calls.push_back("position " + std::to_string(position));
        COskProgressBar::SetPosition(position);
    }
    void SetText(const std::string& text) override {
        calls.push_back("text " + text);
        COskProgressBar::SetText(text);
    }
    std::vector<std::string> calls;
};

// Text writers record into `log`; names of writers whose Create should fail go in `failing`.
class RecordingResourceFactory : public IOskResourceFactory {
public:
    explicit RecordingResourceFactory(DrawLog& log) : m_log(log) {}
    std::unique_ptr<COskTextWriter> CreateTextWriter() override {
        return std::make_unique<RecordingTextWriter>(&m_log, createSucceeds);
    }
    std::unique_ptr<COskGraphDrawer> CreateGraphDrawer() override {
        return std::make_unique<RecordingGraphDrawer>(m_log);
    }
    bool createSucceeds = true;

private:
    DrawLog& m_log;
};

// A root panel in a pretend window at `origin` on the screen: invalidations and redraws recorded,
// capture and activation recorded as window events ("capture main", "release main", "open main",
// "close main").
class RecordingRootPanel : public COskRootPanel {
public:
    explicit RecordingRootPanel(std::vector<std::string>* events = nullptr) : m_events(events) {}

    COskPoint ClientToScreen(const COskPoint& p) const override { return {p.x + origin.x, p.y + origin.y}; }
    COskPoint ScreenToClient(const COskPoint& p) const override { return {p.x - origin.x, p.y - origin.y}; }
    void Invalidate(const COskRect* rect) override { invalidated.push_back(rect ? *rect : Rect()); }
    void Redraw(const COskRect* rect) override { redrawn.push_back(rect ? *rect : Rect()); }
    void SetCapture(bool on) override {
        Event((on ? "capture " : "release ") + Name());
        COskRootPanel::SetCapture(on);
    }
    bool Activate() override {
        Event("open " + Name());
        return COskRootPanel::Activate();
    }
    bool Deactivate() override {
        Event("close " + Name());
        return COskRootPanel::Deactivate();
    }
    bool OnBuffersChanged(const COskBufferList& changed) override {
        batches.push_back(changed.size());
        return COskRootPanel::OnBuffersChanged(changed);
    }

    COskPoint origin{1000, 500};
    // The size of every changed-buffer list that reached the panel.
    std::vector<std::size_t> batches;
    std::vector<COskRect> invalidated;
    std::vector<COskRect> redrawn;

private:
    void Event(const std::string& text) {
        if (m_events)
            m_events->push_back(text);
    }
    std::vector<std::string>* m_events;
};

// Registers itself for its lifetime; makes RecordingRootPanels sharing one event list.
class RecordingPanelFactory : public COskPanelFactory {
public:
    RecordingPanelFactory() { Register(this); }
    ~RecordingPanelFactory() override { Register(nullptr); }
    std::unique_ptr<COskRootPanel> CreateRootPanel() override {
        auto panel = std::make_unique<RecordingRootPanel>(&events);
        rootPanels.push_back(panel.get());
        return panel;
    }
    std::vector<std::string> events;
    std::vector<RecordingRootPanel*> rootPanels;
};

} // namespace qmtest
