#pragma once
// Panels: views that hold child panels and controls, pass drawing and input to them in fixed orders,
// open and close by an expression over values, paint an optional background bitmap, and find
// children by dotted names. Root panels sit in platform windows; node panels nest to any depth.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskViewManager.h"
#include "framework/gui/OskControl.h"
#include "framework/gui/OskView.h"

class COskStateBitmap;

class COskPanel : public COskView {
public:
    ~COskPanel() override;

    // The view's attributes, then "bitmapRef", "openCondition" and "reverseHandleMouse".
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // The view's Create, then every child panel and every control, stopping at the first failure.
    bool Create(COskView* parent) override;
    // Background bitmap state 0, child panels, then controls; nothing when closed or outside the update.
    void Draw(COskDrawContext& info) const override;
    // Controls last to first, then child panels last to first (reversed order: child panels first to
    // last, then controls first to last); outside an uncaptured panel nothing.
    bool OnMouse(const COskMouseInfo& info) override;
    bool OnWheel(const COskWheelInfo& info) override;
    bool OnTimer(COskTick tick) override;
    bool OnDragDrop(COskDragDropInfo& info) override;
    // Opens or closes by the open condition and the parent, then passes the list to the children.
    bool OnBuffersChanged(const COskBufferList& changed) override;
    // The flag, then the background bitmap is acquired or released.
    bool Activate() override;
    bool Deactivate() override;
    // Evaluates the open condition over the bound values.
    void UpdateFromValue() override;
    // Moves every child by the same offset, child panels first.
    void SetRect(const COskRect& rect) override;
    void Dump(COskTextOut& out) const override;
    void DumpName(COskTextOut& out) const override;

    virtual bool IsNodePanel() const = 0;
    virtual bool FindControl(const std::string& absoluteName, COskControl*& control);
    virtual bool FindPanel(const std::string& absoluteName, COskPanel*& panel);

    // The panel owns what it is given.
    COskPanel& AddChildPanel(std::unique_ptr<COskPanel> panel);
    COskControl& AddControl(std::unique_ptr<COskControl> control);

    const std::vector<std::unique_ptr<COskPanel>>& ChildPanels() const { return m_childPanels; }
    const std::vector<std::unique_ptr<COskControl>>& Controls() const { return m_controls; }
    COskStateBitmap* BackgroundBitmap() const { return m_bitmap; }
    const std::string& OpenCondition() const { return m_openCondition; }
    std::int32_t OpenResult() const { return m_openResult; }
    bool IsMouseOrderReversed() const { return m_reverseMouse; }

protected:
    // Every child panel's Create, then every control's, with this panel as parent; false after
    // "Unable to create child panel %s.\n" or "Unable to create child control %s.\n".
    bool CreateChildren();
    // Whether the record's position may reach the children: always while captured.
    bool Reaches(const COskPoint& point) const { return m_captured || m_rect.Contains(point); }

    std::vector<std::unique_ptr<COskPanel>> m_childPanels;
    std::vector<std::unique_ptr<COskControl>> m_controls;
    COskStateBitmap* m_bitmap = nullptr;
    std::string m_openCondition = "1";
    std::int32_t m_openResult = 1;
    bool m_reverseMouse = false;
    bool m_bitmapHeld = false;
};

// A top-level panel, shown in a window by the platform, which supplies the coordinate conversion and
// invalidation and extends capture, activation and SetRect.
class COskRootPanel : public COskPanel {
public:
    COskRootPanel() : m_placement(*this) {}
    ~COskRootPanel() override;
    COskView* Parent() const override { return nullptr; }
    // The panel's attributes, then "windowPosition", "closeValueRef", "closeValue" and "modal".
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // Created without a parent; false after "Unable to create root panel %s.\n".
    bool Create(COskView* parent) override;
    // The key handler chain first, then the focused view unless that is this panel.
    bool OnKey(const COskKeyInfo& info) override;
    bool IsNodePanel() const override { return false; }

    // Writes the close value into the close value reference and commits the change (the panel closes
    // when its condition turns false); without any value reference it just deactivates.
    void Close();

    std::int32_t CloseValueIndex() const { return m_closeValueIndex; }
    std::int32_t CloseValue() const { return m_closeValue; }
    bool IsModal() const { return m_modal; }
    // Where the platform places the window; it writes the position back when the window goes.
    COskPoint WindowPosition() const { return m_windowPosition; }
    void SetWindowPosition(const COskPoint& position) { m_windowPosition = position; }
    // The panel as the window-position file sees it.
    IOskWindowPlacement& Placement() { return m_placement; }

private:
    class CPlacement : public IOskWindowPlacement {
    public:
        explicit CPlacement(COskRootPanel& panel) : m_panel(panel) {}
        const std::string& Name() const override { return m_panel.Name(); }
        bool IsOpen() const override { return m_panel.IsActive(); }
        void Deactivate() override { m_panel.SetActive(false); }
        COskPoint SavedPosition() const override { return m_panel.m_windowPosition; }
        void SetSavedPosition(const COskPoint& position) override { m_panel.m_windowPosition = position; }

    private:
        COskRootPanel& m_panel;
    };

    CPlacement m_placement;
    COskPoint m_windowPosition;
    std::int32_t m_closeValueIndex = -1;
    std::int32_t m_closeValue = 0;
    bool m_modal = false;
};

// A panel inside another: converts, invalidates and captures through its parent.
class COskNodePanel : public COskPanel {
public:
    ~COskNodePanel() override;
    // The parent chain first, then the panel's own flag.
    void SetCapture(bool on) override;
    COskView* Parent() const override { return m_parent; }
    COskPoint ClientToScreen(const COskPoint& point) const override;
    COskPoint ScreenToClient(const COskPoint& point) const override;
    // False after "Unable to create node panel %s.\n"; the parent link is set on success.
    bool Create(COskView* parent) override;
    void Invalidate(const COskRect* rect = nullptr) override;
    void Redraw(const COskRect* rect = nullptr) override;
    bool IsNodePanel() const override { return true; }

private:
    COskView* m_parent = nullptr;
};

// Makes the panels the view manager fills: the platform's root panels in windows, and node panels.
// The registered factory answers Instance; without one there is none and no panel can be built.
class COskPanelFactory {
public:
    COskPanelFactory() = default;
    virtual ~COskPanelFactory();
    COskPanelFactory(const COskPanelFactory&) = delete;
    COskPanelFactory& operator=(const COskPanelFactory&) = delete;

    static COskPanelFactory* Instance();
    // Registers a factory (none: unregisters); it must outlive every build of panels.
    static void Register(COskPanelFactory* factory);

    virtual std::unique_ptr<COskRootPanel> CreateRootPanel() = 0;
    // A plain node panel unless overridden.
    virtual std::unique_ptr<COskNodePanel> CreateNodePanel() { return std::make_unique<COskNodePanel>(); }
};
