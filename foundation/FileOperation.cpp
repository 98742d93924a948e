/*
 * Performs file and folder work on Linux: existence and size queries, copies, moves, renames,
 * deletes, folder creation, clearing read-only state, shortcuts stored as symbolic links,
 * special-folder lookup, and the batch runner CFileOperation. Most entry points check
 * IsValidPathSyntax and convert with PlatformPath before making system calls. Copies are written
 * under a temporary name in the target's folder, then renamed over the target, so the name shows
 * either the old or the new content. CFileOperation::Run checks how sources and targets are
 * shaped, then handles the sources in order and stops at the first failure without undoing earlier
 * steps.
 */
#include "foundation/FileOperation.h"

#include "foundation/AtomicFile.h"
#include "foundation/ChildProcess.h"
#include "foundation/SplitPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace GT {

namespace {

// Links are followed unless `followLinks` is false.
bool StatPath(const std::string& path, struct stat& info, bool followLinks = true) {
    // Bad syntax is reported as a missing entry, without calling stat.
    if (!IsValidPathSyntax(path))
        return false;
    const std::string platformPath = PlatformPath(path);
    // lstat describes a link itself rather than what it points to.
    return (followLinks ? ::stat(platformPath.c_str(), &info) : ::lstat(platformPath.c_str(), &info)) == 0;
}

bool StatRegularFile(const std::string& path, struct stat& info) {
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

// The folder that holds the path ("." for a bare name).
std::string ParentFolder(const std::string& path) {
    // For example, "file.txt" has no parent, so the temporary names become "./.qm-copy-XXXXXX".
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Copies until read returns 0 (end of file), retrying interrupted reads; WriteAllToDescriptor
// deals with short writes.
bool CopyDescriptor(int from, int to) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!WriteAllToDescriptor(to, buffer, static_cast<std::size_t>(got)))
            return false;
    }
}

// Permission bits for a copy: the source's, never writable by group or others.
mode_t CopyMode(mode_t sourceMode) {
    // Also drops setuid, setgid and sticky bits. For example, 0777 becomes 0755 and 0664 becomes
    // 0644.
    return sourceMode & 0755;
}

// An absolute $VARIABLE, else $HOME + fallback.
std::string XdgFolder(const char* variable, const char* fallback) {
    // Only absolute values count. For example, a relative XDG_CONFIG_HOME falls back to
    // $HOME/.config.
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return StripTrailingBackslash(value);
    const std::string home = GetSpecialFolderPath(kSpecialFolderPersonal);
    // Empty when home is unknown, rather than a rooted "/.config".
    return home.empty() ? std::string() : home + fallback;
}

// A FAT volume refuses modes its mount options cannot represent; clear its read-only attribute instead.
bool ClearFatReadOnly(const std::string& path) {
    struct statfs volume {};
    // Only FAT volumes are handled; on other volumes false lets the failed chmod decide the
    // result.
    if (::statfs(path.c_str(), &volume) != 0 || volume.f_type != MSDOS_SUPER_MAGIC)
        return false;
    // O_NOFOLLOW makes a symlink here fail instead of changing what it points to.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    std::uint32_t attributes = 0;
    bool ok = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
    // The attribute is written only when read-only is set; a file that is already writable counts
    // as success.
    if (ok && (attributes & ATTR_RO)) {
        attributes &= ~static_cast<std::uint32_t>(ATTR_RO);
        ok = ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attributes) == 0;
    }
    ::close(fd);
    return ok;
}

// True when every component of outer's canonical path begins inner's, including equal paths. For
// example, /a/b is inside /a, but /ab is not, because whole components are compared.
// weakly_canonical also works for a target that does not exist yet.
bool IsInside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec);
    if (ec)
        return false;
    const fs::path b = fs::weakly_canonical(outer, ec);
    if (ec)
        return false;
    auto [endB, endA] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return endB == b.end();
}

bool CopyOrMove(const std::string& source, const std::string& target, bool move) {
    if (move) {
        // rename moves within one file system in a single step; only EXDEV (another file system)
        // falls back to copy and delete.
        if (::rename(PlatformPath(source).c_str(), PlatformPath(target).c_str()) == 0)
            return true;
        if (errno != EXDEV)
            return false;
    }
    const bool copied = DirectoryExists(source) ? CopyFolder(source, target, false)
                                                : CopyFileOverwriting(source, target, false);
    // The source is deleted only after the copy succeeded.
    return copied && (!move || DeleteFileOrFolder(source));
}

} // namespace

CFileOperation::CFileOperation(std::vector<std::string> sources, std::vector<std::string> targets,
                               std::string progressTitle)
    : m_sources(std::move(sources)), m_targets(std::move(targets)),
      m_progressTitle(std::move(progressTitle)) {}

bool CFileOperation::Run(std::int32_t operationCode) {
    // Only codes from kMove through kRename are accepted.
    if (operationCode < kMove || operationCode > kRename)
        return false;
    const bool pairwise = m_targets.size() == m_sources.size();
    if (operationCode == kRename && !pairwise)
        return false;
    if ((operationCode == kCopy || operationCode == kMove) && !pairwise && m_targets.size() != 1)
        return false;
    if ((operationCode == kCopy || operationCode == kMove) && !pairwise && !DirectoryExists(m_targets[0]))
        return false;
    // A failure stops the loop; earlier items stay done.
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        const std::string source = StripTrailingBackslash(m_sources[i]);
        if (operationCode == kDelete) {
            if (!DeleteFileOrFolder(source))
                return false;
            continue;
        }
        // Copies and moves to one existing folder go into it; otherwise targets pair with sources.
        const bool intoFolder =
            operationCode != kRename && m_targets.size() == 1 && DirectoryExists(m_targets[0]);
        // A single source with a single existing folder as target also goes inside it. For
        // example, /x/a and /y give /y/a rather than replacing /y.
        const std::string target =
            intoFolder ? StripTrailingBackslash(m_targets[0]) + "/" + std::string(LastPathPart(source))
                       : StripTrailingBackslash(m_targets[i]);
        // RenameFile never overwrites, so renaming onto an existing name fails.
        const bool done = operationCode == kRename ? RenameFile(source, target)
                                                   : CopyOrMove(source, target, operationCode == kMove);
        if (!done)
            return false;
    }
    return true;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    // Anything that is not a folder counts, including devices and sockets.
    return StatPath(path, info) && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return StatPath(StripTrailingBackslash(path), info) && S_ISDIR(info.st_mode);
}

bool PathEntryExists(const std::string& path) {
    struct stat info {};
    // lstat, so a dangling link still counts as present.
    return StatPath(path, info, false);
}

bool RegularFileExists(const std::string& path) {
    struct stat info {};
    return StatRegularFile(path, info);
}

bool QueryFileSize(const std::string& path, std::uint64_t& size) {
    if (!IsValidPathSyntax(path))
        return false;
    std::error_code ec;
    // file_size follows links and reports an error for folders.
    const std::uintmax_t bytes = fs::file_size(PlatformPath(path), ec);
    if (ec)
        return false;
    size = bytes;
    return true;
}

bool QueryFileSizeOnDisk(const std::string& path, std::uint64_t& size) {
    struct stat info {};
    if (!StatRegularFile(path, info))
        return false;
    // st_blocks is counted in 512-byte units. For example, a 1-byte file in one 4096-byte block
    // has 8 blocks, giving 4096; a sparse file can come out smaller than its length.
    size = static_cast<std::uint64_t>(info.st_blocks) * 512u;
    return true;
}

std::string ExecutablePath() {
    // Computed once, under thread-safe static initialisation; empty when /proc/self/exe cannot be
    // read.
    static const std::string path = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : exe.string();
    }();
    return path;
}

std::string ExecutableFolder() {
    static const std::string folder = fs::path(ExecutablePath()).parent_path().string();
    return folder;
}

// The module path functions below all return the executable's path or folder.
std::string ModuleFilePath() {
    return ExecutablePath();
}

std::string ModuleFolder() {
    return ExecutableFolder();
}

std::string CurrentModuleFilePath() {
    return ExecutablePath();
}

std::string CurrentModuleFolder() {
    return ExecutableFolder();
}

std::string TemporaryFolder() {
    // TMPDIR is used only when it is absolute and names an existing folder; otherwise /tmp,
    // otherwise the executable's folder.
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && tmp[0] == '/' && DirectoryExists(tmp))
        return StripTrailingBackslash(tmp);
    if (DirectoryExists("/tmp"))
        return "/tmp";
    return ExecutableFolder();
}

std::string GetSpecialFolderPath(std::int32_t folder) {
    switch (folder) {
    case kSpecialFolderPersonal: {
        // HOME wins when it is absolute; otherwise the password database entry for the real user
        // id is used.
        const char* home = std::getenv("HOME");
        if (home && home[0] == '/')
            return StripTrailingBackslash(home);
        const passwd* user = ::getpwuid(::getuid());
        return user && user->pw_dir ? StripTrailingBackslash(user->pw_dir) : std::string();
    }
    case kSpecialFolderDesktop: {
        const std::string home = GetSpecialFolderPath(kSpecialFolderPersonal);
        // Not checked for existence.
        return home.empty() ? home : home + "/Desktop";
    }
    case kSpecialFolderAppData:
        return XdgFolder("XDG_CONFIG_HOME", "/.config");
    case kSpecialFolderLocalAppData:
        return XdgFolder("XDG_DATA_HOME", "/.local/share");
    default:
        return {};
    }
}

std::string UserFolder() {
    const std::string data = GetSpecialFolderPath(kSpecialFolderLocalAppData);
    // Ends with a slash; empty when the local data folder is unknown.
    return data.empty() ? data : data + "/VESK/QM-530 Rhythm Editor/";
}

bool RemoveFile(const std::string& path) {
    // unlink fails on folders.
    return IsValidPathSyntax(path) && ::unlink(PlatformPath(path).c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    if (!IsValidPathSyntax(from) || !IsValidPathSyntax(to))
        return false;
    const std::string source = PlatformPath(from);
    const std::string target = PlatformPath(to);
    // RENAME_NOREPLACE fails with EEXIST when the target exists, so nothing is overwritten.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the file system or kernel lacks the no-replace flag.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without no-replace renames.
    struct stat info {};
    // lstat, so even a dangling link at the target blocks the rename.
    if (::lstat(target.c_str(), &info) == 0)
        return false;
    return ::rename(source.c_str(), target.c_str()) == 0;
}

bool CopyFileOverwriting(const std::string& from, const std::string& to, bool makeWritable) {
    if (!IsValidPathSyntax(from) || !IsValidPathSyntax(to))
        return false;
    const std::string source = PlatformPath(from);
    const std::string target = PlatformPath(to);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info {};
    // fstat on the open descriptor checks the very file that will be read.
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    // Short temporary names: the target's own name may already be near the 255-byte limit.
    std::string temp = ParentFolder(target) + "/.qm-copy-XXXXXX";
    // mkostemp fills in the XXXXXX inside temp and creates the file exclusively, so an existing
    // file is never reused.
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    // Permissions are best effort: FAT cards refuse modes they cannot represent.
    ::fchmod(out, CopyMode(info.st_mode));
    // fsync puts the data on disk before the name points at it.
    bool ok = CopyDescriptor(in, out) && ::fsync(out) == 0;
    ::close(in);
    // close runs even after a failed copy, and a close error fails the copy.
    ok = ::close(out) == 0 && ok;
    // Renaming within one folder replaces the target in one step.
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return !makeWritable || MakeWritableForAll(target);
}

bool CopyFileByStream(const std::string& from, const std::string& to) {
    std::ifstream in(PlatformPath(from), std::ios::binary);
    if (!in)
        return false;
    return ReplaceFileWith(to, [&in](std::ostream& out) {
        char buffer[65536];
        // The last partial read sets fail but gcount is above 0, so that chunk is still written.
        // For example, 100000 bytes are written as 65536 and then 34464.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            if (!out.write(buffer, in.gcount()))
                return false;
        }
        // Reaching the end sets eof and fail on the input; a read error sets bad.
        return in.eof() && !in.bad();
    });
}

bool CopyFolder(const std::string& from, const std::string& to, bool makeWritable) {
    const std::string source = StripTrailingBackslash(from);
    const std::string target = StripTrailingBackslash(to);
    struct stat sourceInfo {};
    if (!StatPath(source, sourceInfo) || !S_ISDIR(sourceInfo.st_mode))
        return false;
    struct stat targetInfo {};
    const bool targetExists = ::lstat(target.c_str(), &targetInfo) == 0;
    // An existing non-folder target is refused.
    if (targetExists && !S_ISDIR(targetInfo.st_mode))
        return false;
    // Copying a folder into itself or a subfolder of itself is refused.
    if (IsInside(target, source))
        return false;

    const std::string stem = ParentFolder(target) + "/.qm";
    std::string temp = stem + "-copy-XXXXXX";
    if (!::mkdtemp(temp.data()))
        return false;
    std::error_code ec;
    // copy_symlinks copies links as links rather than following them.
    fs::copy(source, temp, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        fs::remove_all(temp, ec);
        return false;
    }
    ::chmod(temp.c_str(), CopyMode(sourceInfo.st_mode) | S_IRWXU);

    if (!targetExists) {
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            fs::remove_all(temp, ec);
            return false;
        }
    } else {
        // Renaming a folder onto an empty folder replaces it, so the old target moves aside atomically.
        std::string old = stem + "-old-XXXXXX";
        if (!::mkdtemp(old.data()) || ::rename(target.c_str(), old.c_str()) != 0) {
            ::rmdir(old.c_str());
            fs::remove_all(temp, ec);
            return false;
        }
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            ::rename(old.c_str(), target.c_str());
            fs::remove_all(temp, ec);
            return false;
        }
        fs::remove_all(old, ec);
    }
    return !makeWritable || MakeWritableForAll(target);
}

bool DeleteFileOrFolder(const std::string& path) {
    const std::string target = StripTrailingBackslash(path);
    struct stat info {};
    // lstat, so a link is removed itself and its target is kept.
    if (!IsValidPathSyntax(target) || ::lstat(target.c_str(), &info) != 0)
        return false;
    std::error_code ec;
    fs::remove_all(target, ec);
    return !ec;
}

bool CreateFolderPath(const std::string& path, bool makeWritable) {
    if (!IsValidPathSyntax(path) || path.empty())
        return false;
    const std::string folder = StripTrailingBackslash(path);
    std::string prefix;
    std::size_t position = 0;
    // Visits each prefix ending before a slash, then the whole path. For example, "/a/b" gives "",
    // "/a" and "/a/b"; the empty prefix and "a/" from "a//b" are skipped.
    while (position <= folder.size()) {
        const std::size_t slash = folder.find('/', position);
        const std::size_t end = slash == std::string::npos ? folder.size() : slash;
        prefix = folder.substr(0, end);
        position = end + 1;
        if (prefix.empty() || prefix.back() == '/')
            continue;
        // EEXIST is accepted even for a file; the DirectoryExists check below catches that case.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (!DirectoryExists(folder))
        return false;
    return !makeWritable || MakeWritableForAll(folder);
}

bool ClearReadOnlyRecursively(const std::string& path) {
    const std::string target = StripTrailingBackslash(path);
    struct stat info {};
    if (!IsValidPathSyntax(target) || ::lstat(target.c_str(), &info) != 0)
        return false;
    if (S_ISREG(info.st_mode)) {
        // Already owner-writable counts as success; otherwise owner write is added, with the FAT
        // attribute as the fallback.
        return (info.st_mode & S_IWUSR) || ::chmod(target.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0 ||
               ClearFatReadOnly(target);
    }
    // Links and special files are left alone and count as success.
    if (!S_ISDIR(info.st_mode))
        return true;
    // A folder needs owner read, write and search to be listed and have its entries changed.
    bool ok =
        (info.st_mode & S_IRWXU) == S_IRWXU || ::chmod(target.c_str(), (info.st_mode & 07777) | S_IRWXU) == 0;
    std::error_code ec;
    std::vector<std::string> entries;
    for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path().string());
    // A listing error fails the call before any entry is visited.
    if (ec)
        return false;
    for (const std::string& entry : entries)
        ok = ClearReadOnlyRecursively(entry) && ok;
    return ok;
}

bool MakeWritableForAll(const std::string& path) {
    return ClearReadOnlyRecursively(path);
}

bool WriteAllToDescriptor(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A return of 0 bytes counts as failure so the loop cannot spin.
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAllFromDescriptor(int fd, std::string& text) {
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool ShellOpenFile(const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    // True only means xdg-open was started; its outcome is not awaited.
    return !absolute.empty() && CChildProcess::Launch({"xdg-open", absolute});
}

std::string ResolveShortcut(const std::string& path) {
    if (!IsValidPathSyntax(path))
        return path;
    std::string link;
    struct stat info {};
    // Shortcuts are links named with ".lnk". An existing plain path is returned unchanged;
    // otherwise path + ".lnk" is tried.
    if (IsShortcutPath(path))
        link = PlatformPath(path);
    else if (::lstat(PlatformPath(path).c_str(), &info) == 0)
        return path;
    else
        link = PlatformPath(path) + ".lnk";
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    if (ec)
        return path;
    if (target.is_absolute())
        return target.lexically_normal().string();
    // A relative link target is resolved against the link's folder.
    return (fs::path(link).parent_path() / target).lexically_normal().string();
}

bool CreateShortcut(const std::string& target, const std::string& linkPath) {
    if (!IsValidPathSyntax(target) || !IsValidPathSyntax(linkPath) || target.empty())
        return false;
    const std::string link = PlatformPath(linkPath) + ".lnk";
    // A uniquely named link renamed into place replaces an older link without a gap.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Hidden names in the link's folder, made unique by pid and attempt number; EEXIST moves
        // on to the next attempt, up to 16.
        const std::string temp = ParentFolder(link) + "/." + std::string(LastPathPart(link)) + "." +
                                 std::to_string(::getpid()) + "." + std::to_string(attempt);
        // The link stores the target text without checking that it exists.
        if (::symlink(PlatformPath(target).c_str(), temp.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // rename replaces an older link in one step.
        if (::rename(temp.c_str(), link.c_str()) == 0)
            return true;
        ::unlink(temp.c_str());
        return false;
    }
    return false;
}

bool ListFolderItems(const std::string& folder, std::vector<std::string>& folders,
                     std::vector<std::string>& files) {
    if (!IsValidPathSyntax(folder))
        return false;
    const std::string root = StripTrailingBackslash(folder);
    std::error_code ec;
    fs::directory_iterator it(root, ec);
    if (ec)
        return false;
    std::vector<std::pair<std::string, bool>> items;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Names starting with a dot are skipped, which includes the temporary names made here.
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code typeError;
        // is_directory follows links, and an entry whose type cannot be read is listed as a file.
        items.emplace_back(name, it->is_directory(typeError));
    }
    // Pairs compare the name first, so items come out in bytewise name order.
    std::sort(items.begin(), items.end());
    // Avoids "//" when the root is "/".
    const std::string prefix = root == "/" ? root : root + "/";
    for (const auto& [name, isFolder] : items)
        (isFolder ? folders : files).push_back(prefix + name);
    return true;
}

} // namespace GT
