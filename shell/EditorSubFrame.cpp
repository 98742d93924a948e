#include "shell/EditorSubFrame.h"

#include <QWindow>
#include <QWindowStateChangeEvent>

CEditorSubFrame::CEditorSubFrame(int frameResourceId)
    : CPanelFrameImplementer<CPanelWindowImplementer>(nullptr, Qt::Window), m_frameResourceId(frameResourceId) {}

CEditorSubFrame::~CEditorSubFrame() = default;

bool CEditorSubFrame::Create(COskRootPanel* panel, QWidget* owner) {
    if (!panel)
        return false;
    m_modal = panel->IsModal();
    // A modal panel's frame is a dialog: the window system keeps only those above their owner.
    Qt::WindowFlags flags = (m_modal ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!m_modal)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromStdString(panel->Name()));
    setFixedSize(panel->Rect().Width(), panel->Rect().Height());
    RestorePosition(*panel);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QWidget* ownerWindow = m_modal && owner ? owner->window() : nullptr;
    if (ownerWindow && ownerWindow->windowHandle()) {
        create();
        windowHandle()->setTransientParent(ownerWindow->windowHandle());
    }
    show();
    raise();
    // The owner can take no input now: its activation goes to the panel the user must answer.
    if (ownerWindow && ownerWindow->isActiveWindow())
        activateWindow();
    Attach(panel);
    return true;
}

void CEditorSubFrame::changeEvent(QEvent* event) {
    CPanelFrameImplementer<CPanelWindowImplementer>::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_modal && isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
}
