#include "shell/EditorSubFrame.h"

#include <QWindowStateChangeEvent>

CEditorSubFrame::CEditorSubFrame(int frameResourceId)
    : CPanelFrameImplementer<CPanelWindowImplementer>(nullptr, Qt::Window), m_frameResourceId(frameResourceId) {}

CEditorSubFrame::~CEditorSubFrame() = default;

bool CEditorSubFrame::Create(COskRootPanel* panel) {
    if (!panel)
        return false;
    m_modal = panel->IsModal();
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (!m_modal)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromStdString(panel->Name()));
    setFixedSize(panel->Rect().Width(), panel->Rect().Height());
    const COskPoint position = panel->WindowPosition();
    move(position.x, position.y);
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    raise();
    Attach(panel);
    return true;
}

void CEditorSubFrame::changeEvent(QEvent* event) {
    CPanelFrameImplementer<CPanelWindowImplementer>::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_modal && isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
}
