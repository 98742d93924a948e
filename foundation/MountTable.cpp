/*
 * Finds the mounted volumes a user may pick as drives by parsing mountinfo text, then answers
 * questions about them. Parse keeps the last mount at each folder and passes it through IsVolume,
 * which wants a /dev source mounted at its filesystem root, outside the system folders except
 * below /run/media. DrivesOf pairs each volume with its udev label or folder name and then appends
 * the extra folders that exist. Folders given to SetDriveFolders are shared behind a mutex and
 * count as ejectable without any unmount. GetDiskSpace and EjectRemovableDrive first resolve a
 * path to the nearest existing folder or the volume that holds it.
 */
#include "foundation/MountTable.h"

#include "foundation/ChildProcess.h"
#include "foundation/FileOperation.h"
#include "foundation/SplitPath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace GT {

namespace {

// Mount folders of the system itself, never drives.
const char* const kSystemFolders[] = {"/proc", "/sys", "/dev", "/run", "/snap", "/boot"};
// Folders below a system folder that still hold user volumes.
const char* const kVolumeFolders[] = {"/run/media"};

// A prefix test on whole path components: "/media/card" is below "/media" but "/mediax" is not.
// The root folder contains every path. Both sides are compared as text, so folder must carry no
// trailing slash.
bool IsBelowOrAt(const std::string& path, const std::string& folder) {
    if (folder == "/")
        return true;
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// Undoes the octal escapes of mountinfo fields (\040 for a blank).
std::string UnescapeOctal(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Decodes only a backslash followed by three octal digits whose first digit is 0 to 3,
        // which keeps the value at most 255. For example "\040" gives 4*8 = 32, a blank. Any other
        // backslash is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Undoes the \xHH escapes of udev's link names.
std::string UnescapeHex(const std::string& name) {
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // "\x2f" gives 2*16 + 15 = 47. A backslash not followed by 'x' and two hex digits is
        // copied as it stands.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && hex(name[i + 2]) >= 0 &&
            hex(name[i + 3]) >= 0) {
            out += static_cast<char>(hex(name[i + 2]) * 16 + hex(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

bool IsVolume(const CMount& mount) {
    // A /dev source at root "/" rules out pseudo filesystems and bind mounts of a subfolder;
    // squashfs mounts are refused too.
    if (mount.source.rfind("/dev/", 0) != 0 || mount.root != "/" || mount.fsType == "squashfs")
        return false;
    if (mount.mountPoint.empty() || mount.mountPoint[0] != '/')
        return false;
    // Volume folders are tested before system folders because /run/media lies under /run.
    // "/run/media/user/CARD" is a volume, "/run/media" itself is not, and "/run/user/1000" is
    // refused.
    for (const char* folder : kVolumeFolders) {
        if (IsBelowOrAt(mount.mountPoint, folder))
            return mount.mountPoint != folder;
    }
    for (const char* folder : kSystemFolders) {
        if (IsBelowOrAt(mount.mountPoint, folder))
            return false;
    }
    return true;
}

// Volume labels by device, from udev's /dev/disk/by-label links.
std::map<std::string, std::string> VolumeLabels() {
    std::map<std::string, std::string> labels;
    std::error_code ec;
    // Any error ends the loop quietly, so a system without this folder gives an empty map. Each
    // link is keyed by the device it resolves to (for example /dev/sdb1), and a link that cannot
    // be resolved is skipped.
    for (fs::directory_iterator it("/dev/disk/by-label", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        const fs::path device = fs::canonical(it->path(), linkError);
        if (!linkError)
            labels[device.string()] = UnescapeHex(it->path().filename().string());
    }
    return labels;
}

// The root folder has an empty filename, so "/" is named by itself.
std::string FolderName(const std::string& folder) {
    const std::string name = fs::path(folder).filename().string();
    return name.empty() ? folder : name;
}

// Gives an absolute form without a trailing slash, so IsBelowOrAt and the duplicate check in
// DrivesOf compare like with like; "/" stays "/". An empty result is returned as is, and callers
// skip it.
std::string NormalFolder(const std::string& folder) {
    const std::string absolute = AbsolutePath(folder);
    if (absolute.size() > 1 && absolute.back() == '/')
        return absolute.substr(0, absolute.size() - 1);
    return absolute;
}

// SetDriveFolders replaces the list whole under this mutex, and DriveFolders copies it out, so
// readers never see a half-built list.
std::mutex g_driveFoldersMutex;
std::vector<std::string> g_driveFolders;

// The text is cleared only after the open succeeds. The result is false when either the open or
// the read fails.
bool ReadText(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    const bool read = ReadAllFromDescriptor(fd, text);
    ::close(fd);
    return read;
}

// An unreadable file gives an empty line, which never equals "1".
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

CMountTable CMountTable::Parse(const std::string& mountInfoText) {
    CMountTable table;
    std::istringstream lines(mountInfoText);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        std::string word;
        while (words >> word)
            fields.push_back(word);
        // id, parent, major:minor, root, mount point, options, optional fields..., "-", type, source
        const auto separator = std::find(fields.begin(), fields.end(), "-");
        // Needs at least six fields before the "-" and a type and source after it. For "36 35 98:0
        // /mnt1 /mnt/parent rw - ext3 /dev/root", the "-" sits at index 6 and fields.end() -
        // separator is 9 - 6 = 3, so the line is kept. Lines without the separator are skipped.
        if (separator == fields.end() || separator - fields.begin() < 6 || fields.end() - separator < 3)
            continue;
        CMount mount;
        mount.root = UnescapeOctal(fields[3]);
        mount.mountPoint = UnescapeOctal(fields[4]);
        mount.fsType = UnescapeOctal(*(separator + 1));
        mount.source = UnescapeOctal(*(separator + 2));
        table.m_mounts.push_back(std::move(mount));
    }
    // A later mount at the same folder hides the earlier one.
    std::map<std::string, const CMount*> byFolder;
    for (const CMount& mount : table.m_mounts)
        byFolder[mount.mountPoint] = &mount;
    for (const auto& [folder, mount] : byFolder) {
        if (IsVolume(*mount))
            table.m_volumes.push_back(*mount);
    }
    return table;
}

CMountTable CMountTable::Read(const std::string& path) {
    std::string text;
    // A file that cannot be read gives an empty table with no volumes, not an error.
    return ReadText(path, text) ? Parse(text) : CMountTable();
}

std::vector<CMount> CMountTable::Volumes() const {
    return m_volumes;
}

const CMount* CMountTable::VolumeOf(const std::string& path) const {
    const CMount* best = nullptr;
    for (const CMount& volume : m_volumes) {
        // The longest containing mount point wins. For "/media/a/b/x", a volume at /media/a/b
        // beats one at /media/a.
        if (IsBelowOrAt(path, volume.mountPoint) &&
            (!best || volume.mountPoint.size() > best->mountPoint.size()))
            best = &volume;
    }
    return best;
}

DriveList DrivesOf(const CMountTable& table, const std::vector<std::string>& extraFolders) {
    DriveList drives;
    const std::vector<CMount> volumes = table.Volumes();
    // Labels are read only when there is a volume to name.
    const auto labels = volumes.empty() ? std::map<std::string, std::string>() : VolumeLabels();
    for (const CMount& volume : volumes) {
        std::error_code ec;
        const std::string device = fs::canonical(volume.source, ec).string();
        // The source is resolved the same way as the label links, so a source given as a link
        // still matches. A failed resolve falls back to the folder name.
        const auto label = ec ? labels.end() : labels.find(device);
        drives.emplace_back(volume.mountPoint,
                            label != labels.end() ? label->second : FolderName(volume.mountPoint));
    }
    for (const std::string& extra : extraFolders) {
        const std::string folder = NormalFolder(extra);
        if (folder.empty() || !DirectoryExists(folder))
            continue;
        // An extra folder that is already a volume's mount point is not listed twice. A folder
        // below a volume is still added.
        const bool listed =
            std::any_of(drives.begin(), drives.end(), [&](const auto& d) { return d.first == folder; });
        if (!listed)
            drives.emplace_back(folder, FolderName(folder));
    }
    return drives;
}

void SetDriveFolders(const std::vector<std::string>& folders) {
    std::vector<std::string> normal;
    for (const std::string& folder : folders) {
        // Normalised once here, so every reader of DriveFolders gets absolute folders without a
        // trailing slash.
        const std::string absolute = NormalFolder(folder);
        if (!absolute.empty())
            normal.push_back(absolute);
    }
    std::lock_guard lock(g_driveFoldersMutex);
    g_driveFolders = std::move(normal);
}

std::vector<std::string> DriveFolders() {
    std::lock_guard lock(g_driveFoldersMutex);
    return g_driveFolders;
}

DriveList ListDrivesWithDisplayNames() {
    return DrivesOf(CMountTable::Read(), DriveFolders());
}

bool GetDiskSpace(const std::string& path, std::uint64_t& total, std::uint64_t& free) {
    if (path.empty() || !IsValidPathSyntax(path))
        return false;
    // The deepest folder of the path that exists: the card's root when deeper folders are still to come.
    fs::path folder = fs::path(PlatformPath(path)).lexically_normal();
    // "/media/card/NEW/SONG", where only /media/card exists, climbs to /media/card. A relative
    // path with nothing existing ends at ".", and an absolute one at "/".
    while (!DirectoryExists(folder.string())) {
        const fs::path parent = folder.has_relative_path() ? folder.parent_path() : fs::path();
        if (parent.empty() || parent == folder) {
            folder = folder.is_absolute() ? fs::path("/") : fs::path(".");
            break;
        }
        folder = parent;
    }
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0)
        return false;
    // f_blocks and f_bavail are counted in units of f_frsize, with f_bsize used when f_frsize is
    // 0. f_bavail is the space free to an unprivileged user: 1,000 blocks of 4096 bytes give
    // 4,096,000.
    const std::uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    total = static_cast<std::uint64_t>(info.f_blocks) * unit;
    free = static_cast<std::uint64_t>(info.f_bavail) * unit;
    return true;
}

bool EjectRemovableDrive(const std::string& path) {
    if (path.empty())
        return false;
    const std::string absolute = NormalFolder(PlatformPath(path));
    if (absolute.empty())
        return false;
    // A folder set through SetDriveFolders, or any path under it, has nothing to unmount, so it
    // counts as ejected at once.
    for (const std::string& folder : DriveFolders()) {
        if (IsBelowOrAt(absolute, folder))
            return true;
    }
    const CMountTable table = CMountTable::Read();
    const CMount* volume = table.VolumeOf(absolute);
    if (!volume)
        return false;

    // The whole disk of the volume's block device must say it is removable.
    std::error_code ec;
    const fs::path device = fs::canonical(volume->source, ec);
    if (ec)
        return false;
    // The entry in /sys/class/block resolves to the device's sysfs node. A partition has a
    // "partition" file and sits inside its disk's folder, so parent_path moves from sdb1 to sdb,
    // whose "removable" flag is then read.
    fs::path block = fs::canonical(fs::path("/sys/class/block") / device.filename(), ec);
    if (ec)
        return false;
    if (fs::exists(block / "partition", ec))
        block = block.parent_path();
    if (FirstLine((block / "removable").string()) != "1")
        return false;

    // The unmount must succeed, and --no-user-interaction keeps udisksctl from prompting. The
    // power-off result is ignored, so a drive that unmounts but does not power off still counts as
    // ejected.
    if (CChildProcess::Run(
            {"udisksctl", "unmount", "--block-device", device.string(), "--no-user-interaction"}) != 0)
        return false;
    CChildProcess::Run({"udisksctl", "power-off", "--block-device", "/dev/" + block.filename().string(),
                        "--no-user-interaction"});
    return true;
}

} // namespace GT
