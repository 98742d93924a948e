// A card folder laid out by the project's blank-card generator reads back field by field, and
// the in-place writers rewrite its files byte for byte.
#include "model/ArrangeFile.h"
#include "model/DiskInfoFile.h"
#include "model/DrumKitFile.h"
#include "model/PatternFile.h"
#include "model/SongInfoFile.h"

#include "CardFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using modeltest::Bytes;

// Each test gets a fresh card from the project's generator: two songs named ZEBRA and ALPHA, song
// 0002 passed to --protect and --current, events only in song 0001, and reserved bytes filled with
// 0xA5, which the rewrite test then requires to come back unchanged.
class CardFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string command = std::string("python3 '") + QM_SOURCE_DIR + "/tools/make_card.py' '" +
                                    m_dir.Path().string() +
                                    "' --songs 2 --names ZEBRA,ALPHA --protect 2 --current 0002 --events "
                                    "--events-in 1 --reserved-fill 0xA5 >/dev/null";
        // A failing ASSERT in SetUp stops the test before its body runs.
        ASSERT_EQ(qmtest::RunCommand(command), 0) << command;
    }
    std::filesystem::path Card() const { return m_dir.Path() / "MARVEK" / "QM0"; }
    std::filesystem::path Song(const std::string& id) const { return Card() / ("SONG" + id + ".QM0"); }

    qmtest::TempDir m_dir;
};

// Opens the file in binary and lets the reader fill the list; the reader's bool result is the
// outcome.
template <typename List, typename Reader>
bool ReadInto(const std::filesystem::path& path, List& list, Reader read) {
    std::ifstream in(path, std::ios::binary);
    return read(in, list);
}

TEST_F(CardFolder, InformationFiles) {
    std::string id;
    // The disk information names 0002 as current, as the generator was told.
    ASSERT_TRUE(CDiskInfoFile().Load((Card() / CDiskInfoFile::FileName()).string(), id));
    EXPECT_EQ(id, "0002");
    struct Case { const char* id; const char* name; int flag; };
    // Names come back padded with spaces to eight characters; the flag is 1 only for the song
    // given to --protect.
    for (const Case& c : {Case{"0001", "ZEBRA   ", 0}, Case{"0002", "ALPHA   ", 1}}) {
        std::string name;
        std::uint8_t flag = 9;
        ASSERT_TRUE(CSongInfoFile().Load((Song(c.id) / CSongInfoFile::FileName()).string(), name, flag));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(CardFolder, SongFilesReadFieldByField) {
    CPatterns patterns;
    ASSERT_TRUE(ReadInto(Song("0001") / "PATTERN.QM0", patterns, ReadPatternFile));
    struct PatternCase { int slot; const char* name; int code; int measures; std::size_t events; };
    // Slots 3 and 99 hold the generator's blank pattern: spaces, code 19, one measure, no events;
    // code 18 reads as 3/4 below.
    const PatternCase kPatterns[] = {
        {0, "BEAT 8  ", 19, 2, 25}, {1, "FILL 1  ", 19, 1, 9}, {2, "WALTZ   ", 18, 2, 6},
        {3, "        ", 19, 1, 0}, {4, "SIX8    ", 29, 1, 8}, {99, "        ", 19, 1, 0},
    };
    for (const PatternCase& c : kPatterns) {
        const CPattern& p = patterns[static_cast<std::size_t>(c.slot)];
        EXPECT_EQ(p.Name(), c.name) << c.slot;
        EXPECT_EQ(p.TimeSignatureCode(), c.code) << c.slot;
        EXPECT_EQ(p.MeasureCount(), c.measures) << c.slot;
        EXPECT_EQ(p.Events().size(), c.events) << c.slot;
    }
    EXPECT_EQ(patterns[2].TimeSignatureText(), "3/4");
    EXPECT_EQ(patterns[2].Events()[0], (CPattern::CEvent{0, 24, 36, 118}));
    EXPECT_EQ(patterns[2].Events()[1], (CPattern::CEvent{96, 24, 42, 80}));

    CArranges arranges;
    ASSERT_TRUE(ReadInto(Song("0001") / "ARRANGE2.QM0", arranges, ReadArrangeFile));
    EXPECT_EQ(arranges[0].Name(), "ARR1    ");
    EXPECT_EQ(arranges[0].KitGroup(), 1);
    // The last step's length is the gap to the end marker's 0xFFFF start: 65535 − 5 = 65530, and
    // 65535 for a single step at 0; reading keeps these raw lengths.
    EXPECT_EQ(arranges[0].Steps(), (CArrange::CMap{{0, 1200, 1, 0, 2}, {2, 1200, 1, 1, 1}, {3, 1000, 1, 0, 2}, {5, 1000, 0, 5, 65530}}));
    EXPECT_EQ(arranges[1].KitNumber(), 3);
    EXPECT_EQ(arranges[1].Steps(), (CArrange::CMap{{0, 900, 1, 2, 65535}}));

    CDrumKits kits;
    ASSERT_TRUE(ReadInto(Song("0001") / "DRUMKIT.QM0", kits, ReadDrumKitFile));
    EXPECT_EQ(kits[4].Name(), "Kit5    ");
    const CDrumPad* hat = kits[2].FindPad(42);
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->toneSource, 0);
    EXPECT_EQ(hat->toneNumber, 7);
    // The level byte 221 reads as a fraction of 255.
    EXPECT_DOUBLE_EQ(hat->level, 221 / 255.0);
    EXPECT_EQ(hat->pan, 47);
    EXPECT_EQ(hat->choke, 1);
    EXPECT_EQ(kits[0].FindPad(60)->toneNumber, 255);

    CPatterns blank;
    ASSERT_TRUE(ReadInto(Song("0002") / "PATTERN.QM0", blank, ReadPatternFile));
    // The second song was generated without events.
    EXPECT_EQ(blank.EventSlotsUsed(), 0);
}

TEST_F(CardFolder, InPlaceWritersRewriteEveryFileUnchanged) {
    for (const char* id : {"0001", "0002"}) {
        const auto song = Song(id);
        // A raw copy of the original lets cmp check the result independently of SameBytes.
        std::filesystem::copy_file(song / "PATTERN.QM0", m_dir / "PATTERN.orig");
        const std::string pattern = Bytes(song / "PATTERN.QM0");
        const std::string arrange = Bytes(song / "ARRANGE2.QM0");
        const std::string drumkit = Bytes(song / "DRUMKIT.QM0");
        CPatterns patterns;
        CArranges arranges;
        CDrumKits kits;
        ASSERT_TRUE(ReadInto(song / "PATTERN.QM0", patterns, ReadPatternFile));
        ASSERT_TRUE(ReadInto(song / "ARRANGE2.QM0", arranges, ReadArrangeFile));
        ASSERT_TRUE(ReadInto(song / "DRUMKIT.QM0", kits, ReadDrumKitFile));
        // Trimming changes the arranges' step lists, yet the rewritten file must still match the
        // original bytes.
        for (CArrange& a : arranges)
            a.TrimEndSteps();
        ASSERT_TRUE(modeltest::WriteInPlace(song / "PATTERN.QM0", [&](std::ostream& o) { return WritePatternFile(o, patterns); }));
        ASSERT_TRUE(modeltest::WriteInPlace(song / "ARRANGE2.QM0", [&](std::ostream& o) { return WriteArrangeFile(o, arranges); }));
        ASSERT_TRUE(modeltest::WriteInPlace(song / "DRUMKIT.QM0", [&](std::ostream& o) { return WriteDrumKitFile(o, kits); }));
        EXPECT_TRUE(modeltest::SameBytes(Bytes(song / "PATTERN.QM0"), pattern)) << id;
        EXPECT_TRUE(modeltest::SameBytes(Bytes(song / "ARRANGE2.QM0"), arrange)) << id;
        EXPECT_TRUE(modeltest::SameBytes(Bytes(song / "DRUMKIT.QM0"), drumkit)) << id;
        // cmp exits 0 only for identical files.
        EXPECT_EQ(qmtest::RunCommand("cmp '" + (m_dir / "PATTERN.orig").string() + "' '" + (song / "PATTERN.QM0").string() + "'"), 0);
        // copy_file fails on an existing target, so the copy is removed before the next song.
        std::filesystem::remove(m_dir / "PATTERN.orig");
    }
}

} // namespace
