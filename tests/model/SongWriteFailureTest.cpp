// A card file write that fails part-way leaves the card's previous file: the file-size limit of a
// child process cuts every write after the first 1,024 bytes, so the new image cannot be written
// whole and must never take the old file's place.
#include "model/Song.h"

#include "model/ToneFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr rlim_t kWriteLimit = 1024;

// Runs the write in a child whose writes stop at kWriteLimit bytes into any file. Exit status:
// bit 0 the write claimed success, bit 1 the song in memory kept the change.
int WriteWithSizeLimit(const std::function<bool()>& write, const std::function<bool()>& changed) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{kWriteLimit, kWriteLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(100);
        const bool written = write();
        _exit((written ? 1 : 0) | (changed() ? 2 : 0));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t FirstDifference(const Bytes& a, const Bytes& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

TEST(SongWriteFailure, APartlyWrittenFileIsPutBack) {
    qmtest::TempDir dir;
    const std::string command = "python3 '" QM_SOURCE_DIR "/tools/make_card.py' '" + dir.Path().string() +
                                "' --events --tones 3,4 >/dev/null";
    ASSERT_EQ(qmtest::RunCommand(command), 0) << command;
    CSong::CInfo info;
    info.SetName("Song1");
    info.folderPath = (dir / "MARVEK/QM0/SONG0001.QM0").string() + "/";
    const auto file = [&](const std::string& name) { return fs::path(info.folderPath) / name; };

    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    CPattern pattern = song.Patterns()[0];
    pattern.SetName("CHANGED");
    CArrange arrange = song.Arranges()[0];
    arrange.SetRawName("CHANGED");
    arrange.Steps()[0].tempo = 1999;
    CDrumKit kit = song.DrumKits()[0];
    kit.SetRawName("CHANGED");
    ASSERT_TRUE(kit.ClearPadTone(61)); // tone 4 would become an orphan and lose its file

    struct Case {
        const char* file;
        std::function<bool()> write;
        std::function<bool()> changed;
    };
    const Case kCases[] = {
        {"PATTERN.QM0", [&] { return song.WritePattern(0, pattern); },
         [&] { return song.Patterns()[0].Name() == pattern.Name(); }},
        {"ARRANGE2.QM0", [&] { return song.WriteArrange(0, arrange); },
         [&] { return song.Arranges()[0].Steps()[0].tempo == 1999; }},
        {"DRUMKIT.QM0", [&] { return song.WriteDrumKit(0, kit); },
         [&] { return song.DrumKits()[0].FindPad(61)->toneNumber != 4 || song.Tones()[4].id.empty(); }},
    };
    for (const Case& c : kCases) {
        const Bytes before = qmtest::ReadFile(file(c.file));
        const std::vector<std::string> entries = FolderEntries(info.folderPath);
        ASSERT_GT(before.size(), kWriteLimit) << c.file;
        EXPECT_EQ(WriteWithSizeLimit(c.write, c.changed), 0)
            << c.file << ": reported failure, song unchanged";
        EXPECT_EQ(qmtest::ReadFile(file(c.file)), before) << c.file;
        EXPECT_EQ(FolderEntries(info.folderPath), entries) << c.file << ": no file left behind";
        EXPECT_TRUE(fs::exists(file("SOUND004.QM0"))) << c.file;

        // Without the limit the same write succeeds and changes bytes inside the first 1,024, so
        // the limited write did write new bytes before it failed.
        ASSERT_TRUE(c.write()) << c.file;
        EXPECT_LT(FirstDifference(qmtest::ReadFile(file(c.file)), before), kWriteLimit) << c.file;
    }
    EXPECT_FALSE(fs::exists(file("SOUND004.QM0")));
}

} // namespace
