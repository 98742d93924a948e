#pragma once
// Drag and drop between the application's controls, inside the framework's views: the source side
// turns a captured mouse drag into drag-over and drop records sent to the root view, the target side
// reads those records and asks its handler whether to accept. Payloads are "<prefix>:<number>/".
#include <cstdint>
#include <string>
#include <vector>

#include "framework/gui/OskMouseInfo.h"

class COskControl;

class CDragDropOperator {
public:
    // Cursor kinds of the application's cursor table.
    enum : std::int32_t { kCursorInside = 14, kCursorSourceOutside = 13, kCursorTargetOutside = 15 };

    // What a target learns of a drag.
    struct CDragData {
        std::string kind;
        std::int32_t number = 0;
        bool file = false;
    };

    // What the operator asks of its control.
    class IHandler {
    public:
        virtual ~IHandler() = default;
        virtual void DdoDragBegin(const COskMouseInfo&, bool) {}
        // `info` is none after a cancel.
        virtual void DdoDragEnd(const COskMouseInfo* /*info*/, bool /*droppedOutside*/) {}
        virtual std::int32_t DragPayload(const COskMouseInfo&) { return 0; }
        virtual bool CanDrop(const COskPoint&, const CDragData&) { return false; }
        virtual bool OnDragOver(const COskPoint&, const CDragData&) { return false; }
        virtual void OnDrop(const COskPoint&, const CDragData&) {}
    };

    // ":" is appended to a non-empty prefix that lacks it.
    CDragDropOperator(bool sourceEnabled, bool targetEnabled, const std::string& prefix);
    virtual ~CDragDropOperator();
    CDragDropOperator(const CDragDropOperator&) = delete;
    CDragDropOperator& operator=(const CDragDropOperator&) = delete;

    virtual void ResetCursor();
    // The inside kind when the point lies in the owner's rectangle, else the outside kind.
    virtual void SetDragCursor(const COskPoint& point, std::int32_t insideKind, std::int32_t outsideKind);

    // Stores both and lists the handler process-wide; true.
    bool Attach(COskControl* owner, IHandler* handler);
    void Detach();
    // Source side; only while the owner holds the capture. A left up answers whether a drop was sent.
    bool OnMouse(const COskMouseInfo& info);
    // Target side.
    bool OnDragDrop(COskDragDropInfo& info);
    // Escape cancels: a cancel record goes to the owner's root view.
    bool OnKey(const COskKeyInfo& info);
    // The owner takes the focus if it lacks it, then the capture.
    void BeginCapture();
    void Reset();

    // The kind, number and file flag of a drag's data text, as this target reads it.
    CDragData ParseData(const std::string& text) const;
    std::string PayloadText(std::int32_t number) const;

    const std::string& Prefix() const { return m_prefix; }
    bool IsSourceEnabled() const { return m_source; }
    bool IsTargetEnabled() const { return m_target; }
    void SetSourceEnabled(bool on) { m_source = on; }
    void SetTargetEnabled(bool on) { m_target = on; }
    std::int32_t Threshold() const { return m_threshold; }
    void SetThreshold(std::int32_t pixels) { m_threshold = pixels; }
    COskControl* Owner() const { return m_owner; }
    IHandler* Handler() const { return m_handler; }
    bool IsDragging() const { return m_dragging != nullptr; }

    // The handlers of every attached operator.
    static const std::vector<IHandler*>& Handlers();

private:
    void SendToRoot(COskDragDropInfo& info);

    std::string m_prefix;
    bool m_source;
    bool m_target;
    std::int32_t m_threshold = 10;
    COskControl* m_owner = nullptr;
    IHandler* m_handler = nullptr;
    COskControl* m_dragging = nullptr;
    COskPoint m_press;
    bool m_justStarted = false;
    std::int32_t m_cursorSourceInside = kCursorInside;
    std::int32_t m_cursorSourceOutside = kCursorSourceOutside;
    std::int32_t m_cursorTargetInside = kCursorInside;
    std::int32_t m_cursorTargetOutside = kCursorTargetOutside;
};
