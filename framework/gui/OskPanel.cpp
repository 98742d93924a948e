/*
 * Panels are views that own child panels and controls. They create them in order, draw them, and
 * pass input to them. Each panel is active only while its parent is active and its bound open
 * condition is non-zero. A root panel sends keys first to the key handler chain and then to the
 * focused view, and closes by committing a value. A node panel has no window of its own, so it
 * passes capture, coordinate conversion and repaint requests up to its parent. The panel factory
 * is a single registered instance that is not owned.
 */
#include "framework/gui/OskPanel.h"

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskExpression.h"
#include "framework/core/OskKeyHandlerChain.h"
#include "framework/core/OskResourceManager.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskValue.h"

COskPanel::~COskPanel() {
    // The bitmap is released only if Activate acquired it, so a panel that was never activated
    // releases nothing.
    if (m_bitmapHeld && m_bitmap)
        m_bitmap->Release();
}

COskPanel& COskPanel::AddChildPanel(std::unique_ptr<COskPanel> panel) {
    m_childPanels.push_back(std::move(panel));
    // The reference points at the heap object owned by the unique_ptr, so it stays valid when the
    // vector reallocates.
    return *m_childPanels.back();
}

COskControl& COskPanel::AddControl(std::unique_ptr<COskControl> control) {
    m_controls.push_back(std::move(control));
    return *m_controls.back();
}

bool COskPanel::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskView::ReadAttributes(attributes))
        return false;
    // Each recognised attribute is erased and the rest are left for derived readers such as the
    // root panel. Erase yields the next element, so only the unrecognised branch advances the
    // iterator.
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& text = it->value;
        if (it->name == "bitmapRef") {
            COskResourceManager* resources = COskViewManager::ResourceManager();
            // A missing resource manager is treated like an unknown bitmap and fails reading.
            m_bitmap = resources ? resources->Bitmaps().Find(text) : nullptr;
            if (!m_bitmap)
                return LogFailure("Unable to find bitmap for panel. : %s : %s\n", AbsoluteName().c_str(),
                                  text.c_str());
        } else if (it->name == "openCondition") {
            m_openCondition = text;
            if (!EvaluateExpressionAndBind(m_openCondition, m_openResult, m_valueRefs))
                return LogFailure("Unable to interpret open condition for panel. : %s : %s\n",
                                  AbsoluteName().c_str(), text.c_str());
        } else if (it->name == "reverseHandleMouse") {
            std::int32_t flag = 0;
            if (!OskParseLong(text, flag))
                return LogFailure("Panel %s reverseHandleMouse is invalid. : %s\n", AbsoluteName().c_str(),
                                  text.c_str());
            m_reverseMouse = flag != 0;
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    return true;
}

bool COskPanel::Create(COskView* parent) {
    // Children are created only after the view itself succeeds.
    return COskView::Create(parent) && CreateChildren();
}

bool COskPanel::CreateChildren() {
    // Creation stops at the first failure; children created before it stay created.
    for (auto& child : m_childPanels) {
        if (!child->Create(this))
            return LogFailure("Unable to create child panel %s.\n", child->Name().c_str());
    }
    for (auto& control : m_controls) {
        if (!control->Create(this))
            return LogFailure("Unable to create child control %s.\n", control->Name().c_str());
    }
    return true;
}

void COskPanel::Draw(COskDrawContext& info) const {
    // An inactive panel draws nothing, and neither do any of its children.
    if (!m_active || !info.IntersectsUpdate(m_rect))
        return;
    // The bitmap is the background. Controls are drawn after the child panels, so they paint over
    // them.
    if (m_bitmap)
        m_bitmap->Draw(info, m_rect.TopLeft(), 0);
    for (const auto& child : m_childPanels)
        child->Draw(info);
    for (const auto& control : m_controls)
        control->Draw(info);
}

bool COskPanel::OnMouse(const COskMouseInfo& info) {
    if (!m_active || !Reaches(info.Position()))
        return false;
    // The default order is the reverse of drawing, so the topmost control is asked first, then
    // child panels from last to first. With reverseHandleMouse the order is creation order, with
    // panels first. The base view gets the event only if no child handles it.
    if (m_reverseMouse) {
        for (auto& child : m_childPanels) {
            if (child->OnMouse(info))
                return true;
        }
        for (auto& control : m_controls) {
            if (control->OnMouse(info))
                return true;
        }
    } else {
        for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
            if ((*it)->OnMouse(info))
                return true;
        }
        for (auto it = m_childPanels.rbegin(); it != m_childPanels.rend(); ++it) {
            if ((*it)->OnMouse(info))
                return true;
        }
    }
    return COskView::OnMouse(info);
}

bool COskPanel::OnWheel(const COskWheelInfo& info) {
    if (!m_active || !Reaches(info.Position()))
        return false;
    // Wheel, drag-and-drop and timer events go in creation order, panels first, stop at the first
    // handler, and have no fallback to the base view.
    for (auto& child : m_childPanels) {
        if (child->OnWheel(info))
            return true;
    }
    for (auto& control : m_controls) {
        if (control->OnWheel(info))
            return true;
    }
    return false;
}

bool COskPanel::OnDragDrop(COskDragDropInfo& info) {
    if (!m_active || !Reaches(info.Position()))
        return false;
    for (auto& child : m_childPanels) {
        if (child->OnDragDrop(info))
            return true;
    }
    for (auto& control : m_controls) {
        if (control->OnDragDrop(info))
            return true;
    }
    return false;
}

bool COskPanel::OnTimer(COskTick tick) {
    // Timers ignore position, but an inactive panel gives no ticks to any part of its subtree.
    if (!m_active)
        return false;
    for (auto& child : m_childPanels) {
        if (child->OnTimer(tick))
            return true;
    }
    for (auto& control : m_controls) {
        if (control->OnTimer(tick))
            return true;
    }
    return false;
}

bool COskPanel::OnBuffersChanged(const COskBufferList& changed) {
    bool result = COskView::OnBuffersChanged(changed);
    const COskView* parent = Parent();
    // A panel without a parent depends only on its open condition.
    const bool open = (!parent || parent->IsActive()) && m_openResult != 0;
    // When SetActive reports true, every child is refreshed and the change counts as handled.
    if (SetActive(open)) {
        for (auto& child : m_childPanels)
            child->Refresh();
        for (auto& control : m_controls)
            control->Refresh();
        result = true;
    }
    if (m_active) {
        for (auto& child : m_childPanels)
            result = child->OnBuffersChanged(changed) || result;
        for (auto& control : m_controls)
            result = control->OnBuffersChanged(changed) || result;
    }
    return result;
}

bool COskPanel::Activate() {
    COskView::Activate();
    // m_bitmapHeld keeps repeated activation from acquiring the bitmap twice.
    if (m_bitmap && !m_bitmapHeld)
        m_bitmapHeld = m_bitmap->Acquire();
    return true;
}

bool COskPanel::Deactivate() {
    COskView::Deactivate();
    if (m_bitmap && m_bitmapHeld) {
        m_bitmap->Release();
        m_bitmapHeld = false;
    }
    return true;
}

void COskPanel::UpdateFromValue() {
    // This stores into m_openResult, the value OnBuffersChanged tests to decide whether the panel
    // is open.
    EvaluateBoundExpression(m_openCondition, m_openResult, m_valueRefs);
}

void COskPanel::SetRect(const COskRect& rect) {
    // The offset must be taken before the base SetRect overwrites m_rect. Example: a move from
    // (10,20) to (15,18) shifts every child by (5,-2); a child panel's own SetRect then moves its
    // children in the same way.
    const COskPoint offset{rect.left - m_rect.left, rect.top - m_rect.top};
    COskView::SetRect(rect);
    for (auto& child : m_childPanels)
        child->SetRect(child->Rect().Moved(offset));
    for (auto& control : m_controls)
        control->SetRect(control->Rect().Moved(offset));
}

bool COskPanel::FindControl(const std::string& absoluteName, COskControl*& control) {
    std::string_view rest;
    // MatchNamePrefix strips this panel's name. Direct controls are matched against the remainder;
    // otherwise the remainder is searched in the child panels, copied to a string because they
    // take one.
    if (!MatchNamePrefix(absoluteName, m_name, rest))
        return false;
    for (auto& candidate : m_controls) {
        if (candidate->Name() == rest) {
            control = candidate.get();
            return true;
        }
    }
    const std::string restName(rest);
    for (auto& child : m_childPanels) {
        if (child->FindControl(restName, control))
            return true;
    }
    return false;
}

bool COskPanel::FindPanel(const std::string& absoluteName, COskPanel*& panel) {
    std::string_view rest;
    if (!MatchNamePrefix(absoluteName, m_name, rest))
        return false;
    // An empty remainder means the name is this panel itself.
    if (rest.empty()) {
        panel = this;
        return true;
    }
    const std::string restName(rest);
    for (auto& child : m_childPanels) {
        if (child->FindPanel(restName, panel))
            return true;
    }
    return false;
}

void COskPanel::Dump(COskTextOut& out) const {
    // The indent is added here and removed at the end, so nested dumps show the tree depth.
    out.Indent(4);
    COskView::Dump(out);
    if (m_bitmap)
        out.Printf("bitmap=%s, ", m_bitmap->Name().c_str());
    out.Write("openCondition=" + m_openCondition + "\n");
    out.Write("<!--child panels-->\n");
    for (const auto& child : m_childPanels)
        child->Dump(out);
    out.Write("<!--child controls-->\n");
    for (const auto& control : m_controls)
        control->Dump(out);
    out.Indent(-4);
}

void COskPanel::DumpName(COskTextOut& out) const {
    out.Indent(4);
    COskView::DumpName(out);
    for (const auto& child : m_childPanels)
        child->DumpName(out);
    for (const auto& control : m_controls)
        control->DumpName(out);
    out.Indent(-4);
}

COskRootPanel::~COskRootPanel() = default;

bool COskRootPanel::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskPanel::ReadAttributes(attributes))
        return false;
    bool hasCloseRef = false;
    std::string closeRef;
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& text = it->value;
        if (it->name == "windowPosition") {
            if (!OskParsePoint(text, m_windowPosition))
                return LogFailure("Window position is invalid for root panel. : %s : %s\n",
                                  AbsoluteName().c_str(), text.c_str());
        } else if (it->name == "closeValueRef") {
            hasCloseRef = true;
            closeRef = text;
        } else if (it->name == "closeValue") {
            if (!OskParseLong(text, m_closeValue))
                return LogFailure("Close value is invalid for root panel. : %s : %s\n", AbsoluteName().c_str(),
                                  text.c_str());
        } else if (it->name == "modal") {
            std::int32_t modal = 0;
            if (!OskParseLong(text, modal))
                return LogFailure("Modal is invalid for root panel. : %s : %s\n", AbsoluteName().c_str(),
                                  text.c_str());
            m_modal = modal != 0;
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    // A closeValueRef is appended after the other references and uses the last index. Without one,
    // the first reference is used if there is any.
    if (hasCloseRef) {
        m_valueRefs.emplace_back(closeRef);
        m_closeValueIndex = static_cast<std::int32_t>(m_valueRefs.size()) - 1;
    } else if (!m_valueRefs.empty()) {
        m_closeValueIndex = 0;
    }
    return true;
}

bool COskRootPanel::Create(COskView*) {
    // The root ignores the parent it is given and is always created without a parent.
    if (!COskView::Create(nullptr))
        return LogFailure("Unable to create root panel %s.\n", m_name.c_str());
    return CreateChildren();
}

bool COskRootPanel::OnKey(const COskKeyInfo& info) {
    if (COskKeyHandlerChain::Instance().HandleKey(info))
        return true;
    COskViewManager* manager = COskViewManager::Current();
    COskView* focused = manager ? manager->FocusedView() : nullptr;
    // The focused view is skipped when it is the root itself, which would otherwise call this
    // method again.
    if (focused && focused != this)
        return focused->OnKey(info);
    return false;
}

void COskRootPanel::Close() {
    // With no value references the panel deactivates directly. Otherwise it only commits
    // m_closeValue to the close reference and does not deactivate here.
    if (m_valueRefs.empty()) {
        Deactivate();
        return;
    }
    // The value is null when the close index has no reference.
    COskValue* value = HasValueRef(m_closeValueIndex) ? ValueRef(m_closeValueIndex).Value() : nullptr;
    COskControl::CommitIntegerValue(value, m_closeValue);
}

COskNodePanel::~COskNodePanel() = default;

void COskNodePanel::SetCapture(bool on) {
    // Capture is set up the parent chain first, so the window owner captures the pointer before
    // this panel records it.
    if (m_parent)
        m_parent->SetCapture(on);
    COskView::SetCapture(on);
}

COskPoint COskNodePanel::ClientToScreen(const COskPoint& point) const {
    // Coordinates are converted through the parent; without a parent the point is returned
    // unchanged.
    return m_parent ? m_parent->ClientToScreen(point) : point;
}

COskPoint COskNodePanel::ScreenToClient(const COskPoint& point) const {
    return m_parent ? m_parent->ScreenToClient(point) : point;
}

bool COskNodePanel::Create(COskView* parent) {
    if (!COskView::Create(parent))
        return LogFailure("Unable to create node panel %s.\n", m_name.c_str());
    // m_parent is set before the children are created, so their calls up the chain reach this
    // panel's parent.
    m_parent = parent;
    return CreateChildren();
}

void COskNodePanel::Invalidate(const COskRect* rect) {
    if (m_parent)
        m_parent->Invalidate(rect ? rect : &m_rect);
}

void COskNodePanel::Redraw(const COskRect* rect) {
    if (m_parent)
        m_parent->Redraw(rect ? rect : &m_rect);
}

namespace {
// Holds the last registered factory without owning it.
COskPanelFactory* g_panelFactory = nullptr;
} // namespace

COskPanelFactory::~COskPanelFactory() {
    // Only the registered factory clears the registration, so destroying any other factory leaves
    // it in place.
    if (g_panelFactory == this)
        g_panelFactory = nullptr;
}

COskPanelFactory* COskPanelFactory::Instance() {
    return g_panelFactory;
}

void COskPanelFactory::Register(COskPanelFactory* factory) {
    // A new registration replaces the previous one, which is neither deleted nor notified.
    g_panelFactory = factory;
}
