/*
 * Keeps the drive list from the last check and compares it with a fresh snapshot each time. One
 * descriptor on the mount table, opened in the constructor, serves both for polling and for
 * reading. When it cannot be opened, Wait always returns false and every snapshot reads the table
 * by its path. Volumes are compared together with their device, while drive folders are compared
 * by name alone, so a folder counts as changed only when it appears or vanishes.
 */
#include "foundation/MountWatch.h"

#include "foundation/DeviceChangeHandler.h"
#include "foundation/FileOperation.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace GT {

CMountWatch::CMountWatch(std::string mountInfoPath, std::vector<std::string> driveFolders)
    : m_path(std::move(mountInfoPath)), m_driveFolders(std::move(driveFolders)) {
    // On failure m_fd stays -1; Check and Dispatch still work, but there is no change signal to
    // wait on.
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    m_drives = Snapshot();
}

CMountWatch::~CMountWatch() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CMountWatch::Wait(int timeoutMs) {
    if (m_fd < 0)
        return false;
    pollfd entry{m_fd, POLLPRI, 0};
    int ready;
    // An interrupted poll is retried with the full timeout, so the total wait can exceed
    // timeoutMs.
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & (POLLPRI | POLLERR)) != 0;
}

std::vector<CMountWatch::CDrive> CMountWatch::Snapshot() {
    // Reading the table through the watched descriptor also re-arms its change signal.
    std::string text;
    bool read = false;
    if (m_fd >= 0 && ::lseek(m_fd, 0, SEEK_SET) == 0)
        read = ReadAllFromDescriptor(m_fd, text);
    const CMountTable table = read ? CMountTable::Parse(text) : CMountTable::Read(m_path);
    std::vector<CDrive> drives;
    for (const CMount& volume : table.Volumes())
        drives.push_back(CDrive{volume.mountPoint, volume.source});
    // With an empty table, DrivesOf lists only the drive folders; their source stays empty, so
    // they never match a volume entry.
    for (const auto& [name, display] : DrivesOf(CMountTable(), m_driveFolders))
        drives.push_back(CDrive{name, std::string()});
    return drives;
}

std::vector<CDriveChange> CMountWatch::Check() {
    std::vector<CDrive> now = Snapshot();
    std::vector<CDriveChange> changes;
    for (const CDrive& before : m_drives) {
        if (std::find(now.begin(), now.end(), before) == now.end())
            changes.push_back({IDeviceChangeHandler::kRemoval, before.name});
    }
    for (const CDrive& after : now) {
        if (std::find(m_drives.begin(), m_drives.end(), after) == m_drives.end())
            changes.push_back({IDeviceChangeHandler::kArrival, after.name});
    }
    m_drives = std::move(now);
    return changes;
}

int CMountWatch::Dispatch() {
    const std::vector<CDriveChange> changes = Check();
    for (const CDriveChange& change : changes)
        IDeviceChangeHandler::Instance().OnDeviceChange(change.kind, change.drive);
    return static_cast<int>(changes.size());
}

} // namespace GT
