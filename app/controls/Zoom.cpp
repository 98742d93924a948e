/*
 * Gives the zoom slider and the zoom button an optional activate value. Each reads the value from
 * its script attributes after its base has read its own. Each then sets that value to index 1 and
 * commits the buffer changes when a drag ends or the button is released. Both controls share the
 * two helpers, so they behave alike. Until ReadAttributes has run, the activate value is null and
 * the end-of-gesture handlers do only what their bases do.
 */
#include "app/controls/Zoom.h"

#include "app/controls/ControlTags.h"
#include "framework/core/OskBufferManager.h"
#include "framework/core/OskValue.h"

namespace {

// Takes every "activateValueRef" out of the list; the last one that resolves is appended to the
// control's references and answered.
COskValue* ReadActivateValue(COskControl& control, COskScriptAttributes& attributes) {
    // Each match overwrites this, so only the last entry is resolved. Earlier entries are erased
    // without being resolved, so a valid earlier entry does not stand in when the last one fails.
    COskValueReference last;
    bool found = false;
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name != "activateValueRef") {
            ++it;
            continue;
        }
        last = COskValueReference(it->value);
        found = true;
        // Erasing keeps the attribute from reaching later readers. erase returns the next
        // iterator, which is why the loop does not advance here.
        it = attributes.erase(it);
    }
    if (!found || !last.Resolve() || !last.Value())
        return nullptr;
    // Added to the control's value references only when it resolved to a value.
    control.ValueRefs().push_back(last);
    return last.Value();
}

void SetActivateValue(COskValue* value) {
    COskBufferManager* buffers = COskControl::Buffers();
    // Either one being null makes the end of the gesture add nothing to what the base did.
    if (!value || !buffers)
        return;
    // Index 1 is written on every release or drag end, and the change is committed right away.
    buffers->SetValueByIndex(value, 1);
    COskControl::CommitChanges();
}

} // namespace

bool CZoomBar::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskSliderControl::ReadAttributes(attributes))
        return false;
    m_activate = ReadActivateValue(*this, attributes);
    return true;
}

const char* CZoomBar::TagName() const {
    return apptag::kZoomBar;
}

void CZoomBar::OnDragEnd(const COskMouseInfo& info) {
    COskSliderControl::OnDragEnd(info);
    SetActivateValue(m_activate);
}

bool CZoomButton::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskIncrementButton::ReadAttributes(attributes))
        return false;
    m_activate = ReadActivateValue(*this, attributes);
    return true;
}

const char* CZoomButton::TagName() const {
    return apptag::kZoomButton;
}

void CZoomButton::OnRelease(const COskMouseInfo& info) {
    COskIncrementButton::OnRelease(info);
    SetActivateValue(m_activate);
}
