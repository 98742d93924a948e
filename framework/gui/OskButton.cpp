/*
 * Implements the button family. The base button reads its bitmap, writers, label, feedback mode
 * and enable condition from script attributes, sizes itself to one bitmap state and tracks capture
 * and hover to choose the released (even) or pressed (odd) state of the current pair. OnMouse
 * dispatches to the virtual OnPress, OnRelease, OnEnter and OnLeave hooks, which subclasses extend
 * to run a registered function, toggle a value or step it. Each subclass's UpdateFromValue maps
 * the enable condition and bound values onto a bitmap state, and value changes go through the
 * control's commit helpers.
 */
#include "framework/gui/OskButton.h"

#include <algorithm>

#include "framework/core/OskExpression.h"
#include "framework/core/OskFunctorRegistry.h"
#include "framework/core/OskViewManager.h"
#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskCursor.h"

// ---- Button ----

bool COskButton::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    // Recognised attributes are erased as they are consumed; other names are skipped and left in
    // the list.
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& text = it->value;
        if (it->name == "bitmapRef") {
            m_bitmap = OskFindBitmap(text);
            if (!m_bitmap)
                return LogFailure("Unable to find bitmap for button. : %s : %s\n", name.c_str(),
                                  text.c_str());
        } else if (it->name == "textWriterRef") {
            COskTextWriter* writer = OskFindTextWriter(text);
            if (!writer)
                return LogFailure("Unable to find text writer for button. : %s : %s.\n", name.c_str(),
                                  text.c_str());
            // Each textWriterRef adds one writer in attribute order; WriterIndex later picks among
            // them by state.
            m_writers.push_back(writer);
        } else if (it->name == "label") {
            m_label = text;
        } else if (it->name == "flatLabel") {
            std::int32_t flat = 0;
            if (!OskParseLong(text, flat))
                return LogFailure("Flat label is invalid for button. : %s\n", name.c_str());
            m_flatLabel = flat != 0;
        } else if (it->name == "enableCondition") {
            std::int32_t result = 0;
            m_enableCondition = text;
            // The condition is evaluated once here with m_valueRefs passed in for binding, and an
            // expression that cannot be interpreted fails the read; the result itself is
            // discarded.
            if (!EvaluateExpressionAndBind(text, result, m_valueRefs))
                return LogFailure("Unable to interpret enable condition for button. : %s : %s\n",
                                  name.c_str(), text.c_str());
        } else if (it->name == "feedback") {
            if (!OskParseLong(text, m_feedback))
                return LogFailure("Feedback is invalid for button. : %s\n", name.c_str());
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    if (!m_bitmap)
        return LogFailure("There is no bitmap reference for button. : %s\n", name.c_str());
    return true;
}

bool COskButton::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create button. : %s", AbsoluteName().c_str());
    if (!m_bitmap->Acquire())
        return LogFailure("Unable to create bitmap for button. : %s\n", AbsoluteName().c_str());
    // The control is resized to one bitmap state while keeping its top-left corner; the SetRect
    // override then preserves that size.
    m_rect = COskRect::FromOriginSize(m_rect.TopLeft(), m_bitmap->StateSize());
    return true;
}

void COskButton::SetRect(const COskRect& rect) {
    COskControl::SetRect(COskRect::FromOriginSize(rect.TopLeft(), {m_rect.Width(), m_rect.Height()}));
}

void COskButton::SetState(std::int32_t state) {
    const std::int32_t states = m_bitmap ? m_bitmap->StateCount() : 1;
    // The max guard keeps the upper bound non-negative when the bitmap reports no states. For
    // example, with 5 states a request for 7 becomes 4 and -1 becomes 0.
    m_state = std::clamp(state, 0, std::max(states - 1, 0));
}

bool COskButton::IsPressed() const {
    // Feedback 0 counts as pressed only while this button holds the capture and the mouse was last
    // seen inside.
    if (m_feedback == 0)
        return m_captured && m_inside;
    if (m_feedback != 1)
        return false;
    // Feedback 1 polls the cursor rather than relying on mouse events, which is why OnTimer calls
    // UpdateState in that mode.
    const COskViewManager* manager = COskViewManager::Current();
    const COskView* captured = manager ? manager->CapturedView() : nullptr;
    if (captured && captured != this)
        return false;
    COskView* root = const_cast<COskButton*>(this)->RootView();
    return m_rect.Contains(root->ScreenToClient(COskCursor::Instance().CursorPosition()));
}

void COskButton::UpdateState() {
    // Keeps the pair and sets the low bit from IsPressed. For example, state 3 not pressed becomes
    // 2, and state 4 pressed becomes 5, which SetState clamps back to 4 for a five-state bitmap.
    const std::int32_t state = m_state / 2 * 2 + (IsPressed() ? 1 : 0);
    if (state == m_state)
        return;
    SetState(state);
    Invalidate();
}

std::int32_t COskButton::WriterIndex(std::int32_t writers, std::int32_t states, std::int32_t state) {
    // Fewer writers than state pairs: one writer for every state, so 1 writer with 4 states gives
    // 0.
    if (writers < states / 2)
        return 0;
    // At least one writer per state: one each, so 5 writers, 5 states and state 3 give 3.
    if (writers >= states)
        return std::clamp(state, 0, std::max(writers - 1, 0));
    // Otherwise one writer per pair: 2 writers, 4 states and state 3 give 3 / 2 = 1.
    return std::clamp(state / 2, 0, writers - 1);
}

void COskButton::Draw(COskDrawContext& info) const {
    if (!m_bitmap || !info.IntersectsUpdate(m_rect))
        return;
    m_bitmap->Draw(info, m_rect.TopLeft(), m_state);
    if (m_writers.empty())
        return;
    const auto writers = static_cast<std::int32_t>(m_writers.size());
    COskTextWriter* writer = m_writers[WriterIndex(writers, m_bitmap->StateCount(), m_state)];
    COskRect rect = m_rect;
    // Odd states are the pressed look, so the label shifts one pixel right and down unless
    // flatLabel was set.
    if (m_state % 2 == 1 && !m_flatLabel)
        rect.Offset({1, 1});
    writer->Draw(info, rect, Label());
}

void COskButton::NotifyHover(bool wasInside, const COskMouseInfo& info) {
    if (m_inside && !wasInside)
        OnEnter(info);
    else if (!m_inside && wasInside)
        OnLeave(info);
}

bool COskButton::OnMouse(const COskMouseInfo& info) {
    // The base control sees the event first; if it consumes it, the button does nothing.
    if (COskControl::OnMouse(info))
        return true;
    if (!IsEnabled())
        return false;
    const bool wasInside = m_inside;
    // This is updated before the switch so NotifyHover can compare it with the previous value.
    m_inside = m_rect.Contains(info.Position());
    switch (info.type) {
    case COskMouseInfo::kLeftDown:
    case COskMouseInfo::kLeftDoubleClick:
        // A press starts only inside the button and only when it does not already hold the
        // capture.
        if (m_captured || !m_inside)
            return false;
        SetCapture(true);
        SetFocus(true);
        NotifyHover(wasInside, info);
        OnPress(info);
        return true;
    case COskMouseInfo::kLeftUp:
        // A release is handled whenever the button holds the capture, even outside it; subclasses
        // check m_inside to decide whether the release counts.
        if (!m_captured)
            return false;
        SetCapture(false);
        SetFocus(false);
        NotifyHover(wasInside, info);
        OnRelease(info);
        return true;
    case COskMouseInfo::kMove:
        if (!m_captured)
            return false;
        NotifyHover(wasInside, info);
        return true;
    default:
        return false;
    }
}

bool COskButton::OnTimer(COskTick tick) {
    if (COskControl::OnTimer(tick))
        return true;
    // Cursor-polling feedback is refreshed on every tick, and false is still returned so the tick
    // is not consumed.
    if (m_feedback == 1)
        UpdateState();
    return false;
}

void COskButton::OnPress(const COskMouseInfo&) {
    UpdateState();
}

void COskButton::OnRelease(const COskMouseInfo&) {
    UpdateState();
}

void COskButton::OnEnter(const COskMouseInfo&) {
    UpdateState();
}

void COskButton::OnLeave(const COskMouseInfo&) {
    UpdateState();
}

std::int32_t COskButton::EvaluateCondition(const std::string& expression) {
    std::int32_t result = 0;
    // A failed evaluation counts as 0, which the subclasses treat as disabled.
    return EvaluateBoundExpression(expression, result, m_valueRefs) ? result : 0;
}

// ---- Unlatch button ----

COskUnlatchButton::COskUnlatchButton() : m_alive(std::make_shared<bool>(true)) {}

COskUnlatchButton::~COskUnlatchButton() {
    *m_alive = false;
}

const char* COskUnlatchButton::TagName() const {
    static const std::string tag = "unlatchButton";
    return tag.c_str();
}

bool COskUnlatchButton::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskButton::ReadAttributes(attributes))
        return false;
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "function") {
            m_function = it->value;
        } else if (it->name == "arguments") {
            m_arguments = it->value;
        } else if (it->name == "action") {
            m_action = 0;
            OskParseLong(it->value, m_action);
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    return true;
}

bool COskUnlatchButton::Create(COskView* parent) {
    if (!COskButton::Create(parent))
        return LogFailure("Unable to create unlatch button. : %s", AbsoluteName().c_str());
    // With the literal condition "1" the disabled state 2 is never shown, so two states suffice;
    // otherwise three are needed.
    const std::int32_t required = m_enableCondition == "1" ? 2 : 3;
    if (m_bitmap->StateCount() < required)
        return LogFailure("Unlatch button bitmap must have %d states. : %s\n", static_cast<int>(required),
                          AbsoluteName().c_str());
    return true;
}

void COskUnlatchButton::UpdateFromValue() {
    // Disabled maps to state 2, otherwise to 0 or 1 for released or pressed; IsEnabled then
    // rejects mouse input while in state 2.
    SetState(EvaluateCondition(m_enableCondition) == 0 ? 2 : (IsPressed() ? 1 : 0));
}

void COskUnlatchButton::OnPress(const COskMouseInfo& info) {
    COskButton::OnPress(info);
    // Action 0 runs the function on press; a non-zero action runs it on release instead.
    if (m_action != 0)
        return;
    // The local copy keeps the flag alive if the call deletes this button, so the check below
    // reads false instead of touching the destroyed object.
    const std::shared_ptr<bool> alive = m_alive;
    COskFunctorRegistry::Instance().Call(m_function, m_arguments, -1);
    if (!*alive)
        return;
    // After the function runs, the button drops capture and focus and runs the leave and release
    // hooks to return to the released look. OnRelease does not call the function again, because
    // m_action is 0.
    m_inside = false;
    SetCapture(false);
    SetFocus(false);
    OnLeave(info);
    OnRelease(info);
    Invalidate();
}

void COskUnlatchButton::OnRelease(const COskMouseInfo& info) {
    COskButton::OnRelease(info);
    // Runs the function only for a release inside the button, passing 0 where the press path
    // passes -1.
    if (m_action != 0 && m_inside)
        COskFunctorRegistry::Instance().Call(m_function, m_arguments, 0);
}

// ---- Latch button ----

const char* COskLatchButton::TagName() const {
    static const std::string tag = "latchButton";
    return tag.c_str();
}

bool COskLatchButton::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskButton::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    // At least one value reference must exist before the on and off expressions are bound, since
    // the toggle acts on Value(0).
    if (m_valueRefs.empty())
        return LogFailure("There is no value reference for latch button. : %s\n", name.c_str());
    for (auto it = attributes.begin(); it != attributes.end();) {
        std::int32_t result = 0;
        if (it->name == "onValue") {
            m_onValue = it->value;
            if (!EvaluateExpressionAndBind(m_onValue, result, m_valueRefs))
                return LogFailure("Unable to interpret on value for latch button. : %s : %s\n", name.c_str(),
                                  it->value.c_str());
        } else if (it->name == "offValue") {
            m_offValue = it->value;
            if (!EvaluateExpressionAndBind(m_offValue, result, m_valueRefs))
                return LogFailure("Unable to interpret off value for latch button. : %s : %s\n", name.c_str(),
                                  it->value.c_str());
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    return true;
}

bool COskLatchButton::Create(COskView* parent) {
    if (!COskButton::Create(parent))
        return LogFailure("Unable to create latch button. : %s", AbsoluteName().c_str());
    // States 0 to 3 are released and pressed for off and on, and state 4 is the disabled look,
    // which is needed only when the condition is not the literal "1".
    const std::int32_t required = m_enableCondition == "1" ? 4 : 5;
    if (m_bitmap->StateCount() < required)
        return LogFailure("Latch button bitmap must have %d states. : %s\n", static_cast<int>(required),
                          AbsoluteName().c_str());
    if (!OskIsNumericValue(Value(0)))
        return LogFailure("Referred value type must be integer for latch button. : %s\n",
                          AbsoluteName().c_str());
    return true;
}

void COskLatchButton::UpdateFromValue() {
    if (EvaluateCondition(m_enableCondition) == 0) {
        SetState(4);
        return;
    }
    // States 2 and 3 mean the first value equals the on expression, and 0 and 1 mean it does not;
    // one is added when pressed.
    const bool on = OskValueInteger(Value(0)) == EvaluateCondition(m_onValue);
    SetState((on ? 2 : 0) + (IsPressed() ? 1 : 0));
}

void COskLatchButton::OnRelease(const COskMouseInfo& info) {
    COskButton::OnRelease(info);
    COskValue* value = Value(0);
    // Toggles only for a release inside the button, on a value that has a definition.
    if (!m_inside || !value || !value->Definition())
        return;
    const std::int32_t on = EvaluateCondition(m_onValue);
    const std::int32_t off = EvaluateCondition(m_offValue);
    // Any value other than on switches to on. With on 1 and off 0, a current 5 gives 1 and a
    // current 1 gives 0; the result is then clamped to the definition's range.
    const std::int32_t next = value->GetInteger() != on ? on : off;
    CommitIntegerValue(value, Clamp(next, value->Definition()->minimum, value->Definition()->maximum));
}

// ---- Increment button ----

const char* COskIncrementButton::TagName() const {
    static const std::string tag = "incrementButton";
    return tag.c_str();
}

bool COskIncrementButton::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskButton::ReadAttributes(attributes))
        return false;
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name != "deltaValue") {
            ++it;
            continue;
        }
        if (!OskParseLong(it->value, m_delta))
            return LogFailure("Increment button delta value is invalid. : %s : %s\n", AbsoluteName().c_str(),
                              it->value.c_str());
        it = attributes.erase(it);
    }
    return true;
}

void COskIncrementButton::Increment() {
    COskValue* value = Value(0);
    if (!value || !value->Definition())
        return;
    const std::int64_t current = value->GetIndex();
    // The sum is computed in 64 bits so current plus delta cannot overflow; for example, index 8
    // of 10 values with delta 5 clamps to 9.
    const std::int64_t index = Clamp<std::int64_t>(current + m_delta, 0, OskValueCount(value) - 1);
    // Nothing is committed when clamping left the index unchanged, such as at either end of the
    // range.
    if (index != current)
        CommitValueByIndex(value, static_cast<std::int32_t>(index));
}

void COskIncrementButton::OnPress(const COskMouseInfo& info) {
    COskButton::OnPress(info);
    Increment();
    // The first repeat waits 200 and later ones 50, in the timer table's units.
    m_timers.Set(0, 200);
}

bool COskIncrementButton::OnTimer(COskTick tick) {
    if (COskButton::OnTimer(tick))
        return true;
    // Repeats only while focus, capture and the inside flag all hold.
    if (HasFocus() && m_captured && m_inside && m_timers.IsElapsed(0)) {
        Increment();
        m_timers.Set(0, 50);
    }
    return false;
}

void COskIncrementButton::OnRelease(const COskMouseInfo& info) {
    COskButton::OnRelease(info);
    m_timers.Kill(0);
}
