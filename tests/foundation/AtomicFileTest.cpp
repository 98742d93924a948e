/*
 * Tests for GT::ReplaceFileContents and GT::ReplaceFileWith, which put new contents in place of a
 * file's old ones and leave the old file untouched when anything fails. Each test works inside its
 * own TempDir, and most end by counting the folder's entries to prove that no temporary file is
 * left next to the target. The cases cover kept permissions, the umask for new files, file systems
 * that refuse fchmod (imitated by a seccomp filter in a forked child), names at the 255-byte
 * limit, and failing callbacks or unusable paths.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/AtomicFile.h"
#include "support/TempDir.h"

namespace {

using qmtest::TempDir;

// Counts the direct entries of one folder without recursing; directory_iterator never yields "."
// or "..", so an empty folder gives 0.
std::size_t EntryCount(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

TEST(AtomicFile, ReplacesContentsAndKeepsPermissions) {
    TempDir dir;
    const auto path = dir / "file.txt";
    ASSERT_TRUE(GT::ReplaceFileContents(path.string(), "first"));
    EXPECT_EQ(qmtest::ReadFile(path), (std::vector<unsigned char>{'f', 'i', 'r', 's', 't'}));
    // Sets a mode the writer would not pick by itself, so the next replace must carry it over from
    // the old file.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(GT::ReplaceFileWith(path.string(),
                                    [](std::ostream& out) { return static_cast<bool>(out << "2nd"); }));
    EXPECT_EQ(qmtest::ReadFile(path), (std::vector<unsigned char>{'2', 'n', 'd'}));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Masking with 07777 drops the file-type bits, leaving the permission, setuid, setgid and
    // sticky bits to compare.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // One entry means the replacement left no temporary file behind.
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFile, NewFilesFollowTheUmaskWithoutChangingIt) {
    TempDir dir;
    const mode_t saved = ::umask(027);
    const bool written = GT::ReplaceFileContents((dir / "new.txt").string(), "x");
    const mode_t during = ::umask(saved);
    ASSERT_TRUE(written);
    EXPECT_EQ(during, 027u);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "new.txt").c_str(), &info), 0);
    // 0640 is 0666 with the 027 mask's bits cleared, which is the mode a new file gets under that
    // umask.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Runs `body` in a child process in which every fchmod fails with EPERM, as it does on a FAT card
// whose mount options cannot represent the mode: 0 when the body answered true, 1 when it answered
// false, 2 when the refusal cannot be set up here.
int RunWhereChmodIsRefused(const std::function<bool()>& body) {
    // The child installs the filter and runs the body; the parent only waits, so the filter never
    // reaches the test process.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Classic BPF: load the syscall number from seccomp_data, return EPERM when it equals
        // __NR_fchmod, and allow every other call.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        // PR_SET_NO_NEW_PRIVS must be set first, or an unprivileged process may not install a
        // seccomp filter.
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a failed wait or a child that ended by signal all count as 1, a failure and
    // not a skip.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return 1;
    return WEXITSTATUS(status);
}

TEST(AtomicFile, FileSystemsThatRefuseTheModeStillTakeTheContents) {
    TempDir dir;
    const auto existing = dir / "old.txt";
    qmtest::WriteFile(existing, std::string("old"));
    const int result = RunWhereChmodIsRefused([&] {
        // The direct fchmod call confirms the refusal is in force before the saves run; without it
        // the test could pass on a system where fchmod still works.
        return ::fchmod(::open(existing.c_str(), O_RDONLY), 0600) != 0 &&
               GT::ReplaceFileContents(existing.string(), "new") &&
               GT::ReplaceFileContents((dir / "made.txt").string(), "made");
    });
    if (result == 2)
        GTEST_SKIP() << "no seccomp filter here";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(qmtest::ReadFile(existing), (std::vector<unsigned char>{'n', 'e', 'w'}));
    EXPECT_EQ(qmtest::ReadFile(dir / "made.txt"), (std::vector<unsigned char>{'m', 'a', 'd', 'e'}));
    // Two entries, old.txt and made.txt, so neither save left a temporary file behind.
    EXPECT_EQ(EntryCount(dir.Path()), 2u);
}

TEST(AtomicFile, NamesUpToTheFileSystemLimitSave) {
    TempDir dir;
    // 255 bytes is the usual NAME_MAX on Linux file systems; each name is saved twice so that the
    // second save replaces an existing file of that length.
    for (const std::size_t length : {std::size_t{240}, std::size_t{248}, std::size_t{255}}) {
        const auto path = dir / std::string(length, 'n');
        EXPECT_TRUE(GT::ReplaceFileContents(path.string(), "new")) << length;
        EXPECT_TRUE(GT::ReplaceFileContents(path.string(), "again")) << length;
        EXPECT_EQ(qmtest::ReadFile(path), (std::vector<unsigned char>{'a', 'g', 'a', 'i', 'n'})) << length;
        std::filesystem::remove(path);
    }
    // Each file is removed after its round, so zero entries shows that no temporary file was left.
    EXPECT_EQ(EntryCount(dir.Path()), 0u);
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary) {
    TempDir dir;
    const auto path = dir / "file.txt";
    qmtest::WriteFile(path, std::string("old"));
    const std::vector<unsigned char> old{'o', 'l', 'd'};

    // The callback wrote some bytes and then reported failure; the partial output must not reach
    // the file.
    EXPECT_FALSE(GT::ReplaceFileWith(path.string(), [](std::ostream& out) {
        out << "half";
        return false;
    }));
    EXPECT_FALSE(GT::ReplaceFileWith(path.string(), [](std::ostream& out) {
        // The callback reports success but the stream is broken, so the writer must also check the
        // stream state.
        out.setstate(std::ios::badbit);
        return true;
    }));
    // A missing parent folder, a directory as the target and an empty path must each fail without
    // touching file.txt.
    EXPECT_FALSE(GT::ReplaceFileContents((dir / "missing/file.txt").string(), "x"));
    EXPECT_FALSE(GT::ReplaceFileContents(dir.Path().string(), "x"));
    EXPECT_FALSE(GT::ReplaceFileContents("", "x"));
    EXPECT_EQ(qmtest::ReadFile(path), old);
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

} // namespace
