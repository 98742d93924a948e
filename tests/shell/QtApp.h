#pragma once
// One QApplication for the whole test program, made on first use and kept to the end; and a helper
// that runs the deferred deletions Qt queued (closed frames go that way).
#include <QApplication>

namespace qmtest {

// Offscreen unless the environment names a platform.
QApplication& QtApp();

inline void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace qmtest
