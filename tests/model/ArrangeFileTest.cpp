/*
 * Tests reading and writing ARRANGE2.QM0 on images that MakeCard builds from JSON card
 * descriptions. ReadArrangeFile fills a CArranges list whose steps carry a length derived from the
 * next step's start. WriteArrangeFile writes over an existing image of CArrangeFile::kFileSize
 * bytes. The tests check fields, rewrites that change only edited bytes, refusals that leave the
 * list or stream as they were, and fuzzed files that either fail or come back writable.
 */
#include "model/ArrangeFile.h"

#include "CardFixture.h"
#include "support/Fuzz.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Step = CArrange::CStep;
using modeltest::Bytes;
using modeltest::MakeCard;
using modeltest::PutU32;

// Wraps arrange JSON as the one song 0001 of a card description; MakeCard returns that song's
// folder, which holds ARRANGE2.QM0.
std::string ArrangeCard(const std::string& arrangeJson) {
    return R"({"reserved": 165, "modelTag": "other model", "songs": [{"id": "0001", "arrange": )" + arrangeJson + "}]}";
}

// Each step is a four-number list whose first entry is the start and second the tempo; slot 3's
// ten-letter name is longer than the eight characters a name keeps.
const char* const kArranges = R"({"arranges": [
    {"slot": 0, "name": "SONG A", "kitGroup": 1, "kitNumber": 3, "steps": [[0,1200,1,0],[4,975,0,326],[6,2500,1,99]]},
    {"slot": 3, "name": "LONGNAME12", "steps": [[0,1000,0,5]]}]})";

bool ReadArranges(const std::filesystem::path& path, CArranges& arranges) {
    std::ifstream in(path, std::ios::binary);
    return ReadArrangeFile(in, arranges);
}

std::vector<int> Lengths(const CArrange& a) {
    std::vector<int> v;
    for (const Step& s : a.Steps())
        v.push_back(s.length);
    return v;
}

TEST(ArrangeFile, ReadsGeneratedFileFieldByField) {
    qmtest::TempDir dir;
    const auto song = MakeCard(dir, ArrangeCard(kArranges));
    CArranges arranges;
    ASSERT_TRUE(ReadArranges(song / "ARRANGE2.QM0", arranges));
    ASSERT_EQ(arranges.size(), 5u);
    const CArrange& a = arranges[0];
    // Names are padded or cut to eight characters: "SONG A" gains two blanks, and "LONGNAME12"
    // loses "12".
    EXPECT_EQ(a.Name(), "SONG A  ");
    EXPECT_EQ(a.KitGroup(), 1);
    EXPECT_EQ(a.KitNumber(), 3);
    // The fifth value of each step is its length: 4 − 0 = 4, 6 − 4 = 2, and the last step of this
    // short run gets 65535 − 6 = 65529.
    EXPECT_EQ(a.Steps(), (CArrange::CMap{{0, 1200, 1, 0, 4}, {4, 975, 0, 326, 2}, {6, 2500, 1, 99, 65529}}));
    EXPECT_TRUE(arranges[1].Steps().empty());
    EXPECT_EQ(arranges[3].Name(), "LONGNAME");
    EXPECT_EQ(arranges[3].Steps().size(), 1u);
}

TEST(ArrangeFile, RewriteInPlaceChangesOnlyTheEditedBytes) {
    qmtest::TempDir dir;
    const auto file = MakeCard(dir, ArrangeCard(kArranges)) / "ARRANGE2.QM0";
    const std::string original = Bytes(file);
    CArranges arranges;
    ASSERT_TRUE(ReadArranges(file, arranges));
    for (CArrange& a : arranges)
        a.TrimEndSteps();
    // Only the characters past the 8 a name keeps ("12" at 64 + 3 x 16 + 8) become blanks.
    ASSERT_TRUE(modeltest::WriteInPlace(file, [&](std::ostream& o) { return WriteArrangeFile(o, arranges); }));
    // Apart from those two blanks, the rewrite must leave every byte of the generated file
    // untouched.
    EXPECT_EQ(modeltest::DifferingOffsets(Bytes(file), original), (std::vector<std::size_t>{120, 121}));

    // After these edits the whole rewritten file must equal one generated from the edited JSON,
    // with slot 1 named NEW with kitNumber 8 and slot 0 one step shorter.
    arranges[1].SetRawName("NEW");
    arranges[1].SetKit(0, 8, nullptr);
    arranges[1].Steps() = {{0, 1300, 0, 2, 3}, {3, 1300, 1, 0, 1}};
    arranges[0].Steps().pop_back();
    ASSERT_TRUE(modeltest::WriteInPlace(file, [&](std::ostream& o) { return WriteArrangeFile(o, arranges); }));
    qmtest::TempDir expectedDir;
    const auto expected = MakeCard(expectedDir, ArrangeCard(R"({"arranges": [
        {"slot": 0, "name": "SONG A", "kitGroup": 1, "kitNumber": 3, "steps": [[0,1200,1,0],[4,975,0,326]]},
        {"slot": 1, "name": "NEW", "kitNumber": 8, "steps": [[0,1300,0,2],[3,1300,1,0]]},
        {"slot": 3, "name": "LONGNAME", "steps": [[0,1000,0,5]]}]})"));
    EXPECT_TRUE(modeltest::SameBytes(Bytes(file), Bytes(expected / "ARRANGE2.QM0")));
}

// A tempo or number of FFFF hex, or an end-marker record, closes the run, yet the step before it
// still takes the gap up to that record's start. Non-increasing starts give 1: starts 0, 8, 8, 3,
// 5 yield 8, 1, 1, 2 and, for the last, 65535 − 5 = 65530.
TEST(ArrangeFile, StepRuns) {
    struct Case { const char* what; const char* json; std::vector<int> lengths; };
    std::string fifty = R"({"arranges": [{"slot": 2, "steps": [)";
    for (int i = 0; i < 50; ++i)
        fifty += std::string(i ? "," : "") + "[" + std::to_string(2 * i) + ",1200,0,1]";
    fifty += "]}]}";
    // Sixty listed steps still read successfully, but only fifty are kept, each of length 1.
    std::string sixty = R"({"steps": 60, "arranges": [{"slot": 2, "steps": [)";
    for (int i = 0; i < 60; ++i)
        sixty += std::string(i ? "," : "") + "[" + std::to_string(i) + ",1200,0,1]";
    sixty += "]}]}";
    const Case kCases[] = {
        {"tempo 0xFFFF ends the run", R"({"arranges": [{"slot": 2, "steps": [[0,1200,0,1],[2,65535,0,1],[4,1200,0,1]]}]})", {2}},
        {"number 0xFFFF ends the run", R"({"arranges": [{"slot": 2, "steps": [[0,1200,0,1],[2,1200,0,65535]]}]})", {2}},
        {"first record an end marker", R"({"arranges": [{"slot": 2, "steps": [[65535,65535,255,65535],[0,1200,0,1]]}]})", {}},
        {"starts not increasing", R"({"arranges": [{"slot": 2, "steps": [[0,1200,0,1],[8,1200,0,1],[8,1200,0,1],[3,1200,0,1],[5,1200,0,1]]}]})", {8, 1, 1, 2, 65530}},
        {"fifty real steps", fifty.c_str(), std::vector<int>(49, 2)},
        {"sixty real steps", sixty.c_str(), std::vector<int>(50, 1)},
    };
    for (const Case& c : kCases) {
        qmtest::TempDir dir;
        const auto file = MakeCard(dir, ArrangeCard(c.json)) / "ARRANGE2.QM0";
        CArranges arranges;
        ASSERT_TRUE(ReadArranges(file, arranges)) << c.what;
        std::vector<int> lengths = Lengths(arranges[2]);
        // Fifty full steps give 49 gaps of 2, and the fiftieth step gets 1.
        if (std::string(c.what) == "fifty real steps") {
            ASSERT_EQ(lengths.size(), 50u);
            EXPECT_EQ(lengths.back(), 1);
            lengths.pop_back();
        }
        EXPECT_EQ(lengths, c.lengths) << c.what;
        for (const CArrange& a : arranges)
            EXPECT_LE(a.Steps().size(), 50u) << c.what;
    }
}

// A minimal valid image: five arrangements, slot 2 with one step, written over a zero-filled
// buffer of the full file size.
std::string ValidFile() {
    CArranges arranges(5);
    arranges[2].Steps() = {{0, 1200, 1, 3, 2}};
    std::stringstream file(std::string(CArrangeFile::kFileSize, '\0'));
    EXPECT_TRUE(WriteArrangeFile(file, arranges));
    return file.str();
}

// Each case damages the valid image: the format tag at byte 15, the record size at 48, the
// arrangement count at 52, the step size at 56, the steps per arrangement at 60, or the length. In
// 32 bits, 0x10000 × 0x10000 = 2^32 would wrap to 0. For every stream that ForEachStream supplies,
// a refused read must leave the two-entry list and its KEEP name unchanged.
TEST(ArrangeFile, RefusesBadFilesAndLeavesTheListAlone) {
    const std::string valid = ValidFile();
    struct Case { const char* what; std::function<void(std::string&)> change; };
    const Case kCases[] = {
        {"format tag", [](std::string& b) { b[15] = '_'; }},
        {"record size", [](std::string& b) { PutU32(b, 48, 28); }},
        {"4 arrangements", [](std::string& b) { PutU32(b, 52, 4); }},
        {"negative count", [](std::string& b) { PutU32(b, 52, 0xFFFFFFFF); }},
        {"step size", [](std::string& b) { PutU32(b, 56, 8); }},
        {"49 steps", [](std::string& b) { PutU32(b, 60, 49); }},
        {"huge count", [](std::string& b) { PutU32(b, 52, 0x7FFFFFFF); }},
        {"huge steps", [](std::string& b) { PutU32(b, 60, 0x7FFFFFFF); }},
        {"count x steps overflow 32 bits", [](std::string& b) { PutU32(b, 52, 0x10000); PutU32(b, 60, 0x10000); }},
        {"count x steps overflow 64 bits", [](std::string& b) { PutU32(b, 52, 0x7FFFFFFF); PutU32(b, 60, 0x7FFFFFFF); }},
        {"one byte short", [](std::string& b) { b.pop_back(); }},
    };
    for (const Case& c : kCases) {
        std::string bytes = valid;
        c.change(bytes);
        modeltest::ForEachStream(bytes, [&](std::istream& in, const char* stream) {
            CArranges arranges(2);
            arranges[1].SetRawName("KEEP");
            EXPECT_FALSE(ReadArrangeFile(in, arranges)) << c.what << ", " << stream;
            ASSERT_EQ(arranges.size(), 2u) << c.what << ", " << stream;
            EXPECT_EQ(arranges[1].Name(), "KEEP") << c.what << ", " << stream;
        });
    }
}

// Arrangement records start at byte 64, with kit group at offset 12 and kit number at 13. Step
// records follow at 144, twelve bytes each, 250 for five arrangements of fifty, and every unused
// one starts with the blank pattern checked here.
TEST(ArrangeFile, WriterLayoutAndRefusals) {
    CArranges arranges(5);
    arranges[0].SetKit(1, 3, nullptr);
    std::stringstream file(std::string(CArrangeFile::kFileSize, '\0'));
    ASSERT_TRUE(WriteArrangeFile(file, arranges));
    const std::string bytes = file.str();
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(CArrangeFile::kFileSize));
    EXPECT_EQ(bytes[64 + 12], 1);
    EXPECT_EQ(bytes[64 + 13], 3);
    for (int r = 0; r < 250; ++r)
        EXPECT_EQ(bytes.substr(144 + 12 * r, 8), std::string("\xFF\xFF\xFF\xFF\0\xFF\xFF\xFF", 8)) << r;

    const std::string before(CArrangeFile::kFileSize, 'q');
    CArranges four(4);
    CArranges tooLong(5);
    tooLong[4].Steps().resize(51);
    // Four arrangements, or one with 51 steps, must be refused without changing a byte of the
    // q-filled stream.
    for (const CArranges* list : {&four, &tooLong}) {
        std::stringstream out(before);
        EXPECT_FALSE(WriteArrangeFile(out, *list));
        EXPECT_TRUE(modeltest::SameBytes(out.str(), before));
    }
}

// A read that succeeds must give five arrangements with every length at least 1, and after
// TrimEndSteps the writer must accept the list.
TEST(ArrangeFile, FuzzedFilesNeverCrashTheReader) {
    const std::string valid = ValidFile();
    qmtest::RunFuzz({std::vector<std::uint8_t>(valid.begin(), valid.end())}, [](const std::uint8_t* data, std::size_t size) {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        CArranges arranges;
        if (ReadArrangeFile(in, arranges)) {
            EXPECT_EQ(arranges.size(), 5u);
            for (CArrange& a : arranges) {
                for (const Step& s : a.Steps())
                    EXPECT_GE(s.length, 1);
                a.TrimEndSteps();
            }
            std::stringstream out(std::string(CArrangeFile::kFileSize, '\0'));
            EXPECT_TRUE(WriteArrangeFile(out, arranges));
        }
    }, 6000);
}

} // namespace
