// A song known by its folder, its name and the bytes of its pattern, kit and tone files: one row per
// difference that makes a listed song another one, or leaves it the same; the record a song's read
// makes from the bytes it read, shared by the song's references and following its writes.
#include "model/SongIdentity.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Each row gets a fresh card in which PATTERN and SOUND000 exist and SOUND005 does not. The
// identity is recorded from the unchanged info over all three names, then the row changes the
// files or a copy of the info, and Matches must give the row's answer. Moving the folder under
// another parent still matches, so only the folder's last component and the name count there. A
// file outside the list never counts.
TEST(SongIdentity, ASongIsTheSameOnlyWithTheSameFolderNameAndFilesItReliesOn) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& song, CSong::CInfo& info)> change;
        bool same;
    };
    // SOUND005.QM0 is listed but never created, so the record holds it as absent; creating it
    // later breaks the match.
    const std::vector<std::string> files = {"PATTERN.QM0", "SOUND000.QM0", "SOUND005.QM0"};
    const Case cases[] = {
        {"unchanged", [](const fs::path&, CSong::CInfo&) {}, true},
        {"a folder of the same name on another card",
         [](const fs::path& song, CSong::CInfo& info) {
             // Moves the whole song folder one level down under "other", keeping its last path
             // component; the listed path follows with its trailing slash.
             const fs::path moved = song.parent_path() / "other" / song.filename();
             fs::create_directories(moved.parent_path());
             fs::rename(song, moved);
             info.folderPath = moved.string() + "/";
         },
         true},
        {"a tone's bytes",
         [](const fs::path& song, CSong::CInfo&) { qmtest::WriteFile(song / "SOUND000.QM0", "tone!"); },
         false},
        {"the pattern file's bytes",
         [](const fs::path& song, CSong::CInfo&) { qmtest::WriteFile(song / "PATTERN.QM0", "other"); },
         false},
        {"a tone file gone", [](const fs::path& song, CSong::CInfo&) { fs::remove(song / "SOUND000.QM0"); },
         false},
        {"a tone file that was missing",
         [](const fs::path& song, CSong::CInfo&) { qmtest::WriteFile(song / "SOUND005.QM0", "new"); }, false},
        {"a file it does not rely on",
         [](const fs::path& song, CSong::CInfo&) { qmtest::WriteFile(song / "SOUND007.QM0", "loose"); },
         true},
        {"another song name", [](const fs::path&, CSong::CInfo& info) { info.SetName("OTHER"); }, false},
        {"another folder",
         [](const fs::path&, CSong::CInfo& info) { info.folderPath = "/card/SONG0004.QM0/"; }, false},
    };
    for (const Case& c : cases) {
        qmtest::TempDir card;
        const fs::path song = card.Path() / "SONG0003.QM0";
        fs::create_directories(song);
        qmtest::WriteFile(song / "PATTERN.QM0", "patterns");
        qmtest::WriteFile(song / "SOUND000.QM0", "tone");
        CSong::CInfo info;
        info.folderPath = song.string() + "/";
        info.SetName("Song3");
        // Update reads each named file as it is on disk at that moment. The record is therefore
        // taken before the row's change, and the changed `listed` info is checked against that
        // earlier state.
        CSongIdentity identity(info);
        for (const std::string& file : files)
            identity.Update(file);
        CSong::CInfo listed = info;
        c.change(song, listed);
        EXPECT_EQ(identity.Matches(listed, files), c.same) << c.what;
    }
    // A default identity matches nothing, not even a default info with an empty file list.
    EXPECT_FALSE(CSongIdentity().Matches(CSong::CInfo(), {})) << "no song is no song";
}

// The record keeps the bytes it hashed, so writing the file on disk makes the old record fail.
// Calling Update again for the rewritten file and for a newly loaded one brings it back in step
// with the disk.
TEST(SongIdentity, AFileWrittenByTheEditorIsHashedAgain) {
    qmtest::TempDir card;
    const fs::path song = card.Path() / "SONG0001.QM0";
    fs::create_directories(song);
    qmtest::WriteFile(song / "PATTERN.QM0", "patterns");
    CSong::CInfo info;
    info.folderPath = song.string() + "/";
    info.SetName("Song1");
    CSongIdentity identity(info);
    identity.Update("PATTERN.QM0");
    qmtest::WriteFile(song / "PATTERN.QM0", "written");
    qmtest::WriteFile(song / "SOUND002.QM0", "loaded");
    EXPECT_FALSE(identity.Matches(info, {"PATTERN.QM0"}));
    identity.Update("PATTERN.QM0");
    identity.Update("SOUND002.QM0");
    EXPECT_TRUE(identity.Matches(info, {"PATTERN.QM0", "SOUND002.QM0"}));
}

TEST(SongIdentity, ASongsReadHashesTheBytesItReadIntoARecordItsReferencesShare) {
    qmtest::TempDir dir;
    // Builds a card with the generator script in the temporary folder. This needs python3 on the
    // path and QM_SOURCE_DIR set at build time; the script's output is discarded, and a nonzero
    // exit stops the test.
    const std::string command = "python3 '" QM_SOURCE_DIR "/tools/make_card.py' '" + dir.Path().string() +
                                "' --events --tones 3 --loose-tones 5 >/dev/null";
    ASSERT_EQ(qmtest::RunCommand(command), 0) << command;
    CSong::CInfo info;
    info.folderPath = (dir / "MARVEK/QM0/SONG0001.QM0").string() + "/";
    info.SetName("Song1");
    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    // Identity() returns the shared record that Read made. It covers both the files present and
    // SOUND004, which the read found absent and which still matches as absent.
    const CSongRef first = song.Identity();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Matches(info, {"PATTERN.QM0", "DRUMKIT.QM0", "SOUND003.QM0", "SOUND004.QM0"}));
    qmtest::WriteFile(dir / "MARVEK/QM0/SONG0001.QM0/SOUND003.QM0", "changed");
    // Overwriting SOUND003 after the read makes the record fail, so the record is not hashed again
    // at match time.
    EXPECT_FALSE(first->Matches(info, {"SOUND003.QM0"})) << "the bytes the read took";

    // The song's own song tones, song patterns and song kit belong to the record; presets to none.
    EXPECT_EQ(song.DrumKits()[0].FindPad(60)->song, first);
    // Pad 60 plays song tone 3 and refers to the record, while pad 36 refers to none. Likewise
    // each arrange step refers to the record only when its source is nonzero.
    EXPECT_EQ(song.DrumKits()[0].FindPad(36)->song, nullptr);
    const CArrange& arrange = song.Arranges()[0];
    EXPECT_EQ(arrange.KitSong(), first);
    for (const CArrange::CStep& step : arrange.Steps())
        EXPECT_EQ(step.song, step.source != 0 ? first : nullptr);

    // Another read makes another record of the same song, file by file; the song's writes follow.
    CSong again(nullptr);
    // A second read makes a distinct record. SameFile compares a single file between two records:
    // it is true for the unchanged pattern file and for SOUND004, which is absent both times. It
    // is false for SOUND003, which changed between the reads.
    ASSERT_TRUE(again.Read(info));
    const CSongRef second = again.Identity();
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->SameFile(*second, "PATTERN.QM0"));
    EXPECT_TRUE(first->SameFile(*second, "SOUND004.QM0")) << "missing in both";
    EXPECT_FALSE(first->SameFile(*second, "SOUND003.QM0"));
    // The writes go through the second song, so its record follows the rewritten pattern and kit
    // files and the loose tone's file, which the kit write deleted. The first record no longer
    // shares any of those three files.
    ASSERT_TRUE(again.WritePattern(9, again.Patterns()[0]));
    ASSERT_TRUE(again.WriteDrumKit(1, again.DrumKits()[0]));
    ASSERT_FALSE(fs::exists(dir / "MARVEK/QM0/SONG0001.QM0/SOUND005.QM0")) << "no kit plays the loose tone";
    for (const char* file : {"PATTERN.QM0", "DRUMKIT.QM0", "SOUND005.QM0"}) {
        EXPECT_FALSE(first->SameFile(*second, file)) << file;
        EXPECT_TRUE(second->Matches(info, {file})) << file;
    }
    // SetInfo with another name gives the song its own record, and no file in it is the same as in
    // the other song's record, not even a file absent from both.
    CSong::CInfo renamed = info;
    renamed.SetName("Song2");
    CSong other(nullptr);
    other.SetInfo(renamed);
    EXPECT_FALSE(other.Identity()->SameFile(*second, "SOUND004.QM0")) << "another song";
}

} // namespace
