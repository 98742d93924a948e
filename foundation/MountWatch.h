#pragma once
// Watches the drive list for volume arrivals and removals: the mount table (whose file descriptor
// becomes ready when it changes) and the drive folders (looked at on every check). Each check
// compares the drives with the previous check and tells the device-change handler.
#include "foundation/MountTable.h"

#include <string>
#include <vector>

namespace GT {

struct CDriveChange {
    int kind; // IDeviceChangeHandler::kArrival or kRemoval
    std::string drive;

    bool operator==(const CDriveChange&) const = default;
};

class CMountWatch {
public:
    // Takes the first snapshot of the drives.
    explicit CMountWatch(std::string mountInfoPath = CMountTable::kMountInfoPath,
                         std::vector<std::string> driveFolders = DriveFolders());
    ~CMountWatch();
    CMountWatch(const CMountWatch&) = delete;
    CMountWatch& operator=(const CMountWatch&) = delete;

    // For an event loop: ready (priority data) when the mount table changed; -1 when not open.
    int FileDescriptor() const { return m_fd; }
    // Waits up to timeoutMs for a change of the mount table; true when one was signalled.
    bool Wait(int timeoutMs);
    // The removals, then the arrivals, since the previous check. A drive whose device changed
    // between two checks is removed and arrives again.
    std::vector<CDriveChange> Check();
    // Check, then each change to IDeviceChangeHandler::Instance(); the number of changes.
    int Dispatch();

private:
    struct CDrive {
        std::string name;
        std::string source;
        bool operator==(const CDrive&) const = default;
    };
    std::vector<CDrive> Snapshot();

    std::string m_path;
    std::vector<std::string> m_driveFolders;
    int m_fd = -1;
    std::vector<CDrive> m_drives;
};

} // namespace GT
