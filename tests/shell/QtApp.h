#pragma once
// One QApplication for the whole test program, made on first use and kept to the end; and a helper
// that runs the deferred deletions Qt queued (closed frames go that way).
#include <QApplication>

namespace qmtest {

inline QApplication& QtApp() {
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace qmtest
