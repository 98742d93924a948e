#pragma once
// A framework root panel shown in its own window: "main" in the main frame's view, every other panel
// in a sub frame, modal panels with every other window disabled while open. Opening makes the window,
// closing destroys it; capture, coordinates, invalidation and resizing go to that window. When a frame
// cannot be made, nothing stays disabled and the panel stays closed.
#include <QPointer>
#include <QWidget>

#include "framework/gui/OskPanel.h"
#include "shell/PanelWindowImplementer.h"

class CRootPanel : public COskRootPanel {
public:
    explicit CRootPanel(int frameResourceId = 0) : m_frameResourceId(frameResourceId) {}
    ~CRootPanel() override;

    void SetCapture(bool on) override;
    COskPoint ClientToScreen(const COskPoint& point) const override;
    COskPoint ScreenToClient(const COskPoint& point) const override;
    // Mark for repainting; nothing while closed.
    void Invalidate(const COskRect* rect = nullptr) override;
    // Repaint at once; nothing while closed.
    void Redraw(const COskRect* rect = nullptr) override;
    bool Activate() override;
    bool Deactivate() override;
    // The frame grows or shrinks by the change of the right and bottom edges, keeping its place.
    void SetRect(const COskRect& rect) override;

    // The top-level frame and the window the panel is drawn in; none while closed.
    QWidget* FrameWindow() const { return m_frame; }
    CPanelWindowImplementer* DrawingWindow() const { return m_drawing; }
    int FrameResourceId() const { return m_frameResourceId; }

protected:
    // Makes and shows the frame; false when it cannot be made.
    virtual bool CreateFrame();

private:
    void DestroyFrame();

    int m_frameResourceId;
    QPointer<QWidget> m_frame;
    QPointer<CPanelWindowImplementer> m_drawing;
};
