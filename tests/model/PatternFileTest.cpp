/*
 * Tests the pattern file codec on cards that MakeCard builds from JSON descriptions, and on
 * in-memory images of CPatternFile::kFileSize bytes. The layout these tests pin down is a 48-byte
 * tag area, then four 32-bit little-endian header values at 48 to 63 (record size 28, record count
 * 100, slot size 8, slot count 5,000). Then come 100 records of 28 bytes from offset 64, whose run
 * address sits at record offset 20. Then come 5,000 event slots of 8 bytes from offset 2864 (64 +
 * 100 × 28). Writing goes into an existing image, and reading always yields exactly 100 patterns.
 */
#include "model/PatternFile.h"

#include "CardFixture.h"
#include "support/Fuzz.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Event = CPattern::CEvent;
using modeltest::Bytes;
using modeltest::MakeCard;
using modeltest::PutU32;

// The reserved byte and the kind and model tags are given explicit values, so the rewrite test can
// show that the writer keeps them. The card holds one song, "0001", whose pattern file patternJson
// describes.
std::string PatternCard(const std::string& patternJson, int reserved = 0xA5) {
    return R"({"reserved": )" + std::to_string(reserved) + R"(, "kindTags": "custom kind tag!",
               "modelTag": "model tag  here!", "songs": [{"id": "0001", "pattern": )" + patternJson + "}]}";
}

// Slot 0 uses the defaults, which read back as code 19 with one measure. Slot 2's ten-character
// name is cut to 8. Slot 99 has a name but no events, and every other slot is left empty.
const char* const kThreePatterns = R"({"patterns": [
    {"slot": 0, "name": "ROCK1", "events": [[0,10,36,100],[96,10,38,90],[96,10,42,80]]},
    {"slot": 2, "name": "FILL 12345", "code": 29, "measures": 300, "events": [[0,5,49,127]]},
    {"slot": 99, "name": "LAST"}]})";

// The stream is opened in binary mode so that the bytes reach ReadPatternFile unchanged on every
// platform.
bool ReadFile(const std::filesystem::path& path, CPatterns& patterns) {
    std::ifstream in(path, std::ios::binary);
    return ReadPatternFile(in, patterns);
}

TEST(PatternFile, ReadsGeneratedFileFieldByField) {
    qmtest::TempDir dir;
    const auto song = MakeCard(dir, PatternCard(kThreePatterns));
    CPatterns patterns;
    ASSERT_TRUE(ReadFile(song / "PATTERN.QM0", patterns));
    ASSERT_EQ(patterns.size(), 100u);
    EXPECT_EQ(patterns[0].Name(), "ROCK1   ");
    EXPECT_EQ(patterns[0].TimeSignatureCode(), 19);
    EXPECT_EQ(patterns[0].MeasureCount(), 1);
    EXPECT_EQ(patterns[0].Events(), (CPattern::CEvents{{0, 10, 36, 100}, {96, 10, 38, 90}, {96, 10, 42, 80}}));
    EXPECT_TRUE(patterns[1].Events().empty());
    EXPECT_EQ(patterns[2].Name(), "FILL 123");
    EXPECT_EQ(patterns[2].TimeSignatureCode(), 29);
    EXPECT_EQ(patterns[2].MeasureCount(), 300);
    EXPECT_EQ(patterns[2].Events(), (CPattern::CEvents{{0, 5, 49, 127}}));
    EXPECT_EQ(patterns[99].Name(), "LAST    ");
    // Each non-empty pattern uses its events plus one end-marker slot, and empty patterns use
    // none: (3 + 1) + (1 + 1) = 6.
    EXPECT_EQ(patterns.EventSlotsUsed(), 6);
}

TEST(PatternFile, RewriteInPlaceChangesOnlyTheEditedBytes) {
    qmtest::TempDir dir;
    const auto song = MakeCard(dir, PatternCard(kThreePatterns));
    const auto file = song / "PATTERN.QM0";
    const std::string original = Bytes(file);
    CPatterns patterns;
    ASSERT_TRUE(ReadFile(file, patterns));

    // Unchanged patterns rewrite the file with its tags and reserved bytes; only the name
    // characters past the 8 a pattern keeps ("45" of "FILL 12345" at 128, 129) become blanks.
    ASSERT_TRUE(modeltest::WriteInPlace(file, [&](std::ostream& o) { return WritePatternFile(o, patterns); }));
    // Record 2 begins at 64 + 2 × 28 = 120, so the ninth and tenth name characters are bytes 128
    // and 129.
    EXPECT_EQ(modeltest::DifferingOffsets(Bytes(file), original), (std::vector<std::size_t>{128, 129}));

    // An edit gives exactly the file the independent generator lays out for the edited song.
    int error = 0;
    // Giving pattern 1 an event moves pattern 2's run two slots later. The expected card therefore
    // has to list every pattern again, and it names slot 2 by its truncated in-memory name, "FILL
    // 123".
    ASSERT_TRUE(patterns[1].InsertEvent({48, 7, 46, 64}, error));
    patterns[1].SetName("NEW");
    ASSERT_TRUE(modeltest::WriteInPlace(file, [&](std::ostream& o) { return WritePatternFile(o, patterns); }));
    qmtest::TempDir expectedDir;
    const auto expected = MakeCard(expectedDir, PatternCard(R"({"patterns": [
        {"slot": 0, "name": "ROCK1", "events": [[0,10,36,100],[96,10,38,90],[96,10,42,80]]},
        {"slot": 1, "name": "NEW", "events": [[48,7,46,64]]},
        {"slot": 2, "name": "FILL 123", "code": 29, "measures": 300, "events": [[0,5,49,127]]},
        {"slot": 99, "name": "LAST"}]})"));
    // The whole file is compared, so this also checks the tags, the reserved bytes and all 5,000
    // slots.
    EXPECT_TRUE(modeltest::SameBytes(Bytes(file), Bytes(expected / "PATTERN.QM0")));
}

TEST(PatternFile, WriterAddressesAndSlots) {
    CPatterns patterns(100);
    int error = 0;
    for (std::uint32_t t = 0; t < 3; ++t)
        patterns[0].InsertEvent({t, 1, 36, 1}, error);
    patterns[2].InsertEvent({5, 1, 38, 2}, error);
    // The writer overwrites an image that already has the full size, so the stream starts as
    // kFileSize zero bytes.
    std::stringstream file(std::string(CPatternFile::kFileSize, '\0'));
    ASSERT_TRUE(WritePatternFile(file, patterns));
    const std::string bytes = file.str();
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(CPatternFile::kFileSize));
    // This reads a little-endian 32-bit value at a byte offset of the written image.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(u32(48), 28u);
    EXPECT_EQ(u32(52), 100u);
    EXPECT_EQ(u32(56), 8u);
    EXPECT_EQ(u32(60), 5000u);
    // Run addresses start at 0x08000000 for the first slot.
    EXPECT_EQ(u32(64 + 20), 0x08000000u);
    // An empty pattern stores address 0 instead of pointing at a slot.
    EXPECT_EQ(u32(64 + 28 + 20), 0u);
    // Pattern 2's run follows pattern 0's four slots (three events plus an end marker): 4 × 8 = 32
    // bytes later.
    EXPECT_EQ(u32(64 + 56 + 20), 0x08000000u + 32);
    // Slot 3 ends pattern 0's run, whose events are in slots 0 to 2, with all bytes set to 0xFF.
    EXPECT_EQ(bytes.substr(2864 + 3 * 8, 8), std::string(8, '\xFF'));
    // Slot 5 ends pattern 2's run after its one event in slot 4.
    EXPECT_EQ(bytes.substr(2864 + 5 * 8, 8), std::string(8, '\xFF'));
    // Unused slots, from 6 through the last one (4,999), are written with this fill pattern rather
    // than with end markers.
    EXPECT_EQ(bytes.substr(2864 + 6 * 8, 8), std::string("\xFF\xFF\xFF\xFF\0\0\xFF\0", 8));
    EXPECT_EQ(bytes.substr(2864 + 4999 * 8, 8), std::string("\xFF\xFF\xFF\xFF\0\0\xFF\0", 8));

    // Without any event: 100 zero addresses, 5,000 fill slots, 100 empty patterns read back.
    CPatterns empty(100);
    std::stringstream blank(std::string(CPatternFile::kFileSize, '\0'));
    ASSERT_TRUE(WritePatternFile(blank, empty));
    CPatterns back;
    ASSERT_TRUE(ReadPatternFile(blank, back));
    EXPECT_EQ(back.size(), 100u);
    EXPECT_EQ(back.EventSlotsUsed(), 0);
}

// Patterns 0 and 1 get generated runs, and the others get raw addresses. Patterns 3 and 7 point at
// the base, which is where pattern 0's run begins, so they read back pattern 0's events. Pattern
// 5's address minus the base is 40,000 = 5,000 × 8, the first byte after the slot area, so it
// reads as empty.
TEST(PatternFile, RunsAreFoundRelativeToTheSmallestAddress) {
    qmtest::TempDir dir;
    // Patterns 3 and 7 share a run; pattern 5 points past the slot area; the file's base is 256.
    const auto song = MakeCard(dir, PatternCard(R"({"base": 256, "patterns": [
        {"slot": 0, "events": [[1,1,36,1],[2,1,36,2]]},
        {"slot": 1, "events": [[3,1,38,3]]},
        {"slot": 3, "address": 256},
        {"slot": 5, "address": 40256},
        {"slot": 7, "address": 256}]})"));
    CPatterns patterns;
    ASSERT_TRUE(ReadFile(song / "PATTERN.QM0", patterns));
    EXPECT_EQ(patterns[0].Events().size(), 2u);
    EXPECT_EQ(patterns[1].Events(), (CPattern::CEvents{{3, 1, 38, 3}}));
    EXPECT_EQ(patterns[3].Events(), patterns[0].Events());
    EXPECT_EQ(patterns[7].Events(), patterns[0].Events());
    EXPECT_TRUE(patterns[5].Events().empty());
}

// Pattern 0's address is the smallest, so its run is found at the first slot. The other two
// addresses lie so far from it that their offsets fall outside the slot area, and both read as
// empty instead of wrapping around.
TEST(PatternFile, AddressesThatWouldOverflowGiveNoEvents) {
    qmtest::TempDir dir;
    // Signed-overflow pair: the smallest address is 0x80000000, the other 0x7FFFFFF8.
    const auto song = MakeCard(dir, PatternCard(R"({"patterns": [
        {"slot": 0, "address": 2147483648, "events": [[1,1,36,1]]},
        {"slot": 1, "address": 2147483640},
        {"slot": 2, "address": 4294967295}]})"));
    CPatterns patterns;
    ASSERT_TRUE(ReadFile(song / "PATTERN.QM0", patterns));
    EXPECT_EQ(patterns[0].Events(), (CPattern::CEvents{{1, 1, 36, 1}}));
    EXPECT_TRUE(patterns[1].Events().empty());
    EXPECT_TRUE(patterns[2].Events().empty());
}

// A header with more records (120) and slots (6,000) than the writer uses is still read. Only
// patterns 0 to 99 are kept, so the events described for slot 110 are dropped.
TEST(PatternFile, ExtraRecordsAndSlotsKeepTheSongAtOneHundredPatterns) {
    qmtest::TempDir dir;
    const auto song = MakeCard(dir, PatternCard(R"({"records": 120, "slots": 6000, "patterns": [
        {"slot": 99, "name": "P99", "events": [[1,1,36,1]]},
        {"slot": 110, "name": "P110", "events": [[2,1,38,2]]}]})"));
    CPatterns patterns;
    ASSERT_TRUE(ReadFile(song / "PATTERN.QM0", patterns));
    ASSERT_EQ(patterns.size(), 100u);
    EXPECT_EQ(patterns[99].Events(), (CPattern::CEvents{{1, 1, 36, 1}}));

    // A longer list writes patterns 0 to 99 only, and packs no events of the others.
    patterns.resize(120);
    int error = 0;
    for (std::uint32_t t = 0; t < 4000; ++t)
        patterns[110].InsertEvent({t, 1, 36, 1}, error);
    std::stringstream file(std::string(CPatternFile::kFileSize, '\0'));
    ASSERT_TRUE(WritePatternFile(file, patterns));
    EXPECT_EQ(file.str().size(), static_cast<std::size_t>(CPatternFile::kFileSize));
    CPatterns back;
    ASSERT_TRUE(ReadPatternFile(file, back));
    EXPECT_EQ(back.EventSlotsUsed(), 2);
}

// Pattern 0 needs 4,999 + 1 = 5,000 slots and pattern 1 needs 2 more, which is over the 5,000
// available. The image is filled with 'q' so that the check can show the refused write left every
// byte alone.
TEST(PatternFile, RefusesSongsThatDoNotFitBeforeTouchingTheFile) {
    CPatterns patterns(100);
    int error = 0;
    for (std::uint32_t t = 0; t < 4999; ++t)
        patterns[0].InsertEvent({t, 1, 36, 1}, error);
    patterns[1].InsertEvent({0, 1, 36, 1}, error); // 5,000 + 2 slots
    const std::string before(CPatternFile::kFileSize, 'q');
    std::stringstream file(before);
    EXPECT_FALSE(WritePatternFile(file, patterns));
    EXPECT_TRUE(modeltest::SameBytes(file.str(), before));

    // Events() gives write access. Emptying pattern 1 leaves exactly 5,000 slots, which still
    // fits.
    patterns[1].Events().clear(); // exactly 5,000 slots fits
    EXPECT_TRUE(WritePatternFile(file, patterns));
    CPatterns back;
    ASSERT_TRUE(ReadPatternFile(file, back));
    EXPECT_EQ(back[0].Events().size(), 4999u);

    // A list with fewer than 100 patterns is also refused without writing.
    CPatterns tooFew(99);
    std::stringstream other(before);
    EXPECT_FALSE(WritePatternFile(other, tooFew));
    EXPECT_TRUE(modeltest::SameBytes(other.str(), before));
}

// An event field at its end-marker value is written one lower, so no stored event can end a run
// early: duration 0xFFFF becomes 0xFFFE, velocity 0xFF becomes 0xFE, and tick 0xFFFFFFFF with note
// 0xFF become 0xFFFFFFFE and 0xFE. The events are assigned directly, not inserted, so their order
// is kept even though it is not in tick order.
TEST(PatternFile, InRunEventsNeverEndTheRun) {
    CPatterns patterns(100);
    patterns[0].Events() = {{0, 0xFFFF, 36, 100}, {5, 10, 38, 0xFF}, {0xFFFFFFFF, 1, 0xFF, 1}, {9, 1, 42, 1}};
    std::stringstream file(std::string(CPatternFile::kFileSize, '\0'));
    ASSERT_TRUE(WritePatternFile(file, patterns));
    CPatterns back;
    ASSERT_TRUE(ReadPatternFile(file, back));
    EXPECT_EQ(back[0].Events(), (CPattern::CEvents{{0, 0xFFFE, 36, 100}, {5, 10, 38, 0xFE}, {0xFFFFFFFE, 1, 0xFE, 1}, {9, 1, 42, 1}}));
}

// This is a minimal valid image: one event in pattern 4, written over a zero-filled file.
std::string ValidFile() {
    CPatterns patterns(100);
    int error = 0;
    patterns[4].InsertEvent({1, 2, 36, 3}, error);
    std::stringstream file(std::string(CPatternFile::kFileSize, '\0'));
    EXPECT_TRUE(WritePatternFile(file, patterns));
    return file.str();
}

// Each case corrupts one header value or cuts the image short. Counts below 100 records or 5,000
// slots, other record or slot sizes, a count with the sign bit set, and counts too large for the
// image are all refused. For every stream kind that ForEachStream supplies, the read must fail and
// leave the caller's three-pattern list, with its "KEEP" name, as it was.
TEST(PatternFile, RefusesBadFilesAndLeavesTheListAlone) {
    const std::string valid = ValidFile();
    struct Case { const char* what; std::function<void(std::string&)> change; };
    const Case kCases[] = {
        {"format tag", [](std::string& b) { b[3] = 'k'; }},
        {"record size", [](std::string& b) { PutU32(b, 48, 27); }},
        {"record count 99", [](std::string& b) { PutU32(b, 52, 99); }},
        {"negative record count", [](std::string& b) { PutU32(b, 52, 0x80000000); }},
        {"slot size", [](std::string& b) { PutU32(b, 56, 16); }},
        {"slot count 4999", [](std::string& b) { PutU32(b, 60, 4999); }},
        {"huge record count", [](std::string& b) { PutU32(b, 52, 0x7FFFFFFF); }},
        {"huge slot count", [](std::string& b) { PutU32(b, 60, 0x7FFFFFFF); }},
        {"one byte short", [](std::string& b) { b.pop_back(); }},
        {"header only", [](std::string& b) { b.resize(48); }},
        {"empty", [](std::string& b) { b.clear(); }},
    };
    for (const Case& c : kCases) {
        std::string bytes = valid;
        c.change(bytes);
        modeltest::ForEachStream(bytes, [&](std::istream& in, const char* stream) {
            CPatterns patterns(3);
            patterns[1].SetName("KEEP");
            EXPECT_FALSE(ReadPatternFile(in, patterns)) << c.what << ", " << stream;
            ASSERT_EQ(patterns.size(), 3u) << c.what << ", " << stream;
            EXPECT_EQ(patterns[1].Name(), "KEEP    ") << c.what << ", " << stream;
        });
    }
    // The unmodified image still reads, so each failure above comes from its edit alone.
    std::istringstream in(valid);
    CPatterns patterns;
    ASSERT_TRUE(ReadPatternFile(in, patterns));
    EXPECT_EQ(patterns[4].Events().size(), 1u);
}

TEST(PatternFile, FuzzedFilesNeverCrashTheReader) {
    const std::string valid = ValidFile();
    // Small seeds keep mutations near the header and the first records and slots.
    std::vector<std::uint8_t> seed(valid.begin(), valid.end());
    // When a mutated image reads successfully, the result must have 100 patterns. Writing it back
    // must then succeed exactly when its slot use fits in kSlotCount.
    qmtest::RunFuzz({seed}, [](const std::uint8_t* data, std::size_t size) {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        CPatterns patterns;
        if (ReadPatternFile(in, patterns)) {
            EXPECT_EQ(patterns.size(), 100u);
            std::stringstream out(std::string(CPatternFile::kFileSize, '\0'));
            EXPECT_EQ(WritePatternFile(out, patterns), patterns.EventSlotsUsed() <= CPatternFile::kSlotCount);
        }
    }, 3000);
}

} // namespace
