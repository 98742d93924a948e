/*
 * Attribute reading gives the view a relative rectangle; Create moves it under the parent and
 * resolves the value references. Buffer-change notices re-resolve or re-read those references.
 * Focus and capture are recorded in the current view manager, and destruction withdraws the view
 * from both and from the cursor service. The reference accessors map index -1 to 0 and answer a
 * shared empty reference outside the list.
 */
#include "framework/gui/OskView.h"

#include <algorithm>
#include <cstdarg>

#include "framework/core/OskServices.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskValue.h"
#include "framework/core/OskViewManager.h"
#include "framework/gui/OskCursor.h"

COskView::~COskView() {
    // A view that goes while it holds the focus or the capture must not stay behind as either.
    if (COskViewManager* manager = COskViewManager::Current()) {
        if (manager->FocusedView() == this)
            manager->SetFocusedView(nullptr);
        if (manager->CapturedView() == this)
            manager->SetCapturedView(nullptr);
    }
    if (COskCursor::Instance().Owner() == this)
        COskCursor::Instance().ForgetOwner();
}

COskTextOut* COskView::Log() {
    return COskViewManager::LogOut();
}

// Callers write return LogFailure(...) to get a log line and a false result in one step; without a
// log only false comes back.
bool COskView::LogFailure(const char* format, ...) {
    if (COskTextOut* log = Log()) {
        va_list args;
        va_start(args, format);
        log->VPrintf(format, args);
        va_end(args);
    }
    return false;
}

void COskView::SetCapture(bool on) {
    // The flag and the manager change together; without a manager only the flag changes.
    m_captured = on;
    if (COskViewManager* manager = COskViewManager::Current())
        manager->SetCapturedView(on ? this : nullptr);
}

bool COskView::ReadAttributes(COskScriptAttributes& attributes) {
    // An empty list resets the rectangle to empty and succeeds without parsing.
    if (attributes.empty()) {
        m_rect = {};
        return true;
    }
    COskPoint position;
    COskSize size;
    // The raw texts are kept only for the error lines after the loop; "0,0" is what they quote for
    // an attribute that was not given.
    std::string positionText = "0,0";
    std::string sizeText = "0,0";
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "name") {
            m_name = it->value;
        } else if (it->name == "position") {
            if (!OskParsePoint(it->value, position))
                return LogFailure("Position is invalid for view. : %s : %s\n", AbsoluteName().c_str(),
                                  it->value.c_str());
            positionText = it->value;
        } else if (it->name == "size") {
            if (!OskParseSize(it->value, size))
                return LogFailure("Size is invalid for view. : %s : %s\n", AbsoluteName().c_str(),
                                  it->value.c_str());
            sizeText = it->value;
        } else {
            ++it;
            continue;
        }
        // Handled attributes leave the list, so only unhandled ones remain for other readers.
        it = attributes.erase(it);
    }
    // Range checks run only after every given attribute has parsed.
    if (size.cx < 0 || size.cy < 0 || size.cx > kMaxExtent || size.cy > kMaxExtent)
        return LogFailure("Size is invalid for view. : %s : %s\n", AbsoluteName().c_str(), sizeText.c_str());
    if (!COskRect::FromOriginSize(position, size, m_rect))
        return LogFailure("Position is invalid for view. : %s : %s\n", AbsoluteName().c_str(),
                          positionText.c_str());
    return true;
}

bool COskView::Create(COskView* parent) {
    // The parent's rectangle is read as it stands, so the child becomes absolute only when the
    // parent's Create has already run: a parent at 10,20 moves a child at 5,5 to 15,25.
    if (parent && !m_rect.Offset(parent->Rect().TopLeft()))
        return LogFailure("Position is invalid for view. : %s.%s : %d,%d\n", parent->AbsoluteName().c_str(),
                          m_name.c_str(), m_rect.left, m_rect.top);
    if (!ResolveValueReferences(m_valueRefs))
        return LogFailure("Unable to associate view %s.\n", m_name.c_str());
    return true;
}

bool COskView::OnBuffersChanged(const COskBufferList& changed) {
    if (changed.empty())
        return false;
    bool hit = false;
    for (COskValueReference& reference : m_valueRefs) {
        // A changed subscript buffer re-resolves the reference, which may then point at another
        // value; a change to the referenced value itself only needs a re-read.
        const bool dependencyChanged =
            std::any_of(changed.begin(), changed.end(), [&](const COskBuffer* b) { return reference.DependsOn(b); });
        if (dependencyChanged) {
            reference.Resolve();
            hit = true;
        } else if (reference.Value() &&
                   std::find(changed.begin(), changed.end(), static_cast<COskBuffer*>(reference.Value())) !=
                       changed.end()) {
            hit = true;
        }
    }
    // UpdateFromValue and Invalidate run once, however many references were hit.
    if (hit) {
        UpdateFromValue();
        Invalidate();
    }
    return hit;
}

bool COskView::Activate() {
    m_active = true;
    return true;
}

bool COskView::Deactivate() {
    m_active = false;
    return true;
}

void COskView::SetFocus(bool on) {
    COskViewManager* manager = COskViewManager::Current();
    if (!manager)
        return;
    if (on) {
        COskView* previous = manager->FocusedView();
        // The previous view is unfocused through its own virtual SetFocus, so its overrides run
        // before this view takes the focus.
        if (previous && previous != this)
            previous->SetFocus(false);
        manager->SetFocusedView(this);
        return;
    }
    // Unfocusing a view that does not hold the focus does nothing, so it can neither clear another
    // view's focus nor hide the tip.
    if (manager->FocusedView() != this)
        return;
    manager->SetFocusedView(nullptr);
    if (COskTipBar* tipBar = manager->TipBar())
        tipBar->SetShown(false);
}

bool COskView::HasFocus() const {
    const COskViewManager* manager = COskViewManager::Current();
    return manager && manager->FocusedView() == this;
}

bool COskView::HasValueRef(std::int32_t index) const {
    if (index == -1)
        index = 0;
    return index >= 0 && static_cast<std::size_t>(index) < m_valueRefs.size();
}

COskValueReference& COskView::ValueRef(std::int32_t index) {
    if (!HasValueRef(index)) {
        // A fresh empty reference each time, so a caller's writes never leak into later callers.
        static COskValueReference none;
        none = COskValueReference();
        return none;
    }
    return m_valueRefs[index == -1 ? 0 : index];
}

const COskValueReference& COskView::ValueRef(std::int32_t index) const {
    return const_cast<COskView*>(this)->ValueRef(index);
}

COskValue* COskView::Value(std::int32_t index) const {
    return HasValueRef(index) ? ValueRef(index).Value() : nullptr;
}

void COskView::UpdateCursor(const COskPoint& point) {
    // A captured view keeps its cursor even when the point leaves its rectangle.
    if (!m_captured && !m_rect.Contains(point))
        COskCursor::Instance().ResetCursor();
}

void COskView::Dump(COskTextOut& out) const {
    // No line end is written, so whatever is printed next continues the same line.
    out.Printf("%s, ", AbsoluteName().c_str());
    out.Printf("position=%ld %ld, ", static_cast<long>(m_rect.left), static_cast<long>(m_rect.top));
    out.Printf("size=%ld %ld, ", static_cast<long>(m_rect.Width()), static_cast<long>(m_rect.Height()));
}

void COskView::DumpName(COskTextOut& out) const {
    out.Printf("%s\n", AbsoluteName().c_str());
}

bool COskView::SetActive(bool on) {
    if (on == m_active)
        return false;
    if (on)
        Activate();
    else
        Deactivate();
    return true;
}

bool COskView::Refresh() {
    ResolveValueReferences(m_valueRefs);
    UpdateFromValue();
    Invalidate();
    // With an empty list this class returns at once; because the call is virtual, an override may
    // still act on it.
    OnBuffersChanged({});
    return true;
}

std::string COskView::AbsoluteName() const {
    std::string name = m_name;
    for (const COskView* ancestor = Parent(); ancestor; ancestor = ancestor->Parent())
        name = ancestor->Name() + "." + name;
    return name;
}

COskView* COskView::RootView() {
    COskView* view = this;
    while (COskView* parent = view->Parent())
        view = parent;
    return view;
}

std::string ExtractNameComponents(std::string_view name, std::int32_t first, std::int32_t count) {
    // A first beyond the number of dots also gives an empty string.
    if (count == 0 || first < 0)
        return {};
    std::size_t begin = 0;
    std::size_t from = 0;
    for (std::int32_t i = 0; i < first; ++i) {
        const std::size_t dot = name.find('.', from);
        if (dot == std::string_view::npos)
            return {};
        begin = dot + 1;
        // from skips the character after the dot, so in "a..b" component 1 is ".b".
        from = dot + 2;
    }
    std::size_t end = name.size();
    // Example: "a.b.c" with first 0 and count 2 stops at the second dot and returns "a.b"; count
    // -1 runs to the end.
    for (std::int32_t i = 0; count < 0 || i < count; ++i) {
        const std::size_t dot = name.find('.', from);
        if (dot == std::string_view::npos) {
            end = name.size();
            break;
        }
        end = dot;
        from = dot + 2;
    }
    return std::string(name.substr(begin, end - begin));
}
