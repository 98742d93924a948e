#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "foundation/AtomicFile.h"
#include "support/TempDir.h"

namespace {

using qmtest::TempDir;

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
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(GT::ReplaceFileWith(path.string(),
                                    [](std::ostream& out) { return static_cast<bool>(out << "2nd"); }));
    EXPECT_EQ(qmtest::ReadFile(path), (std::vector<unsigned char>{'2', 'n', 'd'}));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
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
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary) {
    TempDir dir;
    const auto path = dir / "file.txt";
    qmtest::WriteFile(path, std::string("old"));
    const std::vector<unsigned char> old{'o', 'l', 'd'};

    EXPECT_FALSE(GT::ReplaceFileWith(path.string(), [](std::ostream& out) {
        out << "half";
        return false;
    }));
    EXPECT_FALSE(GT::ReplaceFileWith(path.string(), [](std::ostream& out) {
        out.setstate(std::ios::badbit);
        return true;
    }));
    EXPECT_FALSE(GT::ReplaceFileContents((dir / "missing/file.txt").string(), "x"));
    EXPECT_FALSE(GT::ReplaceFileContents(dir.Path().string(), "x"));
    EXPECT_FALSE(GT::ReplaceFileContents("", "x"));
    EXPECT_EQ(qmtest::ReadFile(path), old);
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

} // namespace
