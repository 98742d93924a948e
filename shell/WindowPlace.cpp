#include "shell/WindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace shell_place {
namespace {

// A corner's farthest reach on either side: beyond any screen, and near enough that the corner plus a
// widget's size and frame stays an int.
constexpr int kFarthest = QWIDGETSIZE_MAX;

QPoint WithinReach(QPoint corner) {
    return {std::clamp(corner.x(), -kFarthest, kFarthest), std::clamp(corner.y(), -kFarthest, kFarthest)};
}

// The client rows that must stay on the screen: the main window's menu bar.
int KeptRows(const QWidget& window) {
    const auto* main = qobject_cast<const QMainWindow*>(&window);
    const QWidget* menu = main ? main->menuWidget() : nullptr;
    return menu ? menu->geometry().bottom() + 1 : 0;
}

// Puts the window's client corner at `corner`, kept on the screen with the frame and menu bar known now.
void PlaceOnScreen(QWidget& window, QPoint corner) {
    // The frame takes its size from its layout now rather than when the layout's request comes; the size of
    // a shown window shows in its geometry only once the window system has made it, its limits at once.
    if (QLayout* layout = window.layout())
        layout->activate();
    const QRect client = window.geometry();
    const QRect frame = window.frameGeometry();
    const QSize size = client.size().expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    QScreen* screen = QGuiApplication::screenAt(corner);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        corner = KeptOnScreen(corner, size, KeptRows(window), margins, screen->availableGeometry());
    if (corner != client.topLeft())
        window.setGeometry(QRect(corner, size));
}

// Places its window once more when the window is first exposed, after the events posted by then (a menu
// bar set on a shown window shows through one of them).
class CFirstExposure : public QObject {
public:
    CFirstExposure(QWidget& window, QPoint corner)
        : QObject(window.windowHandle()), m_window(window), m_corner(corner) {
        window.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    PlaceOnScreen(m_window, m_corner);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& m_window;
    QPoint m_corner;
};

} // namespace

QPoint KeptOnScreen(QPoint corner, QSize client, int keptRows, QMargins frame, QRect available) {
    corner = WithinReach(corner);
    const QRect window = QRect(corner, client).marginsAdded(frame);
    const QRect kept(window.topLeft(), QSize(window.width(), std::max(1, frame.top() + keptRows)));
    if (available.contains(kept))
        return corner;
    const int left =
        std::max(available.left(), std::min(window.left(), available.right() + 1 - window.width()));
    const int top =
        std::max(available.top(), std::min(window.top(), available.bottom() + 1 - window.height()));
    return {left + frame.left(), top + frame.top()};
}

QPoint Place(const QWidget& window) { return window.geometry().topLeft(); }

void Restore(QWidget& window, QPoint corner) {
    corner = WithinReach(corner);
    // A place of our own, not the window manager's choice, even where the corner is where the window is.
    window.setGeometry(QRect(corner, window.size()));
    PlaceOnScreen(window, corner);
    window.winId(); // makes the window system's window, to be watched
    new CFirstExposure(window, corner);
}

} // namespace shell_place
