/*
 * Checks the GT file helpers against real files in a temporary folder. It covers existence and
 * size queries, file and folder copies that replace a target only once the new content is
 * complete, rename and delete, permission changes, symbolic-link shortcuts, sorted folder
 * listings, the batch operation object, and the program and per-user folders. Each test makes its
 * own TempDir, so no test sees another's files. Three local helpers read back permission bits,
 * file text and names left over in a folder. The tests that change the umask or XDG_DATA_HOME put
 * the old value back before their last assertions.
 */
#include "foundation/FileOperation.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Uses lstat, so a symbolic link reports its own mode and not its target's. The 07777 mask keeps
// the permission, setuid, setgid and sticky bits, and a failed lstat yields 0.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Builds the string from the byte range rather than from a C string, so an embedded NUL in the
// file survives the comparison.
std::string Text(const fs::path& path) {
    const auto bytes = qmtest::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Names in the folder that are not in `expected`: leftovers of temporary files.
std::vector<std::string> Leftovers(const fs::path& folder, const std::vector<std::string>& expected) {
    std::vector<std::string> extra;
    // Compares names only, so an expected name passes whatever it holds. Iteration order is
    // unspecified, which is why callers only test the result for emptiness.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            extra.push_back(name);
    }
    return extra;
}

TEST(FileOperationTest, ExistenceTests) {
    qmtest::TempDir dir;
    qmtest::WriteFile(dir / "f.wav", std::string("x"));
    const std::string file = (dir / "f.wav").string();
    // A file counts as a file but not as a folder, and a folder the other way round. A folder name
    // with a trailing slash or backslash still counts as the folder.
    EXPECT_TRUE(GT::FileExists(file));
    EXPECT_FALSE(GT::FileExists(dir.Path().string()));
    EXPECT_FALSE(GT::FileExists((dir / "missing").string()));
    EXPECT_TRUE(GT::DirectoryExists(dir.Path().string()));
    EXPECT_TRUE(GT::DirectoryExists(dir.Path().string() + "/"));
    EXPECT_TRUE(GT::DirectoryExists(dir.Path().string() + "\\"));
    EXPECT_FALSE(GT::DirectoryExists(file));
    // A six-character name holding a NUL must not be reported as existing, even though the system
    // call would see only the part before the NUL.
    EXPECT_FALSE(GT::FileExists(std::string("f\0.wav", 6)));
}

TEST(FileOperationTest, FileSizeIsSixtyFourBit) {
    qmtest::TempDir dir;
    const fs::path big = dir / "big.wav";
    qmtest::WriteFile(big, std::string());
    // Five shifted left by thirty is 5 GiB, which is above 2^32. A size held in 32 bits would come
    // back as 1 GiB (5 GiB mod 4 GiB).
    const std::uint64_t fiveGiB = 5ull << 30;
    std::error_code ec;
    fs::resize_file(big, fiveGiB, ec); // sparse: takes no space
    // Some file systems cannot extend a file without writing it; the test is skipped there instead
    // of failing.
    if (ec)
        GTEST_SKIP() << "cannot make a sparse file here: " << ec.message();
    std::uint64_t size = 0;
    ASSERT_TRUE(GT::QueryFileSize(big.string(), size));
    EXPECT_EQ(size, fiveGiB);

    std::uint64_t onDisk = 1;
    ASSERT_TRUE(GT::QueryFileSizeOnDisk(big.string(), onDisk));
    // The on-disk size counts allocated blocks, so the unwritten hole keeps it far below the 5 GiB
    // logical size.
    EXPECT_LT(onDisk, fiveGiB);

    // 42 is a marker: a failed query for a missing path, or for a folder, must leave the output
    // variable as it was.
    std::uint64_t untouched = 42;
    EXPECT_FALSE(GT::QueryFileSize((dir / "none").string(), untouched));
    EXPECT_FALSE(GT::QueryFileSize(dir.Path().string(), untouched));
    EXPECT_EQ(untouched, 42u);
}

TEST(FileOperationTest, CopyReplacesTargetAtomicallyAndNeverGrantsWorldWrite) {
    qmtest::TempDir dir;
    const fs::path source = dir / "tone.tmp";
    const fs::path target = dir / "SOUND001.QM0";
    qmtest::WriteFile(source, std::string("new tone"));
    qmtest::WriteFile(target, std::string("old tone, longer"));
    ::chmod(source.c_str(), 0666);
    ::chmod(target.c_str(), 0444);

    // The source is world-writable (0666) and the target read-only (0444). The copy must therefore
    // get past the read-only target without carrying the source's group and other write bits
    // across.
    ASSERT_TRUE(GT::CopyFileOverwriting(source.string(), target.string(), true));
    EXPECT_EQ(Text(target), "new tone");
    // 0022 masks group-write and other-write, and both must be clear on the copy, while the owner
    // keeps write.
    EXPECT_EQ(ModeOf(target) & 0022, 0u) << "group or others may write the copy";
    EXPECT_NE(ModeOf(target) & S_IWUSR, 0u);
    // Only the two known names may remain, so any temporary file used to swap the copy in has been
    // renamed or removed.
    EXPECT_TRUE(Leftovers(dir.Path(), {"tone.tmp", "SOUND001.QM0"}).empty());

    // A failed copy leaves the old target as it was.
    EXPECT_FALSE(GT::CopyFileOverwriting((dir / "missing").string(), target.string(), false));
    // A folder as the source fails just as a missing one does. Neither failure may change the
    // target's text or leave a temporary beside it.
    EXPECT_FALSE(GT::CopyFileOverwriting(dir.Path().string(), target.string(), false));
    EXPECT_EQ(Text(target), "new tone");
    EXPECT_TRUE(Leftovers(dir.Path(), {"tone.tmp", "SOUND001.QM0"}).empty());
}

TEST(FileOperationTest, CopyByStream) {
    qmtest::TempDir dir;
    // Each byte is i*7 truncated to char. Because 7 is odd, every byte value turns up, NUL
    // included, which catches copies that stop at a NUL or mishandle signed chars.
    std::string content(200000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    qmtest::WriteFile(dir / "a", content);
    qmtest::WriteFile(dir / "empty", std::string());
    EXPECT_TRUE(GT::CopyFileByStream((dir / "a").string(), (dir / "b").string()));
    EXPECT_EQ(Text(dir / "b"), content);
    // An empty source gives an empty target, not a failure.
    EXPECT_TRUE(GT::CopyFileByStream((dir / "empty").string(), (dir / "c").string()));
    EXPECT_EQ(fs::file_size(dir / "c"), 0u);
    EXPECT_FALSE(GT::CopyFileByStream((dir / "none").string(), (dir / "d").string()));

    // A source that opens but cannot be read (a folder) leaves the old target as it was.
    qmtest::WriteFile(dir / "kept", std::string("old"));
    fs::create_directory(dir / "folder");
    // On Linux a folder opens for reading but every read fails. The copy must fail after the open
    // and leave the existing target's text unchanged.
    EXPECT_FALSE(GT::CopyFileByStream((dir / "folder").string(), (dir / "kept").string()));
    EXPECT_EQ(Text(dir / "kept"), "old");
    EXPECT_TRUE(Leftovers(dir.Path(), {"a", "b", "c", "empty", "kept", "folder"}).empty());
}

TEST(FileOperationTest, CopyFolderSwapsInTheCopyAndKeepsTheOldOneOnFailure) {
    qmtest::TempDir dir;
    fs::create_directories(dir / "src/sub");
    qmtest::WriteFile(dir / "src/a.txt", std::string("A"));
    qmtest::WriteFile(dir / "src/sub/b.txt", std::string("B"));
    fs::create_directories(dir / "dst");
    qmtest::WriteFile(dir / "dst/old.txt", std::string("old"));

    // The trailing backslash is accepted as a separator. Afterwards dst holds exactly the source
    // tree and old.txt is gone, so the folder is replaced rather than merged.
    ASSERT_TRUE(GT::CopyFolder((dir / "src").string() + "\\", (dir / "dst").string(), false));
    EXPECT_EQ(Text(dir / "dst/a.txt"), "A");
    EXPECT_EQ(Text(dir / "dst/sub/b.txt"), "B");
    EXPECT_FALSE(fs::exists(dir / "dst/old.txt"));
    EXPECT_TRUE(Leftovers(dir.Path(), {"src", "dst"}).empty());

    // A source that cannot be copied whole (a pipe in it) must not cost the old target.
    ASSERT_EQ(::mkfifo((dir / "src/pipe").c_str(), 0600), 0);
    // A FIFO cannot be copied as a file, so the whole copy fails. dst keeps its earlier content
    // and no half-built folder is left in dir.
    EXPECT_FALSE(GT::CopyFolder((dir / "src").string(), (dir / "dst").string(), false));
    EXPECT_EQ(Text(dir / "dst/a.txt"), "A");
    EXPECT_TRUE(Leftovers(dir.Path(), {"src", "dst"}).empty());

    // Copying a folder into its own subtree is refused, as is copying from a missing folder. A
    // target that does not exist yet is simply created.
    EXPECT_FALSE(GT::CopyFolder((dir / "src").string(), (dir / "src/sub/inner").string(), false));
    EXPECT_FALSE(GT::CopyFolder((dir / "none").string(), (dir / "dst").string(), false));
    ASSERT_TRUE(GT::CopyFolder((dir / "dst").string(), (dir / "fresh").string(), false));
    EXPECT_EQ(Text(dir / "fresh/sub/b.txt"), "B");
}

TEST(FileOperationTest, CopiesToNamesOfTheFullLength) {
    qmtest::TempDir dir;
    // 255 is the common limit for a single Linux file name, so a temporary name made by
    // lengthening the target's would not fit. The repeated calls check both creating and replacing
    // such a name, for a file and for a folder.
    const std::string name(255, 'n');
    qmtest::WriteFile(dir / "a", std::string("A"));
    ASSERT_TRUE(GT::CopyFileOverwriting((dir / "a").string(), (dir / name).string(), false));
    ASSERT_TRUE(GT::CopyFileOverwriting((dir / "a").string(), (dir / name).string(), false));
    EXPECT_EQ(Text(dir / name), "A");
    fs::create_directories(dir / "src");
    qmtest::WriteFile(dir / "src/b", std::string("B"));
    const std::string folder(255, 'f');
    ASSERT_TRUE(GT::CopyFolder((dir / "src").string(), (dir / folder).string(), false)); // new
    ASSERT_TRUE(GT::CopyFolder((dir / "src").string(), (dir / folder).string(), false)); // replaced
    EXPECT_EQ(Text(dir / folder / "b"), "B");
    EXPECT_TRUE(Leftovers(dir.Path(), {"a", name, "src", folder}).empty());
}

TEST(FileOperationTest, DeleteRenameAndRemove) {
    qmtest::TempDir dir;
    fs::create_directories(dir / "f/g");
    qmtest::WriteFile(dir / "f/g/x", std::string("x"));
    qmtest::WriteFile(dir / "a", std::string("a"));
    qmtest::WriteFile(dir / "b", std::string("b"));

    // Unlike POSIX rename, which replaces an existing target, RenameFile must refuse one and leave
    // it untouched.
    EXPECT_FALSE(GT::RenameFile((dir / "a").string(), (dir / "b").string())) << "rename replaced a file";
    EXPECT_EQ(Text(dir / "b"), "b");
    EXPECT_TRUE(GT::RenameFile((dir / "a").string(), (dir / "c").string()));
    EXPECT_EQ(Text(dir / "c"), "a");

    // RemoveFile refuses a folder, succeeds once on a file, then fails on the path that is now
    // missing.
    EXPECT_FALSE(GT::RemoveFile((dir / "f").string()));
    EXPECT_TRUE(GT::RemoveFile((dir / "c").string()));
    EXPECT_FALSE(GT::RemoveFile((dir / "c").string()));

    // DeleteFileOrFolder removes a non-empty tree even when given a trailing slash, and reports
    // failure when nothing is there.
    EXPECT_TRUE(GT::DeleteFileOrFolder((dir / "f").string() + "/"));
    EXPECT_FALSE(fs::exists(dir / "f"));
    EXPECT_FALSE(GT::DeleteFileOrFolder((dir / "f").string()));
}

TEST(FileOperationTest, FoldersAreCreatedOwnerOnlyAndMadeWritableForTheOwnerOnly) {
    qmtest::TempDir dir;
    // The umask is cleared so that the 0700 modes checked below come from the mode the folders
    // were created with, not from masking. It is restored before the ASSERT, so an early return
    // cannot leave it cleared.
    const mode_t oldMask = ::umask(0);
    const std::string deep = (dir / "VESK/QM-530 Rhythm Editor").string() + "/";
    const bool created = GT::CreateFolderPath(deep, true);
    ::umask(oldMask);
    ASSERT_TRUE(created);
    EXPECT_EQ(ModeOf(dir / "VESK"), 0700u);
    EXPECT_EQ(ModeOf(dir / "VESK/QM-530 Rhythm Editor"), 0700u);
    // An existing path counts as success, but a path that runs through a regular file cannot be
    // created.
    EXPECT_TRUE(GT::CreateFolderPath(deep, false)) << "an existing folder is fine";
    qmtest::WriteFile(dir / "file", std::string());
    EXPECT_FALSE(GT::CreateFolderPath((dir / "file/sub").string(), false));

    // Read-only files below a folder become writable by their owner, and by nobody else.
    fs::create_directories(dir / "song/sub");
    qmtest::WriteFile(dir / "song/PATTERN.QM0", std::string());
    qmtest::WriteFile(dir / "song/sub/SOUND000.QM0", std::string());
    qmtest::WriteFile(dir / "outside", std::string());
    ::chmod((dir / "song/PATTERN.QM0").c_str(), 0444);
    ::chmod((dir / "song/sub/SOUND000.QM0").c_str(), 0400);
    ::chmod((dir / "outside").c_str(), 0444);
    // The link inside the tree points at a read-only file outside it, and the walk must not follow
    // it there.
    fs::create_symlink(dir / "outside", dir / "song/link");
    ::chmod((dir / "song/sub").c_str(), 0555);

    // Only owner-write is added: 0444 becomes 0644, 0400 becomes 0600 and the 0555 folder becomes
    // 0755. Group and other bits stay as they were and gain no write.
    EXPECT_TRUE(GT::MakeWritableForAll((dir / "song").string()));
    EXPECT_EQ(ModeOf(dir / "song/PATTERN.QM0"), 0644u);
    EXPECT_EQ(ModeOf(dir / "song/sub/SOUND000.QM0"), 0600u);
    EXPECT_EQ(ModeOf(dir / "song/sub"), 0755u);
    EXPECT_EQ(ModeOf(dir / "outside"), 0444u) << "a link was followed out of the folder";
    EXPECT_FALSE(GT::MakeWritableForAll((dir / "none").string()));
}

TEST(FileOperationTest, ShortcutsAreSymbolicLinks) {
    qmtest::TempDir dir;
    qmtest::WriteFile(dir / "kick.wav", std::string("x"));
    const std::string target = (dir / "kick.wav").string();
    // The shortcut is requested at a name without an extension, and the link appears with .lnk
    // appended.
    ASSERT_TRUE(GT::CreateShortcut(target, (dir / "kick").string()));
    EXPECT_TRUE(fs::is_symlink(dir / "kick.lnk"));
    EXPECT_EQ(GT::ResolveShortcut((dir / "kick.lnk").string()), target);
    // A missing path falls back to its .lnk companion. A plain file resolves to itself, and so
    // does a path that has neither.
    EXPECT_EQ(GT::ResolveShortcut((dir / "kick").string()), target) << "the .lnk companion of a missing path";
    EXPECT_EQ(GT::ResolveShortcut(target), target);
    EXPECT_EQ(GT::ResolveShortcut((dir / "none").string()), (dir / "none").string());

    // A second shortcut of the same name replaces the first; relative targets resolve from the link.
    ASSERT_TRUE(GT::CreateShortcut("kick.wav", (dir / "kick").string()));
    EXPECT_EQ(GT::ResolveShortcut((dir / "kick.lnk").string()), target);
}

TEST(FileOperationTest, ListsVisibleItemsByName) {
    qmtest::TempDir dir;
    fs::create_directories(dir / "SONG0002.QM0");
    fs::create_directories(dir / "SONG0001.QM0");
    fs::create_directories(dir / ".hidden");
    qmtest::WriteFile(dir / "DISKINF2.QM0", std::string());
    qmtest::WriteFile(dir / ".dot", std::string());
    std::vector<std::string> folders, files;
    // Entries whose names start with a dot are skipped. Each list is sorted by name even though
    // the folders were made out of order, and the trailing slash on the given folder does not
    // double up in the returned paths.
    ASSERT_TRUE(GT::ListFolderItems(dir.Path().string() + "/", folders, files));
    const std::string root = dir.Path().string();
    EXPECT_EQ(folders, (std::vector<std::string>{root + "/SONG0001.QM0", root + "/SONG0002.QM0"}));
    EXPECT_EQ(files, (std::vector<std::string>{root + "/DISKINF2.QM0"}));
    EXPECT_FALSE(GT::ListFolderItems((dir / "none").string(), folders, files));
}

TEST(FileOperationTest, FileOperationBatch) {
    qmtest::TempDir dir;
    qmtest::WriteFile(dir / "a", std::string("a"));
    qmtest::WriteFile(dir / "b", std::string("b"));
    fs::create_directories(dir / "to");
    // Copy places each source inside the one target folder under its own name.
    EXPECT_TRUE(GT::CFileOperation({(dir / "a").string(), (dir / "b").string()}, {(dir / "to").string()})
                    .Run(GT::CFileOperation::kCopy));
    EXPECT_EQ(Text(dir / "to/a"), "a");
    EXPECT_EQ(Text(dir / "to/b"), "b");
    // Rename takes the target as the new full name, whereas Move below takes it as the folder to
    // move into and removes the source.
    EXPECT_TRUE(
        GT::CFileOperation({(dir / "a").string()}, {(dir / "z").string()}).Run(GT::CFileOperation::kRename));
    EXPECT_EQ(Text(dir / "z"), "a");
    EXPECT_TRUE(
        GT::CFileOperation({(dir / "z").string()}, {(dir / "to").string()}).Run(GT::CFileOperation::kMove));
    EXPECT_EQ(Text(dir / "to/z"), "a");
    EXPECT_FALSE(fs::exists(dir / "z"));
    // Delete needs no targets and removes a non-empty folder.
    EXPECT_TRUE(GT::CFileOperation({(dir / "to").string()}, {}).Run(GT::CFileOperation::kDelete));
    EXPECT_FALSE(fs::exists(dir / "to"));
    EXPECT_FALSE(GT::CFileOperation({(dir / "b").string()}, {}).Run(9));
}

TEST(FileOperationTest, ProgramAndSpecialFolders) {
    // /proc/self/exe is the Linux link to the running program, so it serves as the reference path.
    EXPECT_EQ(GT::ExecutablePath(), fs::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(GT::ExecutableFolder() + "/" + fs::path(GT::ExecutablePath()).filename().string(),
              GT::ExecutablePath());
    EXPECT_EQ(GT::ModuleFolder(), GT::ExecutableFolder());
    EXPECT_TRUE(GT::DirectoryExists(GT::TemporaryFolder()));
    // The temporary folder comes back without a trailing slash, while UserFolder below ends in
    // one.
    EXPECT_NE(GT::TemporaryFolder().back(), '/');

    // XDG_DATA_HOME is saved here and restored below, so later tests see the environment as it
    // was.
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string saved = oldData ? oldData : "";
    ::setenv("XDG_DATA_HOME", "/data/home/", 1);
    // The trailing slash in the variable is trimmed from the result. UserFolder appends fixed
    // vendor and program folders to it and ends with a slash.
    EXPECT_EQ(GT::GetSpecialFolderPath(GT::kSpecialFolderLocalAppData), "/data/home");
    EXPECT_EQ(GT::UserFolder(), "/data/home/VESK/QM-530 Rhythm Editor/");
    ::setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored
    // A relative value is ignored, and the default .local/share under the personal folder is used
    // instead.
    EXPECT_EQ(GT::GetSpecialFolderPath(GT::kSpecialFolderLocalAppData),
              GT::GetSpecialFolderPath(GT::kSpecialFolderPersonal) + "/.local/share");
    if (oldData)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // An unknown folder id yields an empty string.
    EXPECT_EQ(GT::GetSpecialFolderPath(12345), "");
}

} // namespace
