/*
 * Puts a framework root panel into Qt windows: the panel named "main" draws in the view of a
 * CEditorMainFrame, any other in a CEditorSubFrame that is itself the drawing window. Activate
 * makes the frame and Deactivate destroys it, with a CModalWindowDisabler level around modal
 * panels. The other overrides forward to the drawing window; while it is null they do nothing or
 * return their input.
 */
#include "shell/RootPanel.h"

#include <QApplication>

#include "shell/EditorApp.h"
#include "shell/EditorMainFrame.h"
#include "shell/EditorSubFrame.h"
#include "shell/ModalWindowDisabler.h"

namespace {

QRect ToQRect(const COskRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The window a modal panel stays above: the one message boxes belong to (the active panel's, else
// the main window).
QWidget* ModalOwner() {
    if (CEditorApp* app = CEditorApp::Instance())
        return app->MessageBoxOwner();
    return QApplication::activeWindow();
}

} // namespace

CRootPanel::~CRootPanel() {
    if (m_drawing)
        m_drawing->Detach();
    delete m_frame.data();
}

bool CRootPanel::CreateFrame() {
    if (Name() == "main") {
        auto* frame = new CEditorMainFrame(m_frameResourceId);
        m_frame = frame;
        m_drawing = frame->View();
        return frame->Create(this);
    }
    auto* frame = new CEditorSubFrame(m_frameResourceId);
    m_frame = frame;
    m_drawing = frame;
    return frame->Create(this, IsModal() ? ModalOwner() : nullptr);
}

bool CRootPanel::Activate() {
    // The main panel never counts as modal, here and in Deactivate, so no level is ever pushed or
    // popped for it.
    const bool modal = Name() != "main" && IsModal();
    if (modal)
        CModalWindowDisabler::Instance().BeginModal();
    if (!CreateFrame()) {
        if (m_drawing)
            m_drawing->Detach();
        delete m_frame.data();
        m_frame = nullptr;
        m_drawing = nullptr;
        // The level pushed for this panel goes with it, or every other window stays disabled.
        if (modal)
            CModalWindowDisabler::Instance().EndModal();
        return false;
    }
    return COskRootPanel::Activate();
}

bool CRootPanel::Deactivate() {
    if (Name() != "main" && IsModal())
        CModalWindowDisabler::Instance().EndModal();
    DestroyFrame();
    return COskRootPanel::Deactivate();
}

void CRootPanel::DestroyFrame() {
    // The main frame is told apart by being a QMainWindow; any other frame is looked up as a sub
    // frame, and a frame of neither kind is only forgotten.
    if (auto* main = qobject_cast<QMainWindow*>(m_frame.data()))
        static_cast<CEditorMainFrame*>(main)->DestroyFrame();
    else if (auto* sub = dynamic_cast<CEditorSubFrame*>(m_frame.data()))
        sub->DestroyFrame();
    m_frame = nullptr;
    m_drawing = nullptr;
}

void CRootPanel::SetCapture(bool on) {
    COskRootPanel::SetCapture(on);
    if (!m_drawing || !m_drawing->isVisible())
        return;
    // The mouse is released only when this window holds the grab, so a grab taken by another
    // widget stays.
    if (on)
        m_drawing->grabMouse();
    else if (QWidget::mouseGrabber() == m_drawing)
        m_drawing->releaseMouse();
}

COskPoint CRootPanel::ClientToScreen(const COskPoint& point) const {
    if (!m_drawing)
        return point;
    const QPoint p = m_drawing->mapToGlobal(QPoint(point.x, point.y));
    return {p.x(), p.y()};
}

COskPoint CRootPanel::ScreenToClient(const COskPoint& point) const {
    if (!m_drawing)
        return point;
    const QPoint p = m_drawing->mapFromGlobal(QPoint(point.x, point.y));
    return {p.x(), p.y()};
}

void CRootPanel::Invalidate(const COskRect* rect) {
    // A null rect means the whole panel rectangle; update only schedules a paint, while Redraw's
    // repaint paints before returning.
    if (m_drawing)
        m_drawing->update(ToQRect(rect ? *rect : Rect()));
}

void CRootPanel::Redraw(const COskRect* rect) {
    if (m_drawing)
        m_drawing->repaint(ToQRect(rect ? *rect : Rect()));
}

void CRootPanel::SetRect(const COskRect& rect) {
    const COskRect old = Rect();
    COskRootPanel::SetRect(rect);
    if (!m_drawing)
        return;
    const QSize size = m_drawing->size();
    // Only the change of the right and bottom edges counts: a right edge moving from 100 to 120
    // turns a 300-pixel-wide window into 320, and the fixed size keeps the user from resizing it.
    m_drawing->setFixedSize(size.width() + rect.right - old.right, size.height() + rect.bottom - old.bottom);
}
