// Reading whole song folders made by the independent card generator and writing patterns,
// arrangements and kits back, with the room checks and the restore of a failed write.
#include "model/Song.h"

#include "model/ToneFile.h"

#include "foundation/FileOperation.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The free-space probe is static on CSong, so it is reset before and after each test; a probe set
// by one test must not leak into the next.
class SongFolder : public ::testing::Test {
protected:
    void SetUp() override { CSong::SetFreeSpaceProbe({}); }
    void TearDown() override { CSong::SetFreeSpaceProbe({}); }

    // After the script runs, `info` points at the generated song folder, with a trailing slash and
    // the name "Song1". A failed ASSERT here returns only from MakeCard; the test goes on with the
    // failure recorded.
    void MakeCard(const std::string& options) {
        const std::string command =
            "python3 '" QM_SOURCE_DIR "/tools/make_card.py' '" + dir.Path().string() + "' " + options + " >/dev/null";
        ASSERT_EQ(qmtest::RunCommand(command), 0) << command;
        info.folderPath = (dir / "MARVEK/QM0/SONG0001.QM0").string() + "/";
        info.SetName("Song1");
    }
    // This relies on folderPath ending in a slash, which MakeCard guarantees.
    std::string File(const std::string& name) const { return info.folderPath + name; }
    // Every room check then sees exactly `bytes` free, and the probe reports success.
    static void FreeSpace(std::uint64_t bytes) {
        CSong::SetFreeSpaceProbe([bytes](const std::string&, std::uint64_t& free) {
            free = bytes;
            return true;
        });
    }
    // The two events sit 96 ticks apart from `firstTick`. The error code from InsertEvent is not
    // checked.
    static CPattern NamedPattern(const std::string& name, std::uint32_t firstTick) {
        CPattern pattern;
        pattern.SetName(name);
        int error = 0;
        pattern.InsertEvent({firstTick, 24, 36, 100}, error);
        pattern.InsertEvent({firstTick + 96, 24, 38, 90}, error);
        return pattern;
    }

    qmtest::TempDir dir;
    CSong::CInfo info;
};

TEST_F(SongFolder, ReadsTheWholeSong) {
    MakeCard("--events --tones 3,150 --tone-samples 4400");
    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    EXPECT_EQ(song.Info(), info);
    EXPECT_EQ(song.Name(), info.name);
    ASSERT_EQ(song.Patterns().size(), 100u);
    EXPECT_EQ(song.Patterns()[0].Name(), "BEAT 8  ");
    EXPECT_EQ(song.Patterns()[0].MeasureCount(), 2);
    EXPECT_FALSE(song.Patterns()[0].Events().empty());
    EXPECT_EQ(song.Patterns()[2].TimeSignatureCode(), 18);
    EXPECT_TRUE(song.Patterns()[3].Events().empty());
    ASSERT_EQ(song.Arranges().size(), 5u);
    ASSERT_EQ(song.Arranges()[0].Steps().size(), 4u);
    EXPECT_EQ(song.Arranges()[0].KitGroup(), 1);
    EXPECT_EQ(song.Arranges()[0].Steps()[1].start, 2);
    EXPECT_TRUE(song.Arranges()[2].Steps().empty());
    ASSERT_EQ(song.DrumKits().size(), 5u);
    for (const CDrumKit& kit : song.DrumKits())
        EXPECT_EQ(kit.SongTones(), &song.Tones());
    // Pad 60 of kit 0 plays song tone 3. Tone slot 4 has no file and is left with an empty id,
    // while the tone list always has 200 slots.
    const CDrumPad* pad = song.DrumKits()[0].FindPad(60);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pad->SongTone(), nullptr);
    EXPECT_EQ(pad->SongTone()->id, SongToneId(3));
    ASSERT_EQ(song.Tones().size(), 200u);
    EXPECT_TRUE(song.Tones()[4].id.empty());

    // A folder path without its final slash reads and writes the same folder.
    CSong::CInfo noSlash = info;
    // Without the trailing slash the read still succeeds, and Info keeps the path exactly as
    // given.
    noSlash.folderPath.pop_back();
    CSong other(nullptr);
    ASSERT_TRUE(other.Read(noSlash));
    EXPECT_EQ(other.Info(), noSlash);
    EXPECT_TRUE(other.WritePattern(9, other.Patterns()[0]));

    // A copy's kits play the copy's tones.
    const CSong copy(song);
    EXPECT_EQ(copy.DrumKits()[0].SongTones(), &copy.Tones());
}

TEST_F(SongFolder, AFolderWithoutItsFilesIsNotRead) {
    MakeCard("");
    // Each of the three files is removed in its own copy of the folder. Losing any one of them
    // makes Read fail and leaves the song without a name.
    for (const char* name : {"PATTERN.QM0", "ARRANGE2.QM0", "DRUMKIT.QM0"}) {
        qmtest::TempDir other;
        fs::copy(info.folderPath, other.Path(), fs::copy_options::recursive);
        fs::remove(other / name);
        CSong song(nullptr);
        CSong::CInfo missing = info;
        missing.folderPath = other.Path().string() + "/";
        EXPECT_FALSE(song.Read(missing)) << name;
        EXPECT_TRUE(song.Name().empty()) << name;
    }
    // A damaged file reads as a failure and leaves the song not loaded.
    std::vector<unsigned char> cut = qmtest::ReadFile(File("ARRANGE2.QM0"));
    cut.resize(100);
    qmtest::WriteFile(File("ARRANGE2.QM0"), cut);
    CSong song(nullptr);
    EXPECT_FALSE(song.Read(info));
    EXPECT_TRUE(song.Info().folderPath.empty());
}

TEST_F(SongFolder, WritesAPatternKeepingEveryOtherByte) {
    // The generator fills reserved bytes with 0xA5, so the loop below can tell whether the write
    // kept them.
    MakeCard("--events --reserved-fill 0xA5");
    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    const Bytes before = qmtest::ReadFile(File("PATTERN.QM0"));
    ASSERT_TRUE(song.WritePattern(7, NamedPattern("NEW", 0)));
    const Bytes after = qmtest::ReadFile(File("PATTERN.QM0"));
    ASSERT_EQ(after.size(), before.size());
    // The file is a 64-byte header followed by 100 records of 28 bytes each, 2,864 bytes in all.
    // Bytes 0..47 must stay, and so must offsets 13, 16..19 and 24..27 of every record; for
    // example byte 64 + 28 * 7 + 13 = 273 belongs to pattern 7. Below 64 the unsigned subtraction
    // wraps, but `reserved` is false there, so the wrapped value is never used.
    for (std::size_t i = 0; i < 64 + 28 * 100; ++i) {
        const std::size_t inRecord = (i - 64) % 28;
        const bool reserved = i >= 64 && (inRecord == 13 || (inRecord >= 16 && inRecord < 20) || inRecord >= 24);
        if (reserved || i < 48) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    CSong again(nullptr);
    ASSERT_TRUE(again.Read(info));
    // The name reads back padded with spaces to 8 bytes, and pattern 0's events come back
    // unchanged by the write to slot 7.
    EXPECT_EQ(again.Patterns()[7].Name(), "NEW     ");
    EXPECT_EQ(again.Patterns()[7].Events(), song.Patterns()[7].Events());
    EXPECT_EQ(again.Patterns()[0].Events(), song.Patterns()[0].Events());
}

TEST_F(SongFolder, WritesAReadOnlyFileWithoutWideningItsPermissions) {
    MakeCard("--events");
    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    // The file is made read-only for everyone. The write may add only the owner's write bit, and
    // the folder must list the same entries afterwards.
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(File("PATTERN.QM0"), readOnly);
    std::vector<fs::path> before;
    for (const auto& entry : fs::directory_iterator(info.folderPath))
        before.push_back(entry.path());
    ASSERT_TRUE(song.WritePattern(2, NamedPattern("RO", 0)));
    EXPECT_EQ(fs::status(File("PATTERN.QM0")).permissions(), readOnly | fs::perms::owner_write);
    std::vector<fs::path> after;
    for (const auto& entry : fs::directory_iterator(info.folderPath))
        after.push_back(entry.path());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before); // no temporary file left in the song folder
    CSong again(nullptr);
    ASSERT_TRUE(again.Read(info));
    EXPECT_EQ(again.Patterns()[2].Name(), "RO      ");
}

TEST_F(SongFolder, RefusedPatternWritesLeaveSongAndCardAsTheyWere) {
    MakeCard("--events");
    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    const Bytes before = qmtest::ReadFile(File("PATTERN.QM0"));
    const CPattern old = song.Patterns()[1];
    // Index 100 lies past the 100 stored patterns (valid indices are 0 to 99); the fresh song in
    // the last line was never read.
    EXPECT_FALSE(song.WritePattern(1, CPattern()));                  // no name
    EXPECT_FALSE(song.WritePattern(100, NamedPattern("X", 0)));      // beyond the 100 written
    EXPECT_FALSE(song.WritePattern(-1, NamedPattern("X", 0)));
    EXPECT_FALSE(CSong(nullptr).WritePattern(1, NamedPattern("X", 0))); // no song loaded

    CPattern huge = NamedPattern("HUGE", 0);
    int error = 0;
    // Adds one-tick events from tick 1000 on until the pattern holds 4,999. After the refusal,
    // both the pattern in memory and the file bytes are as they were.
    for (std::uint32_t t = 1000; huge.Events().size() < 4999; ++t)
        huge.InsertEvent({t, 1, 36, 1}, error);
    EXPECT_FALSE(song.WritePattern(1, huge)); // with the other patterns' events, more than 5,000 slots
    EXPECT_EQ(song.Patterns()[1].Events(), old.Events());
    EXPECT_EQ(qmtest::ReadFile(File("PATTERN.QM0")), before);

    // Without the file, the room check counts: 40,000 bytes are not a 49,152-byte cluster run.
    fs::remove(File("PATTERN.QM0"));
    // With the pattern file gone, each refused write leaves pattern 1's old name in memory, and no
    // file is created.
    FreeSpace(40000);
    EXPECT_FALSE(song.WritePattern(1, NamedPattern("X", 0)));
    EXPECT_EQ(song.Patterns()[1].Name(), old.Name());
    FreeSpace(49152);
    EXPECT_TRUE(song.HasRoomForPatternFile());
    EXPECT_FALSE(song.WritePattern(1, NamedPattern("X", 0))); // the missing file cannot be opened
    EXPECT_EQ(song.Patterns()[1].Name(), old.Name());
    EXPECT_FALSE(fs::exists(File("PATTERN.QM0")));
}

TEST_F(SongFolder, SlotsPastWhatTheFilesHoldAreRefused) {
    // Growing the lists in memory to 120 patterns and 6 arranges and kits does not widen the
    // files. Writes to pattern 110 and to arrange 5 and kit 5 are refused, with the files
    // unchanged and pattern 110 still unnamed.
    MakeCard("--events");
    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    CArrange arrange;
    arrange.SetRawName("LATE");
    arrange.Steps().push_back({0, 1200, 0, 0, 1});
    CDrumKit kit = song.DrumKits()[0];
    kit.SetRawName("LATE");
    song.Patterns().resize(120);
    song.Arranges().resize(6);
    song.DrumKits().resize(6);
    const char* const kFiles[] = {"PATTERN.QM0", "ARRANGE2.QM0", "DRUMKIT.QM0"};
    std::vector<Bytes> before;
    for (const char* name : kFiles)
        before.push_back(qmtest::ReadFile(File(name)));
    EXPECT_FALSE(song.WritePattern(110, NamedPattern("LATE", 0)));
    EXPECT_FALSE(song.WriteArrange(5, arrange));
    EXPECT_FALSE(song.WriteDrumKit(5, kit));
    EXPECT_TRUE(song.Patterns()[110].Name().empty());
    for (std::size_t i = 0; i < std::size(kFiles); ++i)
        EXPECT_EQ(qmtest::ReadFile(File(kFiles[i])), before[i]) << kFiles[i];
}

TEST_F(SongFolder, RoomChecks) {
    MakeCard("--tones 5 --tone-samples 10000");
    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    // With nothing free, the files already present still fit. SOUND005 exists, so tone 5 fits only
    // if the new size, rounded up to a cluster, is at most its current size on disk. Tone 6 has no
    // file and needs free space of at least its rounded size, which 20,000 samples exceed.
    FreeSpace(0);
    EXPECT_TRUE(song.HasRoomForPatternFile()); // present files keep their size
    EXPECT_TRUE(song.HasRoomForArrangeFile());
    EXPECT_TRUE(song.HasRoomForDrumKitFile());
    std::uint64_t onDisk = 0;
    ASSERT_TRUE(GT::QueryFileSizeOnDisk(File("SOUND005.QM0"), onDisk));
    EXPECT_EQ(song.HasRoomForTone(5, 4400), RoundUpToCluster(ToneFileSize(4400)) <= onDisk);
    EXPECT_FALSE(song.HasRoomForTone(6, 4400));
    FreeSpace(RoundUpToCluster(ToneFileSize(4400)));
    EXPECT_TRUE(song.HasRoomForTone(6, 4400));
    EXPECT_FALSE(song.HasRoomForTone(6, 20000));
    // A volume that cannot tell its free space has no room.
    CSong::SetFreeSpaceProbe([](const std::string&, std::uint64_t&) { return false; });
    EXPECT_FALSE(song.HasRoomForTone(6, 4400));
}

TEST_F(SongFolder, WritesAnArrangement) {
    // Reserved bytes are filled with 0x5A. Arrange records are 16 bytes from offset 64, so byte 14
    // of record 3 must still be 0x5A after the write.
    MakeCard("--events --reserved-fill 0x5A");
    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    CArrange arrange = song.Arranges()[0];
    arrange.Steps().resize(2);
    arrange.Steps()[1].tempo = 1500;
    EXPECT_FALSE(song.WriteArrange(1, CArrange())); // no name, no steps
    ASSERT_TRUE(song.WriteArrange(3, arrange));
    const Bytes file = qmtest::ReadFile(File("ARRANGE2.QM0"));
    EXPECT_EQ(file[64 + 16 * 3 + 14], 0x5A);
    CSong again(nullptr);
    ASSERT_TRUE(again.Read(info));
    ASSERT_EQ(again.Arranges()[3].Steps().size(), 2u);
    EXPECT_EQ(again.Arranges()[3].Steps()[1].tempo, 1500);
}

// The kit file is written before any tone is freed or deleted; a kit write that fails leaves the
// kits, the tones and the tone files as they were.
TEST_F(SongFolder, WritesAKitThenDeletesOrphanToneFiles) {
    MakeCard("--tones 3,4");
    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    CDrumKit kit = song.DrumKits()[2];
    kit.SetRawName("Other");
    ASSERT_TRUE(kit.ClearPadTone(60)); // kit 2 plays no song tone; kit 0 plays 3 and 4 on 60 and 61
    CDrumKit kit0 = song.DrumKits()[0];
    kit0.SetRawName("EDITKIT"); // the slot keeps its own name whatever the written kit is called
    ASSERT_TRUE(kit0.ClearPadTone(61));

    // With the kit file renamed away, the write fails even with 1 MiB free. SOUND004, tone slot 4
    // and pad 61's tone number all stay as they were.
    const Bytes kitsBefore = qmtest::ReadFile(File("DRUMKIT.QM0"));
    fs::rename(File("DRUMKIT.QM0"), File("DRUMKIT.bak"));
    FreeSpace(1 << 20);
    EXPECT_FALSE(song.WriteDrumKit(0, kit0)); // the kit file cannot be opened
    EXPECT_TRUE(fs::exists(File("SOUND004.QM0")));
    EXPECT_EQ(song.Tones()[4].id, SongToneId(4));
    ASSERT_NE(song.DrumKits()[0].FindPad(61), nullptr);
    EXPECT_EQ(song.DrumKits()[0].FindPad(61)->toneNumber, 4);
    fs::rename(File("DRUMKIT.bak"), File("DRUMKIT.QM0"));

    // After a successful write, slot 0 keeps its earlier name. SOUND004, which no pad plays any
    // more, is deleted and its tone slot cleared, while SOUND003 stays. The kit file keeps its
    // size, changes, and keeps bytes 52..63.
    const std::string slotName = song.DrumKits()[0].Name();
    ASSERT_TRUE(song.WriteDrumKit(0, kit0));
    EXPECT_EQ(song.DrumKits()[0].Name(), slotName);
    EXPECT_TRUE(fs::exists(File("SOUND003.QM0")));
    EXPECT_FALSE(fs::exists(File("SOUND004.QM0")));
    EXPECT_TRUE(song.Tones()[4].id.empty());
    const Bytes kitsAfter = qmtest::ReadFile(File("DRUMKIT.QM0"));
    ASSERT_EQ(kitsAfter.size(), kitsBefore.size());
    EXPECT_NE(kitsAfter, kitsBefore);
    EXPECT_TRUE(std::equal(kitsAfter.begin() + 52, kitsAfter.begin() + 64, kitsBefore.begin() + 52));

    CSong again(nullptr);
    ASSERT_TRUE(again.Read(info));
    // Reading the song again shows that the file now holds pad 61 with no tone and pad 60 still on
    // tone 3.
    EXPECT_EQ(again.DrumKits()[0].FindPad(61)->toneNumber, CDrumPad::kNoTone);
    EXPECT_EQ(again.DrumKits()[0].FindPad(60)->toneNumber, 3);
    // Slot 5 lies past the kits the file holds, so the write is refused. A default-built kit,
    // which plays no song tones, is refused as well.
    EXPECT_FALSE(song.WriteDrumKit(5, kit));
    CDrumKit presetKit;
    presetKit.SetRawName("P");
    EXPECT_FALSE(song.WriteDrumKit(1, presetKit)); // a kit without song tones
}

TEST(Song, Helpers) {
    // Sizes round up to whole 16,384-byte clusters: 42,864 takes three clusters (49,152), 16,385
    // takes two, and 0 stays 0.
    struct ClusterCase { std::uint64_t size, rounded; };
    for (const ClusterCase& c : {ClusterCase{42864, 49152}, {16384, 16384}, {16385, 32768}, {0, 0}})
        EXPECT_EQ(RoundUpToCluster(c.size), c.rounded) << c.size;
    struct SlashCase { const char* in; const char* out; };
    // AppendSlash replaces `out`, so the starting "x" is dropped. A slash is added only to
    // non-empty input that ends in neither '/' nor '\\'.
    for (const SlashCase& c : {SlashCase{"a/b", "a/b/"}, {"a/b/", "a/b/"}, {"a\\", "a\\"}, {"", ""}}) {
        std::string out = "x";
        AppendSlash(out, c.in);
        EXPECT_EQ(out, c.out);
    }
    // SetName pads with NULs to 8 bytes, cuts longer names to 8, and leaves an empty name empty.
    CSong::CInfo info;
    info.SetName("abc");
    EXPECT_EQ(info.name, std::string("abc\0\0\0\0\0", 8));
    info.SetName("");
    EXPECT_EQ(info.name, "");
    info.SetName("ABCDEFGHIJ");
    EXPECT_EQ(info.name, "ABCDEFGH");

    // A fresh song already has full-size lists and kits wired to its tones, but
    // FreeOrphanTones(true) returns false for it.
    CSong song(nullptr);
    EXPECT_EQ(song.Patterns().size(), 100u);
    EXPECT_EQ(song.Arranges().size(), 5u);
    EXPECT_EQ(song.DrumKits().size(), 5u);
    EXPECT_EQ(song.Tones().size(), 200u);
    EXPECT_EQ(song.DrumKits()[4].SongTones(), &song.Tones());
    EXPECT_FALSE(song.FreeOrphanTones(true));
}

} // namespace
