#pragma once
// The window of the root panel "main": a fixed-size main window with a status bar whose client view
// draws the panel and takes its input, placed at the panel's remembered position. Closing it asks the
// panel to close; the panel's deactivation destroys it.
#include <QMainWindow>

#include "shell/PanelWindowImplementer.h"

// The client window of the main frame: the panel's drawing window.
class CEditorMainView : public CPanelWindowImplementer {
public:
    explicit CEditorMainView(QWidget* parent) : CPanelWindowImplementer(parent) {}
    // Fixes the view to the panel's size; the frame's layout follows.
    void FitFrameToPanel();
};

class CEditorMainFrame : public CPanelFrameImplementer<QMainWindow> {
public:
    explicit CEditorMainFrame(int frameResourceId);
    ~CEditorMainFrame() override;

    // Becomes the program's main window, binds the view to the panel, places and shows the frame.
    bool Create(COskRootPanel* panel);
    COskRootPanel* Panel() const override { return m_view->ShownPanel(); }
    CEditorMainView* View() const { return m_view; }
    int FrameResourceId() const { return m_frameResourceId; }

protected:
    void DetachDrawingWindow() override { m_view->Detach(); }
    void closeEvent(QCloseEvent* event) override;

private:
    CEditorMainView* m_view;
    int m_frameResourceId;
};
