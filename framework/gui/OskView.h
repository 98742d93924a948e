#pragma once
// The base of everything the framework draws: a rectangle, a name, the references to the values it
// shows, and the captured and active flags. It reads "name", "position" and "size", becomes
// absolute under its parent, follows value changes, and takes focus and capture through the view
// manager. Drawing, the parent link, coordinate conversion and invalidation are the derived classes'.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/OskBufferHandler.h"
#include "framework/core/OskScriptDefinition.h"
#include "framework/core/OskText.h"
#include "framework/core/OskValueReference.h"
#include "framework/gui/OskDrawInfo.h"
#include "framework/gui/OskMouseInfo.h"

class COskTextOut;
class COskValue;
class COskViewManager;

class COskView {
public:
    COskView() = default;
    virtual ~COskView();
    COskView(const COskView&) = delete;
    COskView& operator=(const COskView&) = delete;

    // Sets the captured flag and makes this view the view manager's captured view (on) or none.
    virtual void SetCapture(bool on);
    // None for a root panel.
    virtual COskView* Parent() const = 0;
    virtual COskPoint ClientToScreen(const COskPoint& point) const = 0;
    virtual COskPoint ScreenToClient(const COskPoint& point) const = 0;
    // The largest width or height a script may give a view: no screen holds more.
    static constexpr std::int32_t kMaxExtent = 32767;

    // "name", "position" and "size" ("%li,%li"), each taken out of the list once used; false after a
    // log line for a malformed position or size, a size that is negative or beyond kMaxExtent, or a
    // rectangle that leaves the 32-bit range. The rectangle is relative until Create.
    virtual bool ReadAttributes(COskScriptAttributes& attributes);
    // Moves the rectangle by the parent's top-left corner and resolves the value references; false
    // after a log line when the move leaves the 32-bit range, or after "Unable to associate view %s.\n".
    virtual bool Create(COskView* parent);
    virtual void Draw(COskDrawContext& info) const = 0;
    virtual bool OnMouse(const COskMouseInfo&) { return false; }
    virtual bool OnWheel(const COskWheelInfo&) { return false; }
    virtual bool OnKey(const COskKeyInfo&) { return false; }
    virtual bool OnTimer(COskTick) { return false; }
    virtual bool OnDragDrop(COskDragDropInfo&) { return false; }
    // Marks the rectangle (none: the view's own) for repainting.
    virtual void Invalidate(const COskRect* rect = nullptr) = 0;
    // Repaints the rectangle (none: the view's own) at once.
    virtual void Redraw(const COskRect* rect = nullptr) = 0;
    // Re-reads and invalidates the view when one of its values or subscript values is in the list;
    // true when it did.
    virtual bool OnBuffersChanged(const COskBufferList& changed);
    virtual bool Activate();
    virtual bool Deactivate();
    // Derived classes read their values here.
    virtual void UpdateFromValue() {}
    virtual void SetFocus(bool on);
    virtual bool HasFocus() const;
    // Index -1 means 0. An index outside the list answers an empty reference (no value) instead of
    // reading past the list.
    virtual COskValueReference& ValueRef(std::int32_t index);
    virtual const COskValueReference& ValueRef(std::int32_t index) const;
    // The resolved value of ValueRef(index), none when unresolved or out of range.
    virtual COskValue* Value(std::int32_t index) const;
    virtual void SetRect(const COskRect& rect) { m_rect = rect; }
    // Outside an uncaptured view the cursor service is reset.
    virtual void UpdateCursor(const COskPoint& point);
    virtual void Dump(COskTextOut& out) const;
    virtual void DumpName(COskTextOut& out) const;

    // Activate or Deactivate when `on` differs from the active flag; true when it did.
    bool SetActive(bool on);
    // Resolves the references again, UpdateFromValue, Invalidate, then OnBuffersChanged({}).
    bool Refresh();
    // The names of the ancestors and of the view joined with ".".
    std::string AbsoluteName() const;
    // The outermost ancestor; the view itself without a parent.
    COskView* RootView();
    // Whether `index` (-1 meaning 0) names a reference of the list.
    bool HasValueRef(std::int32_t index) const;

    const COskRect& Rect() const { return m_rect; }
    bool IsCaptured() const { return m_captured; }
    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsActive() const { return m_active; }
    COskValueReferences& ValueRefs() { return m_valueRefs; }
    const COskValueReferences& ValueRefs() const { return m_valueRefs; }

protected:
    // The view manager's log (the root object's without a view manager).
    static COskTextOut* Log();
    // Writes the formatted line to the log; answers false for the callers' convenience.
    static bool LogFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

    COskRect m_rect;
    bool m_captured = false;
    std::string m_name;
    COskValueReferences m_valueRefs;
    bool m_active = false;
};

// The components [first, first + count) of a dotted name, separators included; count -1 (or too
// many) takes the rest. A "." right after another "." belongs to the next component.
std::string ExtractNameComponents(std::string_view name, std::int32_t first, std::int32_t count);
