/*
 * Routes mouse input to drag hooks, and passes keys, timer ticks, wheel events and focus to
 * operators. The operators are made when attributes are read and created with the control. A press
 * captures the mouse and starts a drag, moves drag while captured, and a release while captured
 * ends it. Without a key operator, the focus is held only for the length of a drag. The
 * single-value variant checks its value and bitmap at creation and commits an index only when it
 * differs.
 */
#include "framework/gui/OskDragControl.h"

#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskSingleKeyOperator.h"
#include "framework/gui/OskSingleWheelOperator.h"

// ---- Drag control ----

COskDragControl::~COskDragControl() {
    // The view's own release: clears the focused view and hides the tip without the operators.
    if (HasFocus())
        COskControl::SetFocus(false);
}

bool COskDragControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    // Operators are made here, before Create, so they can read and consume their attributes; a
    // failing key operator is dropped before the failure is logged.
    m_keyOperator = CreateKeyOperator();
    if (m_keyOperator && !m_keyOperator->ReadAttributes(attributes)) {
        m_keyOperator.reset();
        return LogFailure("Unable to convert key operator for drag control. : %s\n", name.c_str());
    }
    m_tipBarOperator = CreateTipBarOperator();
    if (m_tipBarOperator) {
        // A tip-bar operator that declines is dropped without failing; any answer other than keep
        // or not wanted fails the read.
        switch (m_tipBarOperator->ReadAttributes(attributes)) {
        case COskTipBarOperator::kKeep:
            break;
        case COskTipBarOperator::kNotWanted:
            m_tipBarOperator.reset();
            break;
        default:
            m_tipBarOperator.reset();
            return LogFailure("Unable to convert tip bar operator for drag control. : %s\n", name.c_str());
        }
    }
    return true;
}

bool COskDragControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create drag control. : %s\n", AbsoluteName().c_str());
    if (m_keyOperator && !m_keyOperator->Create())
        return LogFailure("Unable to create key operator for drag control. : %s\n", AbsoluteName().c_str());
    if (m_tipBarOperator && !m_tipBarOperator->Create())
        return LogFailure("Unable to create tip bar operator for drag control. : %s\n", AbsoluteName().c_str());
    return true;
}

bool COskDragControl::OnMouse(const COskMouseInfo& info) {
    if (COskControl::OnMouse(info))
        return true;
    // Outside the rectangle only a captured drag still gets events, so a drag continues when the
    // pointer leaves the control.
    if (!m_captured && !m_rect.Contains(info.Position()))
        return false;
    // The key operator sees every mouse event that gets this far, before the drag handling, and
    // its answer is ignored.
    if (m_keyOperator)
        m_keyOperator->OnMouse(info);
    switch (info.type) {
    case COskMouseInfo::kLeftDown:
    case COskMouseInfo::kLeftDoubleClick:
        // With a key operator the focus is left to it; otherwise a press takes the focus and the
        // release gives it back.
        if (!m_keyOperator && !HasFocus())
            SetFocus(true);
        SetCapture(true);
        OnDragBegin(info);
        return true;
    case COskMouseInfo::kLeftUp:
        if (!m_captured)
            return false;
        SetCapture(false);
        OnDragEnd(info);
        if (!m_keyOperator && HasFocus())
            SetFocus(false);
        return true;
    case COskMouseInfo::kMove:
        if (!m_captured)
            return false;
        OnDrag(info);
        return true;
    default:
        return false;
    }
}

bool COskDragControl::OnWheel(const COskWheelInfo& info) {
    if (!m_rect.Contains(info.Position()))
        return false;
    if (m_keyOperator)
        m_keyOperator->OnWheel(info);
    if (m_tipBarOperator)
        m_tipBarOperator->OnWheel(info);
    // A fresh wheel operator for each event, destroyed when this statement ends.
    if (std::unique_ptr<COskWheelOperator> wheel = CreateWheelOperator())
        wheel->Apply(info);
    return true;
}

bool COskDragControl::OnKey(const COskKeyInfo& info) {
    if (COskControl::OnKey(info))
        return true;
    return m_keyOperator && m_keyOperator->OnKey(info);
}

bool COskDragControl::OnTimer(COskTick tick) {
    if (COskControl::OnTimer(tick))
        return true;
    return m_keyOperator && m_keyOperator->OnTimer(tick);
}

void COskDragControl::SetFocus(bool on) {
    // The previous focus is read before the base changes it.
    const bool had = HasFocus();
    COskControl::SetFocus(on);
    // A control that did not have the focus has nothing to lose (and must not hide another's tip).
    if (!on && !had)
        return;
    // Losing the focus during a drag releases the capture without calling OnDragEnd.
    if (!on && m_captured)
        SetCapture(false);
    if (m_keyOperator)
        m_keyOperator->OnFocus(on);
    if (m_tipBarOperator)
        m_tipBarOperator->OnFocus(on);
}

bool COskDragControl::Deactivate() {
    // Dropping the focus first lets the capture and the operators follow before the base
    // deactivates.
    if (HasFocus())
        SetFocus(false);
    return COskControl::Deactivate();
}

bool COskDragControl::OnBuffersChanged(const COskBufferList& changed) {
    const bool updated = COskControl::OnBuffersChanged(changed);
    // The tip is refreshed only when the base's handling returns true.
    if (updated && m_tipBarOperator)
        m_tipBarOperator->Update();
    return updated;
}

void COskDragControl::SetRect(const COskRect& rect) {
    COskControl::SetRect(rect);
    // State derived from the value is recomputed after every resize, for the new rectangle.
    UpdateFromValue();
}

// ---- Single-value drag control ----

std::int32_t COskSingleDragControl::Count() const {
    return OskValueCount(Value(0));
}

bool COskSingleDragControl::CreateOverBitmap(COskView* parent, COskStateBitmap* bitmap, const char* tag) {
    if (!COskDragControl::Create(parent))
        return LogFailure("Unable to create %s. : %s\n", tag, AbsoluteName().c_str());
    // The checks run in this order, so the first failing one is the one logged; Count must be at
    // least 2.
    if (m_valueRefs.empty())
        return LogFailure("Value references are necessary for %s. : %s.\n", tag, AbsoluteName().c_str());
    if (!OskIsNumericValue(Value(0)))
        return LogFailure("Referred value must be integer for %s. : %s\n", tag, AbsoluteName().c_str());
    if (Count() <= 1)
        return LogFailure("Referred value range must be greater than 1 for %s. : %s\n", tag, AbsoluteName().c_str());
    if (!bitmap || !bitmap->Acquire())
        return LogFailure("Unable to create bitmap for %s. : %s\n", tag, AbsoluteName().c_str());
    return true;
}

void COskSingleDragControl::SetIndex(std::int32_t index) {
    COskValue* value = Value(0);
    // Setting the current index again commits nothing.
    if (value && index != value->GetIndex())
        CommitValueByIndex(value, index);
}

std::unique_ptr<COskKeyOperator> COskSingleDragControl::CreateKeyOperator() {
    return std::make_unique<COskSingleKeyOperator>(*this);
}

std::unique_ptr<COskTipBarOperator> COskSingleDragControl::CreateTipBarOperator() {
    return std::make_unique<COskSingleTipBarOperator>(this);
}

std::unique_ptr<COskWheelOperator> COskSingleDragControl::CreateWheelOperator() {
    return std::make_unique<COskSingleWheelOperator>(*this);
}
