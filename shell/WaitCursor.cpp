/*
 * Sleeps the calling thread for positive delays and sets or restores a Qt wait override cursor;
 * the service singleton forwards the framework's calls to these.
 */
#include "shell/WaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <chrono>
#include <thread>

void OskSleep(int milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void OskBeginWaitCursor(int) { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void OskEndWaitCursor() {
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

CWaitCursorService& CWaitCursorService::Instance() {
    static CWaitCursorService service;
    return service;
}
