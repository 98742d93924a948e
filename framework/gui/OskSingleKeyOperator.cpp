/*
 * Moves the index of a single-value control with the arrow keys and manages its focus through one
 * timer. OnKey sets the signed held step and takes the first step at once. OnTimer then repeats
 * Step while the step is non-zero, and otherwise drops the focus once the timeout elapses and no
 * drag is captured. SetRepeatTimer re-arms that same timer for each phase, so starting a phase
 * replaces the previous deadline.
 */
#include "framework/gui/OskSingleKeyOperator.h"

#include <algorithm>

#include "framework/gui/OskControlSupport.h"

namespace {

// The single timer slot shared by focus timeout and key repeat.
constexpr std::int32_t kTimer = 0;

} // namespace

COskSingleKeyOperator::COskSingleKeyOperator(IOskSingleControl& control)
    : COskKeyOperator(control.Control()), m_single(control) {}

std::int32_t COskSingleKeyOperator::Count() const {
    return m_single.Count();
}

// A left press or double click takes the focus and is consumed. Release and move count only while
// the pointer is captured, and each one restarts the 4 s focus timeout.
bool COskSingleKeyOperator::OnMouse(const COskMouseInfo& info) {
    switch (info.type) {
    case COskMouseInfo::kLeftDown:
    case COskMouseInfo::kLeftDoubleClick:
        if (!m_control->HasFocus())
            m_control->SetFocus(true);
        return true;
    case COskMouseInfo::kLeftUp:
    case COskMouseInfo::kMove:
        if (!m_control->IsCaptured())
            return false;
        SetRepeatTimer(kFocusTimeOut);
        return true;
    default:
        return false;
    }
}

// Takes the focus but returns false, leaving the wheel event unhandled here.
bool COskSingleKeyOperator::OnWheel(const COskWheelInfo&) {
    m_control->SetFocus(true);
    return false;
}

bool COskSingleKeyOperator::OnKey(const COskKeyInfo& info) {
    std::int32_t direction = 0;
    if (info.code == kOskKeyUp || info.code == kOskKeyRight)
        direction = 1;
    else if (info.code == kOskKeyDown || info.code == kOskKeyLeft)
        direction = -1;
    if (direction == 0)
        return false;
    // Releasing an arrow stops the repeat by clearing the step, and starts the focus timeout
    // instead.
    if (info.kind == COskKeyInfo::kUp) {
        m_step = 0;
        SetRepeatTimer(kFocusTimeOut);
        return true;
    }
    if (info.kind != COskKeyInfo::kDown)
        return false;
    // With Shift the step is half the value count, at most 10: 7 values give 3, 40 give 10. With
    // fewer than two values it is 0.
    const std::int32_t size = (info.modifiers & kOskShift) ? std::min(Count() / 2, 10) : 1;
    m_step = direction * size;
    Step();
    SetRepeatTimer(kFirstRepeat);
    return true;
}

void COskSingleKeyOperator::Step() {
    const COskValue* value = m_control->Value(0);
    if (!OskIsNumericValue(value))
        return;
    const std::int64_t current = value->GetIndex();
    // The upper bound is at least 0, so an empty list clamps to index 0. SetIndex is called only
    // when the index really changes.
    const std::int64_t index = Clamp<std::int64_t>(current + m_step, 0, std::max(Count() - 1, 0));
    if (index != current)
        m_single.SetIndex(static_cast<std::int32_t>(index));
}

bool COskSingleKeyOperator::OnTimer(COskTick) {
    if (!m_control->HasFocus())
        return false;
    // While a key is held the timer serves as the repeat clock, and the focus timeout is not
    // checked.
    if (m_step != 0) {
        if (IsRepeatDue()) {
            Step();
            SetRepeatTimer(kRepeat);
        }
        return false;
    }
    if (!m_control->IsCaptured() && m_timers.IsElapsed(kTimer))
        m_control->SetFocus(false);
    return false;
}

// A focus change always ends any repeat. Gaining the focus starts the 4 s timeout, and losing it
// stops the timer.
void COskSingleKeyOperator::OnFocus(bool gained) {
    m_step = 0;
    SetRepeatTimer(gained ? kFocusTimeOut : kStopped);
}

// Any phase other than the three timed ones kills the timer.
void COskSingleKeyOperator::SetRepeatTimer(std::int32_t phase) {
    switch (phase) {
    case kFocusTimeOut:
        m_timers.Set(kTimer, 4000);
        break;
    case kFirstRepeat:
        m_timers.Set(kTimer, 200);
        break;
    case kRepeat:
        m_timers.Set(kTimer, 50);
        break;
    default:
        m_timers.Kill(kTimer);
        break;
    }
}

bool COskSingleKeyOperator::IsRepeatDue() const {
    return m_timers.IsElapsed(kTimer);
}
