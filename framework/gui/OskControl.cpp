/*
 * Links scripted controls to their parent view: coordinate conversion, capture, invalidation and
 * redraw are forwarded to the parent, and the active state follows it. ReadAttributes collects
 * every valueRef attribute into m_valueRefs. The Commit helpers write a value through the buffer
 * manager, then transmit, refresh and clear the pending changes.
 */
#include "framework/gui/OskControl.h"

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskViewManager.h"

void COskControl::SetCapture(bool on) {
    // The parent is told first, then the control's own view state is set.
    if (m_parent)
        m_parent->SetCapture(on);
    COskView::SetCapture(on);
}

COskPoint COskControl::ClientToScreen(const COskPoint& point) const {
    // Without a parent the point is returned unchanged.
    return m_parent ? m_parent->ClientToScreen(point) : point;
}

COskPoint COskControl::ScreenToClient(const COskPoint& point) const {
    return m_parent ? m_parent->ScreenToClient(point) : point;
}

bool COskControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskView::ReadAttributes(attributes))
        return false;
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "valueRef") {
            m_valueRefs.emplace_back(it->value);
            it = attributes.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

bool COskControl::Create(COskView* parent) {
    if (!COskView::Create(parent))
        return LogFailure("Unable to create control %s.\n", m_name.c_str());
    m_parent = parent;
    return true;
}

void COskControl::Invalidate(const COskRect* rect) {
    if (m_parent)
        m_parent->Invalidate(rect ? rect : &m_rect);
}

void COskControl::Redraw(const COskRect* rect) {
    if (m_parent)
        m_parent->Redraw(rect ? rect : &m_rect);
}

bool COskControl::OnBuffersChanged(const COskBufferList& changed) {
    const bool refreshed = COskView::OnBuffersChanged(changed);
    // This is computed separately so SetActive runs even when the base refresh already reported a
    // change.
    const bool switched = SetActive(m_parent && m_parent->IsActive());
    return refreshed || switched;
}

void COskControl::Dump(COskTextOut& out) const {
    out.Indent(4);
    COskView::Dump(out);
    out.Write("\n");
    out.Indent(-4);
}

void COskControl::DumpName(COskTextOut& out) const {
    out.Indent(4);
    COskView::DumpName(out);
    out.Indent(-4);
}

COskBufferManager* COskControl::Buffers() {
    // The current view manager's buffers take precedence, and GetBufferManager is the fallback.
    if (COskViewManager* manager = COskViewManager::Current(); manager && manager->Buffers())
        return manager->Buffers();
    return GetBufferManager();
}

void COskControl::CommitChanges() {
    if (COskBufferManager* buffers = Buffers()) {
        // Changes are transmitted and views refreshed before the change list is cleared.
        buffers->TransmitChanges();
        buffers->RefreshViews();
        buffers->ClearChanges();
    }
}

void COskControl::CommitIntegerValue(COskValue* value, std::int32_t integer) {
    COskBufferManager* buffers = Buffers();
    // A null value or no buffer manager makes the commit a no-op.
    if (!value || !buffers)
        return;
    buffers->SetIntegerValue(value, integer);
    CommitChanges();
}

void COskControl::CommitValueByIndex(COskValue* value, std::int32_t index) {
    COskBufferManager* buffers = Buffers();
    if (!value || !buffers)
        return;
    buffers->SetValueByIndex(value, index);
    CommitChanges();
}

void COskControl::CommitStringValue(COskValue* value, const std::string& text) {
    COskBufferManager* buffers = Buffers();
    if (!value || !buffers)
        return;
    buffers->SetStringValue(value, text);
    CommitChanges();
}
