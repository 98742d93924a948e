/*
 * Checks the disk-info and song-info readers against byte strings built in the test, then loads
 * each from a file on disk. Each header is three 16-byte fields (format tag, type tag, model), so
 * the body starts at byte 48. The disk reader takes the next four bytes as the song id. The song
 * reader takes an 8-character name from a 32-byte field, then one flag byte. A failed read must
 * leave its outputs as they were.
 */
#include "model/DiskInfoFile.h"
#include "model/SongInfoFile.h"

#include "support/Fuzz.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Both fields are exactly 16 characters, padded with blanks; the cases build on that 48-byte
// header length.
const std::string kFormat = "VESK QM0 Format ";
const std::string kModel = "QM-530          ";

TEST(DiskInfoFile, ReadsTheCurrentSongId) {
    struct Case { std::string bytes; bool ok; std::string id; };
    // The cases show that the disk reader ignores bytes after the four-byte id and also accepts a
    // SONGINFO type tag. Any byte values pass through as the id. A three-byte id fails, and the
    // format tag is compared with case, so "FORMAT" is refused.
    const Case kCases[] = {
        {kFormat + "DISKINFO Ver2.00" + kModel + "0005", true, "0005"},
        {kFormat + "DISKINFO Ver2.00" + kModel + "ABCDrest", true, "ABCD"},
        {kFormat + "SONGINFO Ver2.00" + kModel + "0042", true, "0042"},
        {kFormat + "DISKINFO Ver2.00" + kModel + std::string("\0\x01\xFF" "9", 4), true, std::string("\0\x01\xFF" "9", 4)},
        {kFormat + "DISKINFO Ver2.00" + kModel + "000", false, ""},
        {"VESK QM0 FORMAT " + std::string("DISKINFO Ver2.00") + kModel + "0005", false, ""},
    };
    for (const Case& c : kCases) {
        std::istringstream in(c.bytes);
        // The "keep" value shows that a failed read leaves the caller's id untouched.
        std::string id = "keep";
        EXPECT_EQ(CDiskInfoFile().Read(in, id), c.ok);
        EXPECT_EQ(id, c.ok ? c.id : "keep");
    }
    EXPECT_EQ(CDiskInfoFile::FileName(), "DISKINF2.QM0");

    qmtest::TempDir dir;
    std::string id;
    // A path with no file makes Load return false rather than throw.
    EXPECT_FALSE(CDiskInfoFile().Load((dir / "missing").string(), id));
    qmtest::WriteFile(dir / "DISKINF2.QM0", kFormat + "DISKINFO Ver2.00" + kModel + "0003");
    EXPECT_TRUE(CDiskInfoFile().Load((dir / "DISKINF2.QM0").string(), id));
    EXPECT_EQ(id, "0003");
}

TEST(SongInfoFile, ReadsNameAndWriteProtection) {
    const std::string head = kFormat + "SONGINFO Ver2.00" + kModel;
    struct Case { std::string body; bool ok; std::string name; int flag; };
    // The name is the first 8 of the 32 name bytes, with NULs kept. Any nonzero flag byte reads as
    // 1, so 0xFF gives 1. A body with no flag byte fails after the name is already set, while the
    // flag keeps 9. A body shorter than the name field changes neither output.
    const Case kCases[] = {
        {"SEVENCH" + std::string(25, ' ') + '\0', true, "SEVENCH ", 0},
        {"MYSONG" + std::string(26, ' ') + '\x01', true, "MYSONG  ", 1},
        {"LONGERNAME" + std::string(22, ' ') + '\xFF', true, "LONGERNA", 1},
        {std::string(32, '\0') + '\0', true, std::string(8, '\0'), 0},
        {"NOFLAG" + std::string(26, ' '), false, "NOFLAG  ", 9},
        {"SHORT", false, "keep", 9},
    };
    for (const Case& c : kCases) {
        std::istringstream in(head + c.body);
        std::string name = "keep";
        std::uint8_t flag = 9;
        // The expected name is streamed so that a failing case can be identified in the output.
        EXPECT_EQ(CSongInfoFile().Read(in, name, flag), c.ok) << c.name;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(flag, c.flag);
    }
    EXPECT_EQ(CSongInfoFile::FileName(), "SONGINF2.QM0");

    qmtest::TempDir dir;
    qmtest::WriteFile(dir / "SONGINF2.QM0", head + "TITLE" + std::string(27, ' ') + '\x01');
    std::string name;
    std::uint8_t flag = 0;
    ASSERT_TRUE(CSongInfoFile().Load((dir / "SONGINF2.QM0").string(), name, flag));
    EXPECT_EQ(name, "TITLE   ");
    EXPECT_EQ(flag, 1);
}

TEST(InfoFiles, FuzzedFilesNeverCrashTheReaders) {
    const std::string disk = kFormat + "DISKINFO Ver2.00" + kModel + "0001";
    const std::string song = kFormat + "SONGINFO Ver2.00" + kModel + "NAME" + std::string(28, ' ') + '\x01';
    // Both readers get the same mutated bytes, seeded with a valid disk file and a valid song
    // file. Whatever the input, the song reader's flag must stay 0 or 1.
    qmtest::RunFuzz({std::vector<std::uint8_t>(disk.begin(), disk.end()), std::vector<std::uint8_t>(song.begin(), song.end())},
                    [](const std::uint8_t* data, std::size_t size) {
                        const std::string bytes(reinterpret_cast<const char*>(data), size);
                        std::istringstream a(bytes);
                        std::istringstream b(bytes);
                        std::string text;
                        std::uint8_t flag = 0;
                        CDiskInfoFile().Read(a, text);
                        CSongInfoFile().Read(b, text, flag);
                        EXPECT_LE(flag, 1);
                    }, 4000);
}

} // namespace
