/*
 * Implements the drag-and-drop operator. A control attaches itself with a handler. On the source
 * side, a captured left-button drag becomes kDragging records, and a release outside the owner
 * becomes a kDrop record; all of them go to the owner's root view. On the target side, OnDragDrop
 * parses the payload text of incoming records and asks the handler whether to accept. Attach adds
 * the handler to a process-wide vector, and Detach (also run by the destructor) removes it.
 * BeginCapture must run on a press first, because OnMouse ignores every event while the owner
 * lacks the capture.
 */
#include "app/editors/DragDropOperator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/gui/OskControl.h"
#include "framework/gui/OskCursor.h"

namespace {

// A prefix equal to this never counts as the operator's own, so payloads carrying it are parsed as
// foreign data.
constexpr const char* kUnknownPrefix = "<unknown>:";

// Function-local static, so the list exists on first use. It holds raw pointers that operators add
// and remove, and it owns none of them.
std::vector<CDragDropOperator::IHandler*>& HandlerList() {
    static std::vector<CDragDropOperator::IHandler*> handlers;
    return handlers;
}

} // namespace

CDragDropOperator::CDragDropOperator(bool sourceEnabled, bool targetEnabled, const std::string& prefix)
    : m_prefix(prefix), m_source(sourceEnabled), m_target(targetEnabled) {
    // Normalises the prefix so PayloadText and the own-payload test agree. "dragPattern" becomes
    // "dragPattern:". An empty prefix stays empty and then never matches as own.
    if (!m_prefix.empty() && m_prefix.back() != ':')
        m_prefix += ':';
}

CDragDropOperator::~CDragDropOperator() { Detach(); }

const std::vector<CDragDropOperator::IHandler*>& CDragDropOperator::Handlers() { return HandlerList(); }

void CDragDropOperator::ResetCursor() { COskCursor::Instance().ResetCursor(); }

void CDragDropOperator::SetDragCursor(const COskPoint& point, std::int32_t insideKind, std::int32_t outsideKind) {
    if (!m_owner)
        return;
    COskCursor::Instance().SetCursor(m_owner->Rect().Contains(point) ? insideKind : outsideKind, m_owner);
}

bool CDragDropOperator::Attach(COskControl* owner, IHandler* handler) {
    // Detaching first takes this operator's previous handler out of the process-wide list before
    // the new one is added.
    Detach();
    m_owner = owner;
    m_handler = handler;
    if (handler)
        HandlerList().push_back(handler);
    return true;
}

void CDragDropOperator::Detach() {
    if (m_handler) {
        auto& list = HandlerList();
        // Only one occurrence is erased, so a handler attached through two operators stays listed
        // once for each remaining attach.
        const auto it = std::find(list.begin(), list.end(), m_handler);
        if (it != list.end())
            list.erase(it);
    }
    m_owner = nullptr;
    m_handler = nullptr;
    Reset();
}

void CDragDropOperator::Reset() {
    m_dragging = nullptr;
    // (0,0) means no press recorded yet; OnMouse stores the real start point on the next move.
    m_press = {0, 0};
    m_justStarted = false;
}

void CDragDropOperator::BeginCapture() {
    // Does nothing when the owner already holds the capture, so a repeated press keeps the drag
    // under way.
    if (!m_owner || m_owner->IsCaptured())
        return;
    if (!m_owner->HasFocus())
        m_owner->SetFocus(true);
    m_owner->SetCapture(true);
}

std::string CDragDropOperator::PayloadText(std::int32_t number) const {
    // For the prefix "dragPattern:" and number 1 this gives "dragPattern:1/". ParseData needs the
    // trailing slash before it will read the number.
    return m_prefix + std::to_string(number) + "/";
}

CDragDropOperator::CDragData CDragDropOperator::ParseData(const std::string& text) const {
    CDragData data;
    // The kind is everything before the first colon, for example "file" from "file:...". With no
    // colon the kind stays empty.
    const auto colon = text.find(':');
    if (colon != std::string::npos)
        data.kind = text.substr(0, colon);
    const bool own = m_prefix != kUnknownPrefix && !m_prefix.empty() && text.compare(0, m_prefix.size(), m_prefix) == 0;
    if (own) {
        const std::string rest = text.substr(m_prefix.size());
        int number = 0;
        // The number is read only when a '/' appears in the rest and sscanf finds a leading
        // integer: "7/" gives 7, "x/" leaves 0. Own payloads never get the file flag.
        if (rest.find('/') != std::string::npos && std::sscanf(rest.c_str(), "%d", &number) == 1)
            data.number = number;
        return data;
    }
    data.file = data.kind == "file";
    return data;
}

void CDragDropOperator::SendToRoot(COskDragDropInfo& info) {
    if (COskView* root = m_owner ? m_owner->RootView() : nullptr)
        root->OnDragDrop(info);
}

bool CDragDropOperator::OnMouse(const COskMouseInfo& info) {
    // Without the capture no drag is being tracked, so the event is left to the caller.
    if (!m_owner || !m_owner->IsCaptured())
        return false;
    const COskPoint point = info.Position();
    if (info.type == COskMouseInfo::kLeftUp) {
        ResetCursor();
        m_owner->SetCapture(false);
        bool dropped = false;
        // A release inside the owner's own rectangle sends no drop; the drag simply ends.
        if (!m_owner->Rect().Contains(point)) {
            const std::int32_t number = m_handler ? m_handler->DragPayload(info) : 0;
            COskDragDropInfo drop(COskDragDropInfo::kDrop, point.x, point.y, PayloadText(number));
            drop.modifiers = 0;
            drop.inside = true;
            SendToRoot(drop);
            dropped = true;
        }
        // The handler is kept before Reset, so DdoDragEnd runs with the operator already idle.
        IHandler* handler = m_handler;
        Reset();
        if (handler)
            handler->DdoDragEnd(&info, dropped);
        return dropped;
    }
    if (info.type == COskMouseInfo::kMove) {
        if (m_press == COskPoint{0, 0}) {
            m_press = point;
            m_dragging = nullptr;
        }
        if (!m_dragging) {
            // Movement must exceed the threshold on either axis. With the default of 10, a move of
            // 10 pixels still waits and 11 starts the drag. A threshold of 0 starts the drag on
            // any move away from the press point.
            if (std::abs(point.x - m_press.x) > m_threshold || std::abs(point.y - m_press.y) > m_threshold) {
                m_dragging = m_owner;
                m_justStarted = true;
            } else {
                return true;
            }
        }
        COskView* root = m_owner->RootView();
        // Outside the root view the cursor reverts, and no record is sent for that move.
        if (root && !root->Rect().Contains(point)) {
            ResetCursor();
            return true;
        }
        // A non-source operator still tracks the threshold but sends nothing and reports the move
        // as unhandled.
        if (!m_source)
            return false;
        SetDragCursor(point, m_cursorSourceInside, m_cursorSourceOutside);
        // DdoDragBegin fires once, on the first move after the threshold is crossed.
        if (m_justStarted) {
            m_justStarted = false;
            if (m_handler)
                m_handler->DdoDragBegin(info, true);
        }
        const std::int32_t number = m_handler ? m_handler->DragPayload(info) : 0;
        COskDragDropInfo over(COskDragDropInfo::kDragging, point.x, point.y, PayloadText(number));
        over.modifiers = 0;
        over.inside = true;
        SendToRoot(over);
        return true;
    }
    // Any other mouse event under capture abandons the drag and tells the handler that nothing was
    // dropped.
    Reset();
    if (m_handler)
        m_handler->DdoDragEnd(&info, false);
    return false;
}

bool CDragDropOperator::OnDragDrop(COskDragDropInfo& info) {
    if (!m_owner || !m_handler)
        return false;
    const COskPoint point = info.Position();
    if (info.phase == COskDragDropInfo::kCancelled) {
        ResetCursor();
        // Only our own capture: a cancel reaches every target, not just the drag's source.
        if (m_owner->IsCaptured())
            m_owner->SetCapture(false);
        m_handler->DdoDragEnd(nullptr, false);
        return false;
    }
    // Drops and drag-overs count only when they fall inside this owner's rectangle.
    if (!m_owner->Rect().Contains(point))
        return false;
    const CDragData data = ParseData(info.data);
    const bool own = m_prefix != kUnknownPrefix && !m_prefix.empty() &&
                     info.data.compare(0, m_prefix.size(), m_prefix) == 0;
    if (info.phase == COskDragDropInfo::kDrop) {
        if (!m_target)
            return false;
        ResetCursor();
        // An own payload with number 0 is swallowed: it is reported as handled, but OnDrop is
        // never called.
        if (own && data.number == 0)
            return true;
        if (m_handler->CanDrop(point, data))
            m_handler->OnDrop(point, data);
        return true;
    }
    if (info.phase == COskDragDropInfo::kDragging) {
        if (!m_target)
            return false;
        if (!own && data.file && !info.inside)
            ResetCursor();
        // OnDragOver runs first, and CanDrop runs only if OnDragOver returns true; both must agree
        // before the target cursor is shown.
        const bool accepted = m_handler->OnDragOver(point, data) && m_handler->CanDrop(point, data);
        if (accepted)
            SetDragCursor(point, m_cursorTargetInside, m_cursorTargetOutside);
        return accepted;
    }
    return false;
}

bool CDragDropOperator::OnKey(const COskKeyInfo& info) {
    // Only a key-down of Escape cancels; every other key is left unhandled.
    if (!m_owner || info.kind != COskKeyInfo::kDown || info.code != kOskKeyEscape)
        return false;
    Reset();
    // The cancel record carries no position and no data. Each operator receiving it releases its
    // own capture and ends its handler's drag.
    COskDragDropInfo cancel(COskDragDropInfo::kCancelled, 0, 0);
    cancel.modifiers = 0;
    cancel.inside = true;
    SendToRoot(cancel);
    return true;
}
