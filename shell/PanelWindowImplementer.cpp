/*
 * Hosts a framework root panel in a QWidget. Attach binds the panel, starts its timer and creates
 * its drop target, and Detach undoes all of it; between the two, every mouse, wheel, key, paint
 * and drag event is converted and forwarded to the panel. Painting renders into a retained
 * off-screen image through a draw context from a process-wide factory, then copies the damaged
 * part to the widget. Keys reported down are remembered so that focus loss or detaching can send
 * the matching key-ups, while the shell_detail functions relay frame activation, moves, enabling
 * and closing to the GUI view manager and the modal window disabler.
 */
#include "shell/PanelWindowImplementer.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "framework/gui/OskCursor.h"
#include "framework/gui/OskGuiViewManager.h"
#include "framework/gui/OskTimerTable.h"
#include "shell/ModalWindowDisabler.h"
#include "shell/PanelInput.h"

namespace {

// The draw info when the shell has installed none: the update rectangles only.
class CUpdateRectsInfo : public COskDrawContext {
public:
    // Copies the rectangles so that the context does not depend on the caller's vector.
    explicit CUpdateRectsInfo(const std::vector<COskRect>& rects) : m_rects(rects) {}
    // Rectangles are half-open, so [0,10) and [10,20) only touch and do not count as intersecting.
    bool IntersectsUpdate(const COskRect& rect) const override {
        for (const COskRect& r : m_rects)
            if (r.left < rect.right && rect.left < r.right && r.top < rect.bottom && rect.top < r.bottom)
                return true;
        return false;
    }

private:
    std::vector<COskRect> m_rects;
};

// One factory for the whole process, held in a function-local static; an empty function means the
// plain CUpdateRectsInfo is used.
CPanelWindowImplementer::DrawInfoFactory& Factory() {
    static CPanelWindowImplementer::DrawInfoFactory factory;
    return factory;
}

// Room to grow before the image is made again, as a resize adds a few pixels at a time.
constexpr int kImageMargin = 64;

// Null when there is no current view manager or it is not the GUI one; every caller checks for
// that.
COskGuiViewManager* GuiViews() { return dynamic_cast<COskGuiViewManager*>(COskViewManager::Current()); }

} // namespace

namespace shell_detail {

// The view manager hears about an activation change only when both it and the panel exist, but the
// disabler is told of every activation.
void FrameActivated(QWidget* frame, COskRootPanel* panel, bool active) {
    if (COskGuiViewManager* views = GuiViews(); views && panel)
        views->OnRootPanelActivate(panel, active);
    if (active)
        CModalWindowDisabler::Instance().PassActivation(frame);
}

// Moving a frame takes the focus away from the framework's views.
void FrameMoved() {
    if (COskGuiViewManager* views = GuiViews())
        views->KillFocus();
}

void FrameEnabled(bool enabled) { CModalWindowDisabler::Instance().OnFrameEnable(enabled); }

// A close request goes to the panel, which decides whether its window really goes.
void FrameCloseRequested(COskRootPanel* panel) {
    if (panel)
        panel->Close();
}

void FrameClosing(COskRootPanel* panel) {
    COskGuiViewManager* views = GuiViews();
    if (views && panel && views->ActiveRootPanel() == panel)
        views->OnRootPanelActivate(panel, false);
}

} // namespace shell_detail

// Opaque painting skips Qt's background fill because the image copy covers the whole update area.
// Mouse tracking delivers moves even with no button pressed, and disabling input methods keeps key
// events raw.
CPanelWindowImplementer::CPanelWindowImplementer(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_timer.setInterval(kTimerMs);
    // The timer fires every kTimerMs while a panel is attached, and the null check keeps a tick
    // arriving after Detach from reaching anything.
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_panel)
            m_panel->OnTimer(COskTimerTable::Now());
    });
}

CPanelWindowImplementer::~CPanelWindowImplementer() { Detach(); }

void CPanelWindowImplementer::SetDrawInfoFactory(DrawInfoFactory factory) { Factory() = std::move(factory); }

// A null panel clears the pointer and returns before the timer is started or a drop target is
// made.
void CPanelWindowImplementer::Attach(COskRootPanel* panel) {
    m_panel = panel;
    if (!panel)
        return;
    m_timer.start();
    // Drops are accepted only when a drop target was created for the panel's absolute name.
    m_dropTarget = CreateDropTarget(panel->AbsoluteName());
    if (m_dropTarget)
        m_dropTarget->SetTargetView(panel);
    setAcceptDrops(m_dropTarget != nullptr);
}

// Key-ups are sent first, while the panel is still set, because once m_panel is cleared they would
// be dropped.
void CPanelWindowImplementer::Detach() {
    ReleaseHeldKeys();
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_timer.stop();
    m_dropTarget.reset();
    setAcceptDrops(false);
    m_panel = nullptr;
}

void CPanelWindowImplementer::ReleaseHeldKeys() {
    // The set is taken out before the loop because OnKey may re-enter and change m_heldKeys;
    // clearing the moved-from set makes sure it is empty.
    const std::set<std::int32_t> held = std::move(m_heldKeys);
    m_heldKeys.clear();
    for (std::int32_t code : held) {
        // A panel call may detach the window, after which the remaining key-ups have nowhere to
        // go.
        if (!m_panel)
            return;
        COskKeyInfo info;
        info.kind = COskKeyInfo::kUp;
        info.code = code;
        m_panel->OnKey(info);
    }
}

void CPanelWindowImplementer::Mouse(QMouseEvent* event) {
    if (!m_panel)
        return;
    // Every move also updates the framework cursor with the global position, before the panel sees
    // the event.
    if (event->type() == QEvent::MouseMove) {
        const QPoint global = event->globalPosition().toPoint();
        COskCursor::Instance().OnSetCursor({global.x(), global.y()});
    }
    if (std::optional<COskMouseInfo> info = OskMouseInfoFromEvent(*event))
        m_panel->OnMouse(*info);
}

void CPanelWindowImplementer::mousePressEvent(QMouseEvent* event) { Mouse(event); }
void CPanelWindowImplementer::mouseReleaseEvent(QMouseEvent* event) { Mouse(event); }
void CPanelWindowImplementer::mouseDoubleClickEvent(QMouseEvent* event) { Mouse(event); }
void CPanelWindowImplementer::mouseMoveEvent(QMouseEvent* event) { Mouse(event); }

void CPanelWindowImplementer::wheelEvent(QWheelEvent* event) {
    if (m_panel)
        if (std::optional<COskWheelInfo> info = OskWheelInfoFromEvent(*event))
            m_panel->OnWheel(*info);
    // The base handler marks the event ignored, so Qt also offers it to the parent widget.
    QWidget::wheelEvent(event);
}

// Held keys are tracked by framework code, so Key_Return and Key_Enter share one entry; events
// with no record or no panel change nothing.
void CPanelWindowImplementer::Key(QKeyEvent* event) {
    std::optional<COskKeyInfo> info = OskKeyInfoFromEvent(*event);
    if (!info || !m_panel)
        return;
    if (info->kind == COskKeyInfo::kDown)
        m_heldKeys.insert(info->code);
    else
        m_heldKeys.erase(info->code);
    m_panel->OnKey(*info);
}

void CPanelWindowImplementer::keyPressEvent(QKeyEvent* event) { Key(event); }
void CPanelWindowImplementer::keyReleaseEvent(QKeyEvent* event) { Key(event); }

// Once focus is lost, the releases of held keys will not arrive here, so synthetic key-ups are
// sent now.
void CPanelWindowImplementer::focusOutEvent(QFocusEvent* event) {
    ReleaseHeldKeys();
    QWidget::focusOutEvent(event);
}

void CPanelWindowImplementer::paintEvent(QPaintEvent* event) {
    if (!m_panel)
        return;
    const qreal ratio = devicePixelRatioF();
    // Sizes are in device pixels: a 300 x 200 widget at ratio 1.5 needs 450 x 300.
    const QSize need(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    // The image is remade only when it is missing, at another ratio, or too small. With the
    // margin, the example gets 514 x 364, and widening to 310 (465 device pixels) keeps the same
    // image.
    if (m_image.isNull() || m_image.devicePixelRatio() != ratio || m_image.width() < need.width() ||
        m_image.height() < need.height()) {
        m_image = QImage(need.width() + kImageMargin, need.height() + kImageMargin, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(ratio);
    }
    std::vector<COskRect> rects;
    for (const QRect& r : event->region())
        rects.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    {
        // The painter is scoped so that it ends before the image is read for the copy below.
        QPainter painter(&m_image);
        painter.setClipRegion(event->region());
        std::unique_ptr<COskDrawContext> info =
            Factory() ? Factory()(painter, rects) : std::make_unique<CUpdateRectsInfo>(rects);
        // A null context from the factory skips the panel's drawing, but the image as it stands is
        // still copied.
        if (info)
            m_panel->Draw(*info);
    }
    QPainter out(this);
    const QRect r = event->rect();
    // The source is scaled into device pixels, so a logical rect (10, 10, 20, 20) at ratio 2 reads
    // (20, 20, 40, 40) from the image.
    out.drawImage(r, m_image, QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
}

void CPanelWindowImplementer::dragEnterEvent(QDragEnterEvent* event) {
    std::vector<std::string> paths;
    // A drag is refused outright when there is no drop target, no data, or no file paths found by
    // DroppedFilePaths.
    if (!m_dropTarget || !event->mimeData() || !DroppedFilePaths(*event->mimeData(), paths)) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    const bool welcome =
        m_dropTarget->OnDragEnter(*event->mimeData(), {p.x(), p.y()}, OskModifiersFromQt(event->modifiers()));
    // Accepted either way, so that the moves keep coming; the action says whether it may drop here.
    event->setDropAction(welcome ? Qt::CopyAction : Qt::IgnoreAction);
    event->accept();
}

// Unlike the enter handler, this ignores the event at a refused position; the copy action is
// offered only where the target agrees.
void CPanelWindowImplementer::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint p = event->position().toPoint();
    if (m_dropTarget && event->mimeData() &&
        m_dropTarget->OnDragOver(*event->mimeData(), {p.x(), p.y()}, OskModifiersFromQt(event->modifiers()))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CPanelWindowImplementer::dragLeaveEvent(QDragLeaveEvent* event) {
    if (m_dropTarget)
        m_dropTarget->OnDragLeave();
    event->accept();
}

// Only a drop that the target reports as handled is accepted as a copy.
void CPanelWindowImplementer::dropEvent(QDropEvent* event) {
    const QPoint p = event->position().toPoint();
    if (m_dropTarget && event->mimeData() && m_dropTarget->OnDrop(*event->mimeData(), {p.x(), p.y()})) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
