/*
 * Tests the drum kit file reader and writer against cards built by MakeCard from a JSON
 * description. Reading should give five kits of 65 pads, one pad for each note from 24 to 88, and
 * each pad should point back to its kit. Writing goes over the bytes of an existing file, and the
 * result is checked byte by byte against the original or against a freshly generated card. Refused
 * reads must leave the caller's kits as they were, and a refused write must leave the stream
 * untouched. Fuzzed inputs derived from a valid file check that whatever the reader accepts can be
 * written back.
 */
#include "model/DrumKitFile.h"

#include "CardFixture.h"
#include "support/Fuzz.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using modeltest::Bytes;
using modeltest::MakeCard;

// Puts the drum kit JSON into a minimal card with one song "0001", so each test only has to
// describe the kits.
std::string KitCard(const std::string& drumkitJson) {
    return R"({"reserved": 165, "kindTags": "custom kind tag!", "songs": [{"id": "0001", "drumkit": )" + drumkitJson + "}]}";
}

// Each pad array holds tone source, tone number, attenuation, pan and a choke byte. The cases
// below show choke byte 255 and the odd value 1 both read as choke 0, while 0 reads as choke 1.
// "STANDARD1" is longer than the eight characters that are read back.
const char* const kKits = R"({"kits": [
    {"slot": 0, "name": "STANDARD1", "pads": {"36": [0, 4, 0, 64, 255], "42": [0, 7, 34, 47, 0], "88": [1, 7, 255, 100, 1]}},
    {"slot": 4, "name": "LAST", "pads": {"24": [1, 199, 128, 0, 0]}}]})";

bool ReadKits(const std::filesystem::path& path, CDrumKits& kits) {
    std::ifstream in(path, std::ios::binary);
    return ReadDrumKitFile(in, kits);
}

TEST(DrumKitFile, ReadsGeneratedFileFieldByField) {
    qmtest::TempDir dir;
    const auto song = MakeCard(dir, KitCard(kKits));
    CDrumKits kits;
    ASSERT_TRUE(ReadKits(song / "DRUMKIT.QM0", kits));
    ASSERT_EQ(kits.size(), 5u);
    EXPECT_EQ(kits[0].Name(), "STANDARD");
    EXPECT_EQ(kits[1].Name(), "        ");
    EXPECT_EQ(kits[4].Name(), "LAST    ");
    for (const CDrumKit& kit : kits) {
        ASSERT_EQ(kit.Pads().size(), 65u);
        for (int i = 0; i < 65; ++i) {
            const CDrumPad& pad = kit.Pads()[static_cast<std::size_t>(i)];
            EXPECT_EQ(pad.owner, &kit);
            EXPECT_EQ(pad.note, 24 + i);
            EXPECT_EQ(pad.name, SongVoiceName(24 + i));
        }
    }
    // Kit 2 is not in the JSON, so its note 50 shows an unassigned pad: source and number 255,
    // full level, pan 64, no choke. Attenuation 34 gives level (255 - 34) / 255 = 221/255.
    struct Case { int kit; int note; int source; int number; double level; int pan; int choke; };
    const Case kCases[] = {
        {0, 36, 0, 4, 1.0, 64, 0},
        {0, 42, 0, 7, 221 / 255.0, 47, 1},
        {0, 88, 1, 7, 0.0, 100, 0},
        {4, 24, 1, 199, 127 / 255.0, 0, 1},
        {2, 50, 255, 255, 1.0, 64, 0},
    };
    for (const Case& c : kCases) {
        const CDrumPad* pad = kits[static_cast<std::size_t>(c.kit)].FindPad(c.note);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->toneSource, c.source) << c.note;
        EXPECT_EQ(pad->toneNumber, c.number) << c.note;
        EXPECT_DOUBLE_EQ(pad->level, c.level) << c.note;
        EXPECT_EQ(pad->pan, c.pan) << c.note;
        EXPECT_EQ(pad->choke, c.choke) << c.note;
    }
}

TEST(DrumKitFile, RewriteInPlaceChangesOnlyTheEditedBytes) {
    qmtest::TempDir dir;
    const auto file = MakeCard(dir, KitCard(kKits)) / "DRUMKIT.QM0";
    const std::string original = Bytes(file);
    CDrumKits kits;
    ASSERT_TRUE(ReadKits(file, kits));
    // Restores the full raw name as it was on the card, so that the name bytes don't count as a
    // difference even though Name() returned only eight characters.
    kits[0].SetRawName("STANDARD1");
    // Everything but the non-canonical choke byte 1 of note 88 (read as clear, written as 255)
    // comes back as it was.
    ASSERT_TRUE(modeltest::WriteInPlace(file, [&](std::ostream& o) { return WriteDrumKitFile(o, kits); }));
    // The one expected offset is 132 + 64 * 8 + 4 = 648; 64 is the pad index of note 88 (88 - 24).
    EXPECT_EQ(modeltest::DifferingOffsets(Bytes(file), original), (std::vector<std::size_t>{132 + 64 * 8 + 4}));

    // The expected card shows how these edits land on disk: level 0.5 becomes attenuation 128,
    // choke 1 becomes byte 0, and note 88's choke byte is now the canonical 255.
    kits[2].SetRawName("EDIT");
    kits[2].SetPadPan(100, 36);
    std::vector<CDrumPad> pads = kits[2].Pads();
    pads[38 - 24].toneSource = 1;
    pads[38 - 24].toneNumber = 7;
    pads[38 - 24].level = 0.5;
    pads[38 - 24].choke = 1;
    kits[2].SetPads(pads);
    ASSERT_TRUE(modeltest::WriteInPlace(file, [&](std::ostream& o) { return WriteDrumKitFile(o, kits); }));
    qmtest::TempDir expectedDir;
    const auto expected = MakeCard(expectedDir, KitCard(R"({"kits": [
        {"slot": 0, "name": "STANDARD1", "pads": {"36": [0, 4, 0, 64, 255], "42": [0, 7, 34, 47, 0], "88": [1, 7, 255, 100, 255]}},
        {"slot": 2, "name": "EDIT", "pads": {"36": [255, 255, 0, 100, 255], "38": [1, 7, 128, 64, 0]}},
        {"slot": 4, "name": "LAST", "pads": {"24": [1, 199, 128, 0, 0]}}]})"));
    EXPECT_TRUE(modeltest::SameBytes(Bytes(file), Bytes(expected / "DRUMKIT.QM0")));
}

TEST(DrumKitFile, LevelBytes) {
    struct Case { double level; int byte; };
    // Levels outside 0..1 clamp to 0 or 255 attenuation. Both 0.5 and 127/255 give 128 (255 -
    // 127.5 rounded up, and 255 - 127), so a 0.5 level reads back as 127/255.
    const Case kCases[] = {{1.0, 0}, {0.0, 255}, {0.5, 128}, {1.01, 0}, {-0.5, 255}, {2.0, 0}, {127 / 255.0, 128}};
    for (const Case& c : kCases)
        EXPECT_EQ(LevelToAttenuation(c.level), c.byte) << c.level;
    EXPECT_DOUBLE_EQ(AttenuationToLevel(128), 127 / 255.0);
    EXPECT_DOUBLE_EQ(AttenuationToLevel(0), 1.0);
}

TEST(DrumKitFile, WideNoteRangesKeepEveryPadOnItsNote) {
    // Every record of notes 0..127 carries its note as pan and kit number as tone number.
    std::string kits = R"({"low": 0, "high": 127, "kits": [)";
    // Pan is set to the note and tone number to the kit, so a pad stored on the wrong note or kit
    // would show up in the checks below.
    for (int k = 0; k < 5; ++k) {
        kits += std::string(k ? "," : "") + R"({"slot": )" + std::to_string(k) + R"(, "pads": {)";
        for (int note = 0; note < 128; ++note)
            kits += std::string(note ? "," : "") + "\"" + std::to_string(note) + "\": [0, " + std::to_string(k) +
                    ", 0, " + std::to_string(note) + ", 255]";
        kits += "}}";
    }
    kits += "]}";
    qmtest::TempDir dir;
    const auto song = MakeCard(dir, KitCard(kits));
    CDrumKits read;
    ASSERT_TRUE(ReadKits(song / "DRUMKIT.QM0", read));
    // The file covers notes 0..127, but only 24..88 are checked; each must still sit on its own
    // note.
    for (int k = 0; k < 5; ++k)
        for (int note = 24; note <= 88; ++note) {
            const CDrumPad* pad = read[static_cast<std::size_t>(k)].FindPad(note);
            ASSERT_NE(pad, nullptr);
            EXPECT_EQ(pad->pan, note);
            EXPECT_EQ(pad->toneNumber, k);
        }
}

// Pre-fills two kits and names one "KEEP", so a refused read that clears, resizes or partly fills
// the vector makes the checks fail for every stream kind that ForEachStream supplies.
void ReadRefused(const std::string& bytes, const char* what) {
    modeltest::ForEachStream(bytes, [&](std::istream& in, const char* stream) {
        CDrumKits kits(2);
        kits[1].SetRawName("KEEP");
        EXPECT_FALSE(ReadDrumKitFile(in, kits)) << what << ", " << stream;
        ASSERT_EQ(kits.size(), 2u) << what << ", " << stream;
        EXPECT_EQ(kits[1].Name(), "KEEP") << what << ", " << stream;
    });
}

TEST(DrumKitFile, CountsAndRanges) {
    struct Case { const char* what; const char* json; bool ok; };
    // Ranges that don't reach 24 or 88 at their ends and a count of four are refused. A count of
    // six is accepted, but only five kits come back, and the slot 5 kit is dropped.
    const Case kCases[] = {
        {"30 to 80", R"({"low": 30, "high": 80})", false},
        {"24 to 87", R"({"low": 24, "high": 87})", false},
        {"20 to 84", R"({"low": 20, "high": 84})", true},
        {"4 kits", R"({"count": 4})", false},
        {"6 kits", R"({"count": 6, "kits": [{"slot": 5, "name": "SIXTH"}, {"slot": 4, "name": "FIFTH"}]})", true},
    };
    for (const Case& c : kCases) {
        qmtest::TempDir dir;
        const auto file = MakeCard(dir, KitCard(c.json)) / "DRUMKIT.QM0";
        if (!c.ok) {
            ReadRefused(Bytes(file), c.what);
            continue;
        }
        CDrumKits kits;
        ASSERT_TRUE(ReadKits(file, kits)) << c.what;
        EXPECT_EQ(kits.size(), 5u) << c.what;
    }
}

// The writer is given a stream already sized to kFileSize, the same as the in-place writes in the
// tests above.
std::string ValidFile() {
    CDrumKits kits(5);
    for (CDrumKit& kit : kits)
        kit.ResetPads();
    kits[3].SetRawName("KIT3");
    std::stringstream file(std::string(CDrumKitFile::kFileSize, '\0'));
    EXPECT_TRUE(WriteDrumKitFile(file, kits));
    return file.str();
}

TEST(DrumKitFile, RefusesBadFiles) {
    const std::string valid = ValidFile();
    struct Case { const char* what; std::function<void(std::string&)> change; };
    // Offset 48 is where "255 kits" is put in; the other cases cut the file to one byte short or
    // to just 50 bytes.
    const Case kCases[] = {
        {"format tag", [](std::string& b) { b[0] = 'W'; }},
        {"pattern file", [](std::string& b) { b.replace(48, 4, std::string("\x1c\0\0\0", 4)); }},
        {"255 kits in a short file", [](std::string& b) { b[48] = '\xFF'; }},
        {"one byte short", [](std::string& b) { b.pop_back(); }},
        {"header only", [](std::string& b) { b.resize(50); }},
    };
    for (const Case& c : kCases) {
        std::string bytes = valid;
        c.change(bytes);
        ReadRefused(bytes, c.what);
    }
}

// Four kits, or five kits where one has 64 pads, must be refused before any byte of the 'q'-filled
// buffer changes.
TEST(DrumKitFile, WriterRefusesIncompleteKitsBeforeWriting) {
    const std::string before(CDrumKitFile::kFileSize, 'q');
    CDrumKits four(4);
    for (CDrumKit& kit : four)
        kit.ResetPads();
    CDrumKits shortKit = CDrumKits(5);
    for (CDrumKit& kit : shortKit)
        kit.ResetPads();
    std::vector<CDrumPad> pads = shortKit[2].Pads();
    pads.pop_back();
    shortKit[2].SetPads(pads);
    for (const CDrumKits* kits : {&four, &shortKit}) {
        std::stringstream file(before);
        EXPECT_FALSE(WriteDrumKitFile(file, *kits));
        EXPECT_TRUE(modeltest::SameBytes(file.str(), before));
    }
}

TEST(DrumKitFile, FuzzedFilesNeverCrashTheReader) {
    const std::string valid = ValidFile();
    // The valid file is the seed. Any mutated input the reader accepts must give exactly five kits
    // that the writer accepts again.
    qmtest::RunFuzz({std::vector<std::uint8_t>(valid.begin(), valid.end())}, [](const std::uint8_t* data, std::size_t size) {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        CDrumKits kits;
        if (ReadDrumKitFile(in, kits)) {
            EXPECT_EQ(kits.size(), 5u);
            std::stringstream out(std::string(CDrumKitFile::kFileSize, '\0'));
            EXPECT_TRUE(WriteDrumKitFile(out, kits));
        }
    }, 6000);
}

} // namespace
