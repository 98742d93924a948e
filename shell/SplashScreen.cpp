/*
 * Shows a start-up picture in a frameless, top-most window through a CSplashScreen singleton. Show
 * makes the window once and starts a minimum-time timer, and Refresh brings the window back on
 * top. Close sleeps until that time is over before deleting the window.
 */
#include "shell/SplashScreen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "foundation/Thread.h"
#include "shell/EditorApp.h"

namespace {
constexpr std::int32_t kMinimumTimer = 0;
} // namespace

CSplashWindow::CSplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CSplashWindow* CSplashWindow::Create(const std::string& picturePath, QWidget* parent) {
    QPixmap picture;
    if (!picture.load(QString::fromStdString(picturePath)) || picture.isNull())
        return nullptr;
    auto* window = new CSplashWindow;
    // The flags are passed again because setParent alone would reset them and lose the splash
    // style.
    if (parent)
        window->setParent(parent, window->windowFlags());
    window->m_picture = picture;
    window->setWindowTitle(QCoreApplication::applicationName());
    window->setFixedSize(picture.deviceIndependentSize().toSize());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    // repaint paints at once rather than waiting for the event loop.
    window->repaint();
    return window;
}

void CSplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

CSplashScreen& CSplashScreen::Instance() {
    static CSplashScreen splash;
    return splash;
}

void CSplashScreen::Show(const std::string& picturePath, std::uint32_t minimumMs) {
    // A second Show neither makes a window nor restarts the timer.
    if (m_window)
        return;
    m_window = CSplashWindow::Create(picturePath, nullptr);
    m_timers.Start(kMinimumTimer, minimumMs);
}

bool CSplashScreen::Refresh() {
    if (!m_window)
        return false;
    m_window->raise();
    m_window->repaint();
    return true;
}

void CSplashScreen::Close() {
    if (!m_timers.IsExpired(kMinimumTimer))
        GT::SleepMilliseconds(m_timers.Remaining(kMinimumTimer));
    m_timers.Stop(GT::CTickTimerMap::kAll);
    if (!m_window)
        return;
    // m_window is a QPointer, so it reads null after this delete; the main window is then
    // repainted at once.
    delete m_window.data();
    if (CEditorApp* app = CEditorApp::Instance(); app && app->MainWindow())
        app->MainWindow()->repaint();
}
