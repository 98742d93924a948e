#pragma once
// Volume arrivals and removals for the running editor: the mount table's descriptor wakes the
// event loop when it changes, and a slow timer looks at the drive folders given on the command
// line; every change goes to the installed device-change handler.
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "foundation/MountWatch.h"

class CDriveWatch : public QObject {
public:
    static constexpr int kFolderCheckMs = 1000;

    CDriveWatch();
    ~CDriveWatch() override;

    // Checks now; the number of changes handed on.
    int Check();

private:
    GT::CMountWatch m_watch;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_timer;
};
