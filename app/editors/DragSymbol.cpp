/*
 * Implements the drag symbol: it reads a required bitmap reference and draws one of three bitmap
 * states. It acts as the handler of its own source-only drag operator, which uses the prefix
 * "dragPattern" and a threshold of 0. The pressed and dragging flags live in one process-wide
 * record shared by all symbols. IListener objects register themselves in a process-wide list that
 * NotifyListeners walks when a drag begins or ends. ReadAttributes must succeed before Create,
 * which acquires the bitmap and sizes the control from it.
 */
#include "app/editors/DragSymbol.h"

#include <algorithm>
#include <cstdarg>

#include "app/controls/BufferValues.h"
#include "domain/Domain.h"
#include "domain/Model.h"
#include "framework/core/OskResourceManager.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskValue.h"
#include "framework/core/OskViewManager.h"
#include "framework/gui/OskCursor.h"

namespace {

// Buffer names bound as value references only when the buffers exist.
constexpr const char* kArrangeIsEdit = "vs.arrangeEdit.isEdit";
constexpr const char* kDrumKitIsEdit = "vs.drumKitEdit.isEdit";

// A single record for every symbol, so pressing one symbol draws all of them in the pressed state.
struct CSharedDragState {
    std::vector<std::int32_t> list;
    bool dragging = false;
    bool pressed = false;
};

CSharedDragState& Shared() {
    static CSharedDragState state;
    return state;
}

std::vector<CDragSymbol::IListener*>& Listeners() {
    static std::vector<CDragSymbol::IListener*> listeners;
    return listeners;
}

// The printf format attribute lets GCC and Clang check the arguments against the format string.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogLine(const char* format, ...) {
    // The message is dropped when no log output exists.
    if (COskTextOut* log = COskViewManager::LogOut()) {
        va_list args;
        va_start(args, format);
        log->VPrintf(format, args);
        va_end(args);
    }
}

} // namespace

CDragSymbol::IListener::IListener() { Listeners().push_back(this); }

CDragSymbol::IListener::~IListener() {
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

// No target side. A threshold of 0 means any movement away from the press starts the drag.
CDragSymbol::CDragSymbol() : m_dragOperator(true, false, "dragPattern") { m_dragOperator.SetThreshold(0); }

CDragSymbol::~CDragSymbol() {
    m_dragOperator.Detach();
    // Releases only what Create acquired; a symbol that failed before acquiring leaves the bitmap
    // untouched.
    if (m_bitmap && m_bitmapHeld)
        m_bitmap->Release();
}

bool CDragSymbol::IsDragging() { return Shared().dragging; }
bool CDragSymbol::IsPressed() { return Shared().pressed; }

void CDragSymbol::NotifyListeners(std::int32_t state) {
    // A copy: a listener may go while being told.
    const std::vector<IListener*> listeners = Listeners();
    for (IListener* listener : listeners) {
        const auto& current = Listeners();
        // Skips listeners destroyed by an earlier callback, since their destructor removed them
        // from the live list.
        if (std::find(current.begin(), current.end(), listener) != current.end())
            listener->OnDragSymbolState(state);
    }
}

bool CDragSymbol::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    // Each "bitmapRef" entry is consumed and erased. If there are several, the last one wins, and
    // any name not found fails the whole read.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name != "bitmapRef") {
            ++it;
            continue;
        }
        COskResourceManager* resources = COskViewManager::ResourceManager();
        m_bitmap = resources ? resources->Bitmaps().Find(it->value) : nullptr;
        if (!m_bitmap) {
            LogLine("%s is invalid for %s. : %s : %s\n", "bitmapRef", TagName(), AbsoluteName().c_str(),
                    it->value.c_str());
            return false;
        }
        it = attributes.erase(it);
    }
    if (!m_bitmap) {
        LogLine("There is no bitmap reference for %s. : %s\n", TagName(), AbsoluteName().c_str());
        return false;
    }
    // Each isEdit buffer is added to the value references only when it is already among the
    // buffers.
    for (const char* name : {kArrangeIsEdit, kDrumKitIsEdit}) {
        if (FindBuffer(name, Buffers()))
            m_valueRefs.emplace_back(name);
    }
    return true;
}

bool CDragSymbol::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return false;
    if (!m_bitmap || !m_bitmap->Acquire()) {
        LogLine("Unable to create bitmap for %s. : %s\n", TagName(), AbsoluteName().c_str());
        return false;
    }
    m_bitmapHeld = true;
    // The control takes the bitmap's state size and keeps its top-left corner.
    m_rect = COskRect::FromOriginSize(m_rect.TopLeft(), m_bitmap->StateSize());
    // The symbol is both the owner and the handler of its operator.
    m_dragOperator.Attach(this, this);
    return true;
}

void CDragSymbol::Draw(COskDrawContext& info) const {
    if (!m_bitmap || !info.IntersectsUpdate(m_rect))
        return;
    std::int32_t state = 0;
    // A non-zero first value gives state 2, which wins over pressed or dragging. A state at or
    // beyond the bitmap's state count is not drawn, so a two-state bitmap never shows state 2.
    if (BufferInteger(Value(-1)) != 0)
        state = 2;
    else if (Shared().dragging || Shared().pressed)
        state = 1;
    if (state < m_bitmap->StateCount())
        m_bitmap->Draw(info, m_rect.TopLeft(), state);
}

bool CDragSymbol::OnMouse(const COskMouseInfo& info) {
    if (!m_captured && !m_rect.Contains(info.Position()))
        return COskControl::OnMouse(info);
    if (m_dragEnabled) {
        // With dragging on, the operator sees the event first. The base control gets it only when
        // the operator declined and the event is not a left up, and the call ends if the base
        // handles it.
        if (!m_dragOperator.OnMouse(info) && info.type != COskMouseInfo::kLeftUp && COskControl::OnMouse(info))
            return true;
    } else if (COskControl::OnMouse(info)) {
        return true;
    }
    const bool idle = BufferInteger(Value(-1)) == 0;
    switch (info.type) {
    case COskMouseInfo::kLeftDown:
        // A press starts a drag only when dragging is on and the first value is zero. It marks the
        // shared record pressed, captures the mouse for the operator and shows the drag cursor.
        if (!m_dragEnabled || !idle)
            return false;
        Shared().pressed = true;
        m_dragOperator.BeginCapture();
        Invalidate();
        COskCursor::Instance().SetCursor(CDragDropOperator::kCursorInside, this);
        return true;
    case COskMouseInfo::kLeftUp:
        // A release clears the shared record directly without notifying listeners; EndDrag,
        // reached through DdoDragEnd, notifies them.
        Shared().list.clear();
        Shared().dragging = false;
        Shared().pressed = false;
        return false;
    case COskMouseInfo::kMove:
        if (!Shared().pressed && idle)
            COskCursor::Instance().SetCursor(3, this);
        return false;
    default:
        return false;
    }
}

bool CDragSymbol::OnKey(const COskKeyInfo& info) {
    if (COskControl::OnKey(info))
        return true;
    if (m_dragEnabled)
        m_dragOperator.OnKey(info);
    return false;
}

bool CDragSymbol::OnDragDrop(COskDragDropInfo& info) { return m_dragOperator.OnDragDrop(info); }

void CDragSymbol::UpdateFromValue() {
    if (!CDomain::Instance().IsInitialized())
        return;
    COskValue* arrange = FindBuffer(kArrangeIsEdit, Buffers());
    COskValue* kit = FindBuffer(kDrumKitIsEdit, Buffers());
    const COskValue* pattern = Value(-1);
    if (!pattern || !arrange || !kit)
        return;
    CModel& model = CModel::Instance();
    // When the non-zero state of any of the three values differs from the matching model flag,
    // RestoreModifiedFlags runs once for all three.
    if ((pattern->GetInteger() != 0) != model.EditPattern().IsModified() ||
        (arrange->GetInteger() != 0) != model.EditArrange().IsModified() ||
        (kit->GetInteger() != 0) != model.EditDrumKit().IsModified())
        model.RestoreModifiedFlags();
}

void CDragSymbol::SetFocus(bool on) {
    const bool had = HasFocus();
    COskControl::SetFocus(on);
    // Losing the focus while holding it ends any drag and notifies listeners.
    if (!on && had)
        EndDrag();
}

void CDragSymbol::DdoDragBegin(const COskMouseInfo&, bool) {
    Shared().dragging = true;
    Invalidate();
    NotifyListeners(0);
}

void CDragSymbol::DdoDragEnd(const COskMouseInfo*, bool) { EndDrag(); }

// Always 1, so the payload is "dragPattern:1/". Targets read it as number 1, never as the
// swallowed number 0.
std::int32_t CDragSymbol::DragPayload(const COskMouseInfo&) { return 1; }

void CDragSymbol::EndDrag() {
    Shared().list.clear();
    Shared().dragging = false;
    Shared().pressed = false;
    Invalidate();
    NotifyListeners(1);
}
