#pragma once
// Windows that host a framework root panel. CPanelWindowImplementer turns the window's input, timer
// and paint events into the panel's records and draws the panel into an off-screen image that it
// copies to the screen; CPanelFrameImplementer<T> adds what a top-level frame tells the framework
// (activation, enabling, moves, the remembered position) and turns every close into a close request
// of the panel. No event reaches a panel after the window is detached from it.
#include <QCloseEvent>
#include <QImage>
#include <QMoveEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "framework/gui/OskDrawInfo.h"
#include "framework/gui/OskPanel.h"
#include "shell/DropTarget.h"
#include "shell/WindowPlace.h"

class QPainter;

class CPanelWindowImplementer : public QWidget {
public:
    static constexpr int kTimerMs = 50;
    // Makes the draw info of one paint pass over the image's painter and the update rectangles.
    using DrawInfoFactory =
        std::function<std::unique_ptr<COskDrawContext>(QPainter&, const std::vector<COskRect>&)>;

    explicit CPanelWindowImplementer(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~CPanelWindowImplementer() override;

    // Binds the panel: the 50 ms timer starts, and the panel "main" gets the drop target.
    void Attach(COskRootPanel* panel);
    // Releases held keys and capture, stops the timer and forgets the panel and the drop target.
    void Detach();
    COskRootPanel* ShownPanel() const { return m_panel; }
    CDropTarget* DropTarget() const { return m_dropTarget.get(); }
    // A key-up for every key reported down and not yet released.
    void ReleaseHeldKeys();

    // The shell's draw info; none restores the plain one that only knows the update rectangles.
    static void SetDrawInfoFactory(DrawInfoFactory factory);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Tab goes to the panel like any other key.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void Mouse(QMouseEvent* event);
    void Key(QKeyEvent* event);

    COskRootPanel* m_panel = nullptr;
    QTimer m_timer;
    std::unique_ptr<CDropTarget> m_dropTarget;
    QImage m_image;
    std::set<std::int32_t> m_heldKeys;
};

namespace shell_detail {
// The framework side of the frame events, shared by every frame type.
// A disabled frame that became active passes the activation on to the modal window above it.
void FrameActivated(QWidget* frame, COskRootPanel* panel, bool active);
void FrameMoved();
void FrameEnabled(bool enabled);
void FrameCloseRequested(COskRootPanel* panel);
// The panel's window goes: when it is the active root panel, the view manager forgets it.
void FrameClosing(COskRootPanel* panel);
} // namespace shell_detail

template <class T>
class CPanelFrameImplementer : public T {
public:
    using T::T;

    // The root panel this frame presents.
    virtual COskRootPanel* Panel() const = 0;

    // Writes the frame's client corner into the panel's remembered position.
    void RememberPosition() const {
        if (COskRootPanel* panel = Panel()) {
            const QPoint place = shell_place::Place(*this);
            panel->SetWindowPosition({place.x(), place.y()});
        }
    }

    // Puts the frame's client corner at the panel's remembered position, moved onto the screen where the
    // title bar or the menu bar would be off it. Called before the frame is shown.
    void RestorePosition(const COskRootPanel& panel) {
        const COskPoint position = panel.WindowPosition();
        shell_place::Restore(*this, {position.x, position.y});
    }

    // The real destruction, for the panel's deactivation: the position is remembered, the panel
    // forgotten and the window hidden at once; the object goes once the current event is done.
    void DestroyFrame() {
        RememberPosition();
        shell_detail::FrameClosing(Panel());
        DetachDrawingWindow();
        this->hide();
        this->deleteLater();
    }

protected:
    virtual void DetachDrawingWindow() = 0;

    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        shell_detail::FrameCloseRequested(Panel());
    }
    void changeEvent(QEvent* event) override {
        T::changeEvent(event);
        if (event->type() == QEvent::ActivationChange)
            shell_detail::FrameActivated(this, Panel(), this->isActiveWindow());
        else if (event->type() == QEvent::EnabledChange)
            shell_detail::FrameEnabled(this->isEnabled());
    }
    void moveEvent(QMoveEvent* event) override {
        T::moveEvent(event);
        shell_detail::FrameMoved();
    }
};
