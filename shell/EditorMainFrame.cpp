/*
 * Builds the frame of the main panel: a fixed-size main window whose central view draws the panel.
 * Create registers the frame as the application's main window, attaches the panel, sizes and
 * places the frame, then shows it. Closing records the file version before the base close handling
 * runs.
 */
#include "shell/EditorMainFrame.h"

#include <QLayout>
#include <QStatusBar>

#include "foundation/IniProfile.h"
#include "shell/EditorApp.h"

void CEditorMainView::FitFrameToPanel() {
    // Without an attached panel the size stays as it is.
    if (COskRootPanel* panel = ShownPanel())
        setFixedSize(panel->Rect().Width(), panel->Rect().Height());
}

CEditorMainFrame::CEditorMainFrame(int frameResourceId)
    : CPanelFrameImplementer<QMainWindow>(nullptr,
                                          Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                              Qt::WindowCloseButtonHint),
      m_view(new CEditorMainView(this)),
      m_frameResourceId(frameResourceId) {
    setCentralWidget(m_view);
    // Focus given to the frame goes on to the view, which handles the panel's input.
    setFocusProxy(m_view);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The call creates the status bar, so it is there from the start.
    statusBar();
    // The frame follows its contents; the user cannot resize or maximise it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

CEditorMainFrame::~CEditorMainFrame() {
    if (CEditorApp* app = CEditorApp::Instance(); app && app->MainWindow() == this)
        app->SetMainWindow(nullptr);
}

bool CEditorMainFrame::Create(COskRootPanel* panel) {
    if (!panel)
        return false;
    CEditorApp* app = CEditorApp::Instance();
    if (app) {
        app->SetMainWindow(this);
        setWindowTitle(QString::fromStdString(app->AppName()));
    }
    // The panel is attached before fitting because the fit reads the shown panel's rectangle, and
    // the frame is sized before the remembered position is restored.
    m_view->Attach(panel);
    m_view->FitFrameToPanel();
    RestorePosition(*panel);
    show();
    m_view->setFocus();
    return true;
}

void CEditorMainFrame::closeEvent(QCloseEvent* event) {
    GT::SaveFileVersionToProfile();
    CPanelFrameImplementer<QMainWindow>::closeEvent(event);
}
