// Files from outside opened for reading: only a regular file within the limit opens, nothing else is
// opened or waited on, and the stream reads and seeks as the bytes on disk say.
#include "foundation/InputFile.h"

#include "support/PipeWatch.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using GT::CInputFile;
using EState = CInputFile::EState;

TEST(InputFile, OnlyARegularFileWithinTheLimitOpens) {
    qmtest::TempDir dir;
    qmtest::WriteFile(dir / "ten", std::string("0123456789"));
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_symlink("ten", dir / "link");
    fs::create_symlink("nowhere", dir / "dangling");
    fs::create_symlink("self", dir / "self");
    const struct {
        fs::path path;
        std::uint64_t limit;
        EState state;
    } cases[] = {
        {dir / "ten", 10, EState::kOpen},
        {dir / "ten", 9, EState::kRefused},
        {dir / "link", 10, EState::kOpen},
        {dir / "folder", 1 << 20, EState::kRefused},
        {dir / "pipe", 1 << 20, EState::kRefused},
        {"/dev/zero", 1 << 20, EState::kRefused},
        {dir / "dangling", 1 << 20, EState::kRefused},
        {dir / "self", 1 << 20, EState::kRefused},
        {dir / "missing", 1 << 20, EState::kMissing},
        {"", 1 << 20, EState::kMissing},
    };
    for (const auto& c : cases) {
        CInputFile file(c.path.string(), c.limit);
        EXPECT_EQ(file.State(), c.state) << c.path << " within " << c.limit;
        std::string bytes = "kept";
        EXPECT_EQ(file.ReadAll(bytes), c.state == EState::kOpen) << c.path;
        EXPECT_EQ(bytes, c.state == EState::kOpen ? "0123456789" : "kept") << c.path;
        // Its first bytes, or all of it when it is shorter.
        for (const std::uint64_t count : {4, 11}) {
            std::string first = "kept";
            EXPECT_EQ(file.ReadFirst(count, first), c.state == EState::kOpen) << c.path;
            EXPECT_EQ(first, c.state != EState::kOpen ? "kept"
                             : count == 4             ? "0123"
                                                      : "0123456789")
                << c.path;
        }
        EXPECT_EQ(file.Stream().good(), c.state == EState::kOpen) << c.path;
    }
}

// A file cut between the open and the read: a read that cannot have every byte it asks for fails and
// leaves the caller's bytes alone; one within what is left still reads.
TEST(InputFile, AFileCutAfterItsOpenFailsAReadPastItsNewEnd) {
    qmtest::TempDir dir;
    const fs::path path = dir / "ten";
    qmtest::WriteFile(path, std::string("0123456789"));
    CInputFile file(path.string(), 10);
    ASSERT_TRUE(file.IsOpen());
    fs::resize_file(path, 4);

    std::string bytes = "kept";
    EXPECT_FALSE(file.ReadAll(bytes));
    EXPECT_EQ(bytes, "kept");
    for (const std::uint64_t count : {5, 11}) {
        std::string first = "kept";
        EXPECT_FALSE(file.ReadFirst(count, first)) << count;
        EXPECT_EQ(first, "kept") << count;
    }
    std::string first;
    EXPECT_TRUE(file.ReadFirst(3, first));
    EXPECT_EQ(first, "012");
}

// A plain file and a named pipe take turns at one path while it is opened again and again, so that
// the path turns into the pipe between the opener's check and its open. No open may wait for a
// writer: once the race should be over, a watch stands in for one, and says it had to.
TEST(InputFile, APathThatTurnsIntoAPipeNeverHoldsTheOpenerUp) {
    qmtest::TempDir dir;
    qmtest::WriteFile(dir / "plain", std::string("0123456789"));
    const fs::path pipe = dir / "pipe", path = dir / "turning";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_EQ(::link((dir / "plain").c_str(), path.c_str()), 0);
    std::atomic<bool> racing{true};
    // The same two entries go to the path in turn, each by a link renamed over it.
    std::thread swapper([&] {
        const fs::path next = dir / "next";
        for (bool toPipe = true; racing; toPipe = !toPipe)
            if (::link((toPipe ? pipe : dir / "plain").c_str(), next.c_str()) == 0)
                std::rename(next.c_str(), path.c_str());
    });
    int opened = 0, refused = 0;
    bool released = false;
    {
        qmtest::PipeWatch watch({pipe}, std::chrono::seconds(10));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            CInputFile file(path.string(), 10);
            std::string bytes;
            if (file.ReadAll(bytes)) {
                EXPECT_EQ(bytes, "0123456789");
                ++opened;
            } else {
                EXPECT_EQ(file.State(), EState::kRefused);
                ++refused;
            }
        }
        released = watch.Released();
    }
    racing = false;
    swapper.join();
    EXPECT_FALSE(released) << "an open waited on the pipe for a writer";
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

TEST(InputFile, TheStreamReadsAndSeeksAcrossItsBlocks) {
    qmtest::TempDir dir;
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    qmtest::WriteFile(dir / "data", bytes);
    CInputFile file((dir / "data").string(), bytes.size());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), bytes.size());
    std::istream& in = file.Stream();

    // A short read, a read bigger than a block, single characters, then seeks every way.
    std::string got(10, '\0');
    ASSERT_TRUE(in.read(got.data(), 10));
    EXPECT_EQ(got, bytes.substr(0, 10));
    got.assign(150000, '\0');
    ASSERT_TRUE(in.read(got.data(), 150000));
    EXPECT_EQ(got, bytes.substr(10, 150000));
    EXPECT_EQ(in.get(), static_cast<unsigned char>(bytes[150010]));
    EXPECT_EQ(in.tellg(), std::streampos(150011));
    in.seekg(-11, std::ios::cur);
    EXPECT_EQ(in.get(), static_cast<unsigned char>(bytes[150000]));
    in.seekg(-3, std::ios::end);
    got.assign(3, '\0');
    ASSERT_TRUE(in.read(got.data(), 3));
    EXPECT_EQ(got, bytes.substr(bytes.size() - 3));
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    in.clear();
    in.seekg(70000);
    got.assign(65536, '\0');
    ASSERT_TRUE(in.read(got.data(), 65536));
    EXPECT_EQ(got, bytes.substr(70000, 65536));
    got.assign(bytes.size() + 1, '\0');
    in.seekg(0);
    EXPECT_EQ(in.read(got.data(), static_cast<std::streamsize>(got.size())).gcount(),
              static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(got.substr(0, bytes.size()), bytes);
}

} // namespace
