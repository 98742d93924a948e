#pragma once
// The drives of this machine: the volumes of the mount table (block devices mounted whole) plus
// folders named by the user that stand for removable drives. A drive's name is its mount folder;
// its display name is the volume label, else the folder's own name. Also free space and eject.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GT {

struct CMount {
    std::string mountPoint;
    std::string root; // the folder of the file system mounted there ("/" for a whole volume)
    std::string fsType;
    std::string source; // the device, e.g. /dev/sdb1
};

// One reading of a mountinfo text (the format of /proc/self/mountinfo).
class CMountTable {
public:
    static constexpr const char* kMountInfoPath = "/proc/self/mountinfo";

    // Lines that do not parse are skipped.
    static CMountTable Parse(const std::string& mountInfoText);
    // The table of the given file; empty when it cannot be read.
    static CMountTable Read(const std::string& path = kMountInfoPath);

    const std::vector<CMount>& Mounts() const { return m_mounts; }
    // Block-device volumes mounted whole outside the system's own folders, by mount folder; where
    // one folder was mounted over, the last mount counts.
    std::vector<CMount> Volumes() const;
    // The volume whose mount folder holds the absolute path most closely; null for none.
    const CMount* VolumeOf(const std::string& path) const;

private:
    std::vector<CMount> m_mounts;
    std::vector<CMount> m_volumes;
};

// Pairs of drive name and display name.
using DriveList = std::vector<std::pair<std::string, std::string>>;

// The volumes of the table, then the extra folders that exist, each once.
DriveList DrivesOf(const CMountTable& table, const std::vector<std::string>& extraFolders);

// The folders that stand for removable drives (absolute, normalised); set once at start-up.
void SetDriveFolders(const std::vector<std::string>& folders);
std::vector<std::string> DriveFolders();

// DrivesOf the current mount table and DriveFolders.
DriveList ListDrivesWithDisplayNames();

// Total size and the space available to this user of the volume that holds the path, measured
// at its deepest existing folder. Outputs unchanged on failure.
bool GetDiskSpace(const std::string& path, std::uint64_t& total, std::uint64_t& free);

// A path in a drive folder succeeds with nothing to do. Otherwise the path's volume must be on a
// removable device: it is unmounted and the device powered off (udisksctl); true once the unmount
// has succeeded.
bool EjectRemovableDrive(const std::string& path);

} // namespace GT
