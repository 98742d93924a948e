/*
 * Checks for volume changes in two ways, both ending in Check, which lets the mount watch dispatch
 * its changes: a notifier on the watch's descriptor when it has one, and a repeating one-second
 * timer.
 */
#include "app/DriveWatch.h"

CDriveWatch::CDriveWatch() {
    if (m_watch.FileDescriptor() >= 0) {
        // A changed mount table is signalled as priority data.
        m_notifier = std::make_unique<QSocketNotifier>(m_watch.FileDescriptor(), QSocketNotifier::Exception);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { Check(); });
    }
    m_timer.setInterval(kFolderCheckMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
    m_timer.start();
}

CDriveWatch::~CDriveWatch() = default;

int CDriveWatch::Check() { return m_watch.Dispatch(); }
