#include "foundation/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/FileOperation.h"
#include "foundation/SplitPath.h"

namespace {

// The process's file-creation mask, read without changing it: setting it to learn it would give
// files that other threads create meanwhile no mask at all. Unknown counts as the strictest mask.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            char* end = nullptr;
            const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
            if (end != line.c_str() + 6)
                return static_cast<mode_t>(mask & 0777);
        }
    }
    return 077;
}

void SyncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

namespace GT {

namespace {

// Makes a temporary file beside the target with the permissions the target has (or newFileMode
// less the umask), lets `fill` write it, flushes it to disk and renames it over the target.
// Whatever fails before the rename removes the temporary file and leaves the target as it was.
bool ReplaceThroughTemporary(const std::string& path, unsigned newFileMode,
                             const std::function<bool(int fd, const std::string& temp)>& fill) {
    if (path.empty())
        return false;
    const std::string target = PlatformPath(path);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return false;

    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
        return false;
    const mode_t mode =
        exists ? info.st_mode & 07777 : static_cast<mode_t>(newFileMode & 07777) & ~CurrentUmask();

    // A short name of its own: the target's name plus anything would fail for names near the
    // file system's 255-byte limit.
    std::string temp = (folder == "/" ? "" : folder) + "/.qm-save-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Permissions are best effort: FAT and exFAT cards refuse modes their mount options cannot
    // represent, and the temporary file then keeps the card's own (or the owner-only) mode.
    ::fchmod(fd, mode);
    bool ok = fill(fd, temp) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes, unsigned newFileMode) {
    return ReplaceThroughTemporary(path, newFileMode, [&bytes](int fd, const std::string&) {
        return WriteAllToDescriptor(fd, bytes.data(), bytes.size());
    });
}

bool ReplaceFileWith(const std::string& path, const std::function<bool(std::ostream&)>& write) {
    // The stream writes the temporary file itself, so nothing of the size of the file is held in memory.
    return ReplaceThroughTemporary(path, 0644, [&write](int, const std::string& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !write(out) || !out)
            return false;
        out.close();
        return !out.fail();
    });
}

} // namespace GT
