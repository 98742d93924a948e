#pragma once
// The start-up splash: a borderless window centred on the screen showing one picture, kept above the
// windows that start-up creates, and closed when start-up ends, not before a minimum display time.
// A missing or unreadable picture means no splash; start-up goes on without it.
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "foundation/TickTimerMap.h"

class CSplashWindow : public QWidget {
public:
    CSplashWindow();
    // Nothing when it exists already or the picture cannot be read.
    static CSplashWindow* Create(const std::string& picturePath, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

class CSplashScreen {
public:
    static CSplashScreen& Instance();

    // Shows the picture (nothing a second time) and starts the minimum display time.
    void Show(const std::string& picturePath, std::uint32_t minimumMs);
    // Back on top and painted at once; false without a window.
    bool Refresh();
    // Waits out the minimum time, then destroys the window and repaints the main window.
    void Close();
    QWidget* Window() const { return m_window; }

private:
    GT::CTickTimerMap m_timers;
    QPointer<CSplashWindow> m_window;
};
