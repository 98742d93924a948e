#pragma once
// Files and folders: tests and sizes, the program's and the user's folders, copying, deleting and
// renaming without losing the old data on failure, owner-only write permission, shortcuts (symbolic
// links) and folder listing. Paths may use either separator; every function reports failure by its
// result and shows nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GT {

// A batch of copies, moves, renames or deletes over lists of paths.
class CFileOperation {
public:
    static constexpr std::int32_t kMove = 1;
    static constexpr std::int32_t kCopy = 2;
    static constexpr std::int32_t kDelete = 3;
    static constexpr std::int32_t kRename = 4;

    CFileOperation(std::vector<std::string> sources, std::vector<std::string> targets,
                   std::string progressTitle = {});
    virtual ~CFileOperation() = default;

    // Copy and move put every source into the target when there is one target and it is an
    // existing folder, else they take one target per source; rename takes one target per source;
    // delete ignores the targets. Stops at the first failure;
    // true when every item was done.
    bool Run(std::int32_t operationCode);

    const std::vector<std::string>& Sources() const { return m_sources; }
    const std::vector<std::string>& Targets() const { return m_targets; }
    const std::string& ProgressTitle() const { return m_progressTitle; }

private:
    std::vector<std::string> m_sources;
    std::vector<std::string> m_targets;
    std::string m_progressTitle;
};

// Tests and queries.
bool FileExists(const std::string& path);      // exists and is not a folder
bool DirectoryExists(const std::string& path); // exists and is a folder
bool PathEntryExists(const std::string& path);   // something is there, whatever it is; links not followed
bool RegularFileExists(const std::string& path); // a regular file, after following links
// The file's size in bytes (64-bit).
bool QueryFileSize(const std::string& path, std::uint64_t& size);
// The space the file takes on its volume, in bytes.
bool QueryFileSizeOnDisk(const std::string& path, std::uint64_t& size);

// The program file and its folder ('/' separators, no trailing '/'); computed once.
std::string ExecutablePath();
std::string ExecutableFolder();
// One program file here: the same as ExecutablePath and ExecutableFolder.
std::string ModuleFilePath();
std::string ModuleFolder();
std::string CurrentModuleFilePath();
std::string CurrentModuleFolder();
// $TMPDIR, else /tmp, when it is a folder; else the executable's folder. No trailing '/'.
std::string TemporaryFolder();

// Special folders (no trailing '/'); an empty text for an unknown one.
constexpr std::int32_t kSpecialFolderPersonal = 0x05;     // the home folder
constexpr std::int32_t kSpecialFolderDesktop = 0x10;      // $HOME/Desktop
constexpr std::int32_t kSpecialFolderAppData = 0x1A;      // $XDG_CONFIG_HOME or $HOME/.config
constexpr std::int32_t kSpecialFolderLocalAppData = 0x1C; // $XDG_DATA_HOME or $HOME/.local/share
std::string GetSpecialFolderPath(std::int32_t folder);
// The editor's per-user folder, ending in '/': $XDG_DATA_HOME/VESK/QM-530 Rhythm Editor/.
std::string UserFolder();

// Changes.
bool RemoveFile(const std::string& path);
// Fails when the target exists.
bool RenameFile(const std::string& from, const std::string& to);
// Copies into a temporary file beside the target and renames it over the target, so a failed copy
// leaves the old target intact; with makeWritable, MakeWritableForAll on the copy.
bool CopyFileOverwriting(const std::string& from, const std::string& to, bool makeWritable);
// Byte copy through streams into a temporary file that replaces the target only when the whole
// source was read and written; true when both streams are good at the end.
bool CopyFileByStream(const std::string& from, const std::string& to);
// Copies the folder into a temporary sibling of the target, then swaps it in place of the target;
// a failure leaves the old target as it was.
bool CopyFolder(const std::string& from, const std::string& to, bool makeWritable);
// Removes a file or a whole folder; false when nothing was there or it could not be removed.
bool DeleteFileOrFolder(const std::string& path);
// Creates every missing folder of the path, owner-only (0700 before the umask).
bool CreateFolderPath(const std::string& path, bool makeWritable);
// Adds owner write permission to the path and, for a folder, everything below it (symbolic links
// are not followed). Never grants anything to group or others.
bool ClearReadOnlyRecursively(const std::string& path);
// ClearReadOnlyRecursively: "writable" means writable by the owner only.
bool MakeWritableForAll(const std::string& path);

// Opens the file with the desktop's default application (xdg-open).
bool ShellOpenFile(const std::string& path);
// A ".lnk" path, or a missing path whose ".lnk" companion exists, gives the target of that
// symbolic link; anything else gives the input.
std::string ResolveShortcut(const std::string& path);
// A symbolic link linkPath + ".lnk" to target.
bool CreateShortcut(const std::string& target, const std::string& linkPath);
// The folder's visible entries (not beginning with '.') by name, as full paths with '/'
// separators; false only when the folder cannot be read.
bool ListFolderItems(const std::string& folder, std::vector<std::string>& folders,
                     std::vector<std::string>& files);

// Descriptors. Writes all `size` bytes, going on after interrupted and partial writes; false on an
// error or a write that makes no progress.
bool WriteAllToDescriptor(int fd, const char* data, std::size_t size);
// Appends everything from the descriptor's position to its end; false on a read error (what came
// before it stays appended).
bool ReadAllFromDescriptor(int fd, std::string& text);

} // namespace GT
