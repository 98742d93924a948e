// The model self-check: fake songs with generated data and the write-and-read-back check, run
// only inside a private temporary folder.
#include "model/QMTest.h"

#include "model/Presets.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Looks up fake song number `kind` in the list that RunCases built and returns its listed info,
// which FindCase takes as its key. `kind` must lie between 0 and Songs().size() - 1; the cast does
// not check this.
CSong::CInfo InfoOf(const AQMTest& test, int kind) {
    return test.Songs()[static_cast<std::size_t>(kind)].Info();
}

// Without presets, RunCases builds six fake songs. AddSongInfos appends one info per fake song
// after the entries already listed. A real card entry matches neither MatchesName nor Contains;
// each appended fake matches both.
TEST(QMTest, FakeSongsStandInTheSongList) {
    CQMTest test("");
    test.RunCases(nullptr);
    ASSERT_EQ(test.Songs().size(), 6u);
    const char* names[] = {"<test-0>", "<test-1>", "<test-2>", "<test-3>", "<tick..>", "<cloneP>"};
    // The one real entry stays first, so fake song k lands at index k + 1, and 1 + 6 gives the
    // expected size of 7.
    CSongInfos infos{CSong::CInfo{"/card/MARVEK/QM0/SONG0001.QM0/", "Song1", 0}};
    test.AddSongInfos(infos);
    ASSERT_EQ(infos.size(), 7u);
    EXPECT_FALSE(test.MatchesName(infos[0]));
    EXPECT_FALSE(test.Contains(infos[0]));
    for (int k = 0; k < 6; ++k) {
        const CSong::CInfo& info = infos[static_cast<std::size_t>(k + 1)];
        EXPECT_EQ(info.name, names[k]);
        EXPECT_EQ(info.folderPath, std::string("~/[") + names[k] + "]/");
        EXPECT_EQ(info.writeProtected, k == 5 ? 1 : 0);
        EXPECT_TRUE(test.MatchesName(info));
        EXPECT_TRUE(test.Contains(info));
    }
    // Generated names count from one with three digits: pattern index 0 is "Patt.001" and index 99
    // is "Patt.100". The same holds for arrange 4 ("Arrange5") and tone 199 ("Tone.200").
    const CSong& song = test.Songs()[1];
    EXPECT_EQ(song.Patterns()[0].Name(), "Patt.001");
    EXPECT_EQ(song.Patterns()[99].Name(), "Patt.100");
    EXPECT_EQ(song.Arranges()[4].Name(), "Arrange5");
    EXPECT_EQ(song.Tones()[199].id, "Tone.200");
    EXPECT_EQ(song.DrumKits()[0].Pads().size(), 65u);
}

// FindCase fills `song` only for the folder of a listed fake song; an info whose folder is
// anything else returns false.
TEST(QMTest, GeneratedCases) {
    CPreset presets;
    CQMTest test("");
    test.RunCases(&presets);
    CSong song(nullptr);
    CSong::CInfo unknown;
    unknown.folderPath = "~/[other]/";
    EXPECT_FALSE(test.FindCase(unknown, song));

    // FindCase copies the case into `song` along with its listed info, so the info read back
    // equals the one used as the key.
    ASSERT_TRUE(test.FindCase(InfoOf(test, 1), song));
    EXPECT_EQ(song.Info(), InfoOf(test, 1));
    EXPECT_EQ(song.Patterns()[37].TimeSignatureCode(), 16);
    ASSERT_EQ(song.Patterns()[37].Events().size(), 2u);
    EXPECT_EQ(song.Patterns()[37].Events()[1].tick, 32u);
    EXPECT_EQ(song.Patterns()[37].Events()[1].velocity, 0);
    ASSERT_EQ(song.Arranges()[3].Steps().size(), 2u);
    EXPECT_EQ(song.Arranges()[3].Steps()[0].length, 998);

    ASSERT_TRUE(test.FindCase(InfoOf(test, 2), song));
    ASSERT_EQ(song.Patterns()[5].Events().size(), 14u);
    EXPECT_EQ(song.Patterns()[5].Events()[12].velocity, 121);
    EXPECT_EQ(song.Patterns()[5].Events()[13].velocity, 127);
    EXPECT_EQ(song.Patterns()[5].Events()[13].tick, 13u * 48);

    ASSERT_TRUE(test.FindCase(InfoOf(test, 3), song));
    // Case 3 puts 4,999 events into pattern 0, yet the pattern list reports 5,000 slots used: one
    // more than pattern 0's events in this case.
    EXPECT_EQ(song.Patterns()[0].Events().size(), 4999u);
    EXPECT_EQ(song.Patterns().EventSlotsUsed(), 5000);

    ASSERT_TRUE(test.FindCase(InfoOf(test, 4), song));
    // Case 4 lands its slot count between 4,892 and 4,895, so the test only bounds it from both
    // sides instead of fixing it.
    EXPECT_LE(song.Patterns().EventSlotsUsed(), 4895);
    EXPECT_GT(song.Patterns().EventSlotsUsed(), 4895 - 4);
    EXPECT_EQ(song.Patterns()[0].MeasureCount(), 999);
    EXPECT_EQ(song.Patterns()[33].TimeSignatureCode(), 1);
    ASSERT_EQ(song.Arranges()[0].Steps().size(), 10u);
    EXPECT_EQ(song.Arranges()[0].Steps()[2].tempo, 300);

    // The second RunCases call runs after the preset wave data is loaded, so case 5 can copy from
    // it. Its names come from preset pattern 100, preset arrange 10 and preset kit 4. Its kit's
    // tone pointer is the copied song's own tone list.
    CPresetWaveData(presets).Load(QM_PRESET_WAVE_DATA);
    test.RunCases(&presets);
    ASSERT_TRUE(test.FindCase(InfoOf(test, 5), song));
    EXPECT_EQ(song.Patterns()[0].Name(), presets.Patterns()[100].Name());
    EXPECT_EQ(song.Arranges()[0].Name(), presets.Arranges()[10].Name());
    EXPECT_EQ(song.Tones().size(), 200u);
    EXPECT_EQ(song.Tones()[5].id, "presetTone.5");
    EXPECT_EQ(song.DrumKits()[0].Name(), presets.DrumKits()[4].Name());
    EXPECT_EQ(song.DrumKits()[0].SongTones(), &song.Tones());
    EXPECT_EQ(song.Info().writeProtected, 1);
}

// The CQMTest is given the scratch path as its folder, so every file the round trip writes lands
// in the temporary folder.
TEST(QMTest, FileRoundTripStaysInsideItsScratchFolder) {
    qmtest::TempDir scratch;
    CQMTest test(scratch.Path().string());
    test.RunCases(nullptr);

    // Case 0 runs the round trip; its tones carry ids that no tone file gives back.
    CSong out(nullptr);
    // For case 0, FindCase returns false because the round trip does not match. The report then
    // has the "after" difference line for the first tone's id, and no line that starts with the
    // "before" marker.
    EXPECT_FALSE(test.FindCase(InfoOf(test, 0), out));
    const std::vector<std::string>& report = test.Report();
    EXPECT_NE(std::find(report.begin(), report.end(), "-[after]-- differ Id() 'Tone.001' <-> '' \n"), report.end());
    EXPECT_EQ(std::count_if(report.begin(), report.end(),
                            [](const std::string& line) { return line.rfind("-[befor]-- ", 0) == 0; }),
              0);

    // After the round trip the scratch folder holds exactly three files, sorted by name. Each ends
    // with the eight bytes "<dummy/>"; a file shorter than eight bytes would make the substring
    // read out of range.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(scratch.Path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"test.tempArranges", "test.tempDrumKits", "test.tempPatterns"}));
    for (const std::string& name : files) {
        const std::vector<unsigned char> bytes = qmtest::ReadFile(scratch / name);
        EXPECT_EQ(std::string(bytes.end() - 8, bytes.end()), "<dummy/>") << name;
    }

    // A song whose tones are all free comes back equal.
    CSong song(nullptr);
    // Every pad is reset on every kit, so no pad refers to a song tone the round trip would fail
    // to give back.
    for (CDrumKit& kit : song.DrumKits())
        kit.ResetPads();
    // RunFileRoundTrip leaves in `song` what it read back. Arrange 1 keeps its three steps, and
    // step 1's length reads as the 2 it was written with.
    song.Arranges()[1].Steps() = {{0, 1200, 1, 0, 4}, {4, 1000, 0, 12, 2}, {6, 1200, 1, 3, 1}};
    EXPECT_TRUE(test.RunFileRoundTrip(song)) << (test.Report().empty() ? "" : test.Report().front());
    ASSERT_EQ(song.Arranges()[1].Steps().size(), 3u);
    EXPECT_EQ(song.Arranges()[1].Steps()[1].length, 2);

    // An empty folder, or one that does not exist, makes the round trip fail.
    EXPECT_FALSE(CQMTest("").RunFileRoundTrip(song));
    EXPECT_FALSE(CQMTest((scratch / "missing").string()).RunFileRoundTrip(song));
}

} // namespace
