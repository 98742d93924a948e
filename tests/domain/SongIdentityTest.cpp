// A song known by its folder, its name and the bytes of its pattern and tone files: one row per
// difference that makes a listed song another one, or leaves it the same.
#include "domain/SongIdentity.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

TEST(SongIdentity, ASongIsTheSameOnlyWithTheSameFolderNameAndFilesItReliesOn) {
    // Each row names one change made after the identity is taken, applied to the card folder and
    // to a copy of the listed info, and whether the identity must still match afterwards.
    struct Case {
        const char* what;
        std::function<void(const fs::path& song, CSong::CInfo& info)> change;
        bool same;
    };
    // The files the match checks. SOUND005 is never written during setup, so the row that creates
    // it tests a file that was absent when the identity was taken. SOUND007 is outside this list,
    // which is why writing it leaves the song the same.
    const std::vector<std::string> files = {"PATTERN.QM0", "SOUND000.QM0", "SOUND005.QM0"};
    const Case cases[] = {
        {"unchanged", [](const fs::path&, CSong::CInfo&) {}, true},
        {"a folder of the same name on another card",
         [](const fs::path& song, CSong::CInfo& info) {
             // The folder keeps its name SONG0003.QM0 but moves under another parent. The row
             // expects a match, so a move that keeps the folder name and the file bytes still
             // counts as the same song.
             const fs::path moved = song.parent_path() / "other" / song.filename();
             fs::create_directories(moved.parent_path());
             fs::rename(song, moved);
             // The trailing slash matches how setup writes folderPath.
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
    // Each row gets its own temporary card, so renames, removals and new files in one row cannot
    // leak into the next.
    for (const Case& c : cases) {
        qmtest::TempDir card;
        const fs::path song = card.Path() / "SONG0003.QM0";
        fs::create_directories(song);
        qmtest::WriteFile(song / "PATTERN.QM0", "patterns");
        qmtest::WriteFile(song / "SOUND000.QM0", "tone");
        CSong::CInfo info;
        info.folderPath = song.string() + "/";
        info.SetName("Song3");
        // The identity is taken from the unchanged info. `listed` is a separate copy that the row
        // may rename or point elsewhere.
        const CSongIdentity identity(info);
        CSong::CInfo listed = info;
        c.change(song, listed);
        EXPECT_EQ(identity.Matches(listed, files), c.same) << c.what;
    }
    // A default identity and an empty info with no files must not match, even though both are
    // empty.
    EXPECT_FALSE(CSongIdentity().Matches(CSong::CInfo(), {})) << "no song is no song";
}

TEST(SongIdentity, AFileWrittenByTheEditorIsHashedAgain) {
    qmtest::TempDir card;
    const fs::path song = card.Path() / "SONG0001.QM0";
    fs::create_directories(song);
    qmtest::WriteFile(song / "PATTERN.QM0", "patterns");
    CSong::CInfo info;
    info.folderPath = song.string() + "/";
    info.SetName("Song1");
    CSongIdentity identity(info);
    qmtest::WriteFile(song / "PATTERN.QM0", "written");
    qmtest::WriteFile(song / "SOUND002.QM0", "loaded");
    // The files changed on disk after the identity was taken, so the stored state of PATTERN.QM0
    // no longer matches.
    EXPECT_FALSE(identity.Matches(info, {"PATTERN.QM0"}));
    // Update takes one file at a time. SOUND002 did not exist when the identity was made, so it
    // must be updated too before a list naming it can match.
    identity.Update("PATTERN.QM0");
    identity.Update("SOUND002.QM0");
    EXPECT_TRUE(identity.Matches(info, {"PATTERN.QM0", "SOUND002.QM0"}));
}

} // namespace
