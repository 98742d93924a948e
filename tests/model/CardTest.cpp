// Finding the card among the drives and listing its songs, on card folders made by the
// independent card generator.
#include "model/Card.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fatal ASSERT here returns only from this helper; the calling test goes on.
void MakeCard(const fs::path& dir, const std::string& options) {
    const std::string command =
        "python3 '" QM_SOURCE_DIR "/tools/make_card.py' '" + dir.string() + "' " + options + " >/dev/null";
    ASSERT_EQ(qmtest::RunCommand(command), 0) << command;
}

// Song names are stored padded with spaces to eight characters.
std::string Padded(const std::string& name) {
    std::string padded = name;
    padded.resize(8, ' ');
    return padded;
}

TEST(Card, SongFolderNames) {
    struct Case { const char* path; bool song; const char* id; };
    // A song folder is SONG, exactly four characters of any kind, then .QM0, in upper case and
    // with no trailing slash; on a mismatch id keeps its old value.
    const Case cases[] = {
        {"/card/MARVEK/QM0/SONG0001.QM0", true, "0001"},
        {"SONGABCD.QM0", true, "ABCD"},
        {"/x/song0001.QM0", false, ""},
        {"/x/SONG001.QM0", false, ""},
        {"/x/SONG0001.qm0", false, ""},
        {"/x/SONG0001.QM0/", false, ""},
        {"/x/SONG00011.QM0", false, ""},
    };
    for (const Case& c : cases) {
        std::string id = "unchanged";
        EXPECT_EQ(ParseSongFolderName(c.path, id), c.song) << c.path;
        EXPECT_EQ(id, c.song ? std::string(c.id) : std::string("unchanged")) << c.path;
    }
}

TEST(Card, ListsReadableSongsByNameAndPicksTheCurrentOne) {
    qmtest::TempDir dir;
    // --protect 3 marks the third id, ABCD, whose song is MIDDLE; --current names a folder that
    // does not exist.
    MakeCard(dir.Path(), "--ids 0001,0002,ABCD --names ZEBRA,ALPHA,MIDDLE --protect 3 --current 0009");
    // Folders the listing must skip: wrong names, and a song folder without song information.
    const fs::path card = dir / "MARVEK/QM0";
    fs::create_directories(card / "song0003.QM0");
    fs::create_directories(card / "SONG004.QM0");
    fs::create_directories(card / "SONG0005.QM0");

    CSongInfos songs;
    std::string current = "unchanged";
    // The listing sorts songs by name and gives each folder path with a trailing slash.
    ASSERT_TRUE(ListSongs(card.string() + "/", songs, current));
    ASSERT_EQ(songs.size(), 3u);
    EXPECT_EQ(songs[0].name, Padded("ALPHA"));
    EXPECT_EQ(songs[0].folderPath, card.string() + "/SONG0002.QM0/");
    EXPECT_EQ(songs[1].name, Padded("MIDDLE"));
    EXPECT_EQ(songs[1].writeProtected, 1);
    EXPECT_EQ(songs[2].name, Padded("ZEBRA"));
    EXPECT_EQ(songs[2].writeProtected, 0);
    // The disk information names no listed song: the first readable folder in listing order
    // (the folder listing goes by name), not the first in the sorted list.
    EXPECT_EQ(current, card.string() + "/SONG0001.QM0/");
}

TEST(Card, TheDiskInformationNamesTheCurrentSong) {
    qmtest::TempDir dir;
    MakeCard(dir.Path(), "--songs 3 --current 0002");
    CSongInfos songs;
    std::string current;
    // Here the card path has no trailing slash, yet the result still has exactly one separator
    // before the song folder.
    ASSERT_TRUE(ListSongs((dir / "MARVEK/QM0").string(), songs, current));
    EXPECT_EQ(current, (dir / "MARVEK/QM0").string() + "/SONG0002.QM0/");

    // A song folder without readable song information is not listed, even when it is current.
    fs::remove(dir / "MARVEK/QM0/SONG0002.QM0/SONGINF2.QM0");
    ASSERT_TRUE(ListSongs((dir / "MARVEK/QM0").string(), songs, current));
    EXPECT_EQ(songs.size(), 2u);
    EXPECT_NE(current, (dir / "MARVEK/QM0").string() + "/SONG0002.QM0/");
}

TEST(Card, NoSongsOrNoCardFolder) {
    qmtest::TempDir dir;
    MakeCard(dir.Path(), "--songs 0");
    // The list starts non-empty to show that a card without songs clears it, while current is left
    // alone.
    CSongInfos songs(1);
    std::string current = "unchanged";
    EXPECT_FALSE(ListSongs((dir / "MARVEK/QM0").string(), songs, current));
    EXPECT_TRUE(songs.empty());
    EXPECT_EQ(current, "unchanged");
    songs.resize(2);
    // A missing folder fails without touching the list.
    EXPECT_FALSE(ListSongs((dir / "nowhere").string(), songs, current));
    EXPECT_EQ(songs.size(), 2u);
}

TEST(Card, FindsTheOneDriveWithACard) {
    qmtest::TempDir first, second, empty;
    MakeCard(first.Path(), "");
    MakeCard(second.Path(), "");
    // The drive folders are set through static calls, so the old list is saved here and put back
    // below.
    const std::vector<std::string> saved = GT::DriveFolders();

    GT::SetDriveFolders({empty.Path().string(), first.Path().string()});
    // A stale entry shows that FindCardDrive replaces the candidate list on each call.
    GT::DriveList candidates{{"stale", "stale"}};
    // Only the folder holding a card becomes a candidate, and it is returned.
    EXPECT_EQ(FindCardDrive(candidates), first.Path().string());
    ASSERT_EQ(candidates.size(), 1u);

    GT::SetDriveFolders({first.Path().string(), second.Path().string()});
    // Two cards give an empty result, with both drives listed in drive-folder order.
    EXPECT_EQ(FindCardDrive(candidates), "");
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].first, first.Path().string());
    EXPECT_EQ(candidates[1].first, second.Path().string());

    GT::SetDriveFolders({empty.Path().string()});
    EXPECT_EQ(FindCardDrive(candidates), "");
    // With no card on any drive the list ends up empty.
    EXPECT_TRUE(candidates.empty());
    GT::SetDriveFolders(saved);

    // The card folder is MARVEK/QM0/ under the drive path, keeping the trailing slash.
    EXPECT_EQ(CardFolderOf("/media/card/"), "/media/card/MARVEK/QM0/");
}

} // namespace
