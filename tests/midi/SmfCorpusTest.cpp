// The reader against files made by independent tools: csvmidi (with and without running status) and
// Python's mido. Every callback, with its absolute time and bytes, must match midicsv's listing.
#include "SmfFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace qmtest;

namespace {

// Splits a text file into lines without their newline characters; a file that cannot be opened
// gives an empty list.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Has the Python script list the file into a neighbouring .txt file, then reads the same file with
// CListingReader and requires both listings to match line for line. The ASSERTs only leave this
// helper, so the caller's loop goes on with its next file. More than three lines are required so
// that an empty or near-empty listing from a failed script cannot pass as a match.
void ExpectListingMatchesMidicsv(const std::filesystem::path& file) {
    SCOPED_TRACE(file.filename().string());
    const std::filesystem::path listing = file.string() + ".txt";
    ASSERT_EQ(RunCommand("/usr/bin/python3 '" + SourcePath("tests/midi/data/midicsv_listing.py") + "' '" + file.string() +
                         "' > '" + listing.string() + "'"),
              0);
    const std::vector<std::string> expected = ReadLines(listing);
    ASSERT_GT(expected.size(), 3u);
    CListingReader reader(ReadFile(file));
    EXPECT_TRUE(reader.Read());
    EXPECT_EQ(reader.lines, expected);
}

// True when python3 can import mido; all output is discarded and only the exit status counts.
bool HaveMido() {
    return RunCommand("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") == 0;
}

} // namespace

TEST(SmfCorpus, CsvmidiFilesWithAndWithoutRunningStatus) {
    if (!HaveTool("csvmidi") || !HaveTool("midicsv") || !HaveTool("/usr/bin/python3"))
        GTEST_SKIP() << "midicsv tools are not installed";
    TempDir dir;
    const auto csv = ReadFile(SourcePath("tests/midi/data/all_events.csv"));
    // false writes running.mid with running status as csvmidi makes it; true writes expanded.mid
    // with every status byte spelled out (-x).
    for (bool expand : {false, true}) {
        const Bytes smf = CsvToSmf(std::string(csv.begin(), csv.end()), expand);
        ASSERT_FALSE(smf.empty());
        const auto file = dir / (expand ? "expanded.mid" : "running.mid");
        WriteFile(file, smf);
        ExpectListingMatchesMidicsv(file);
    }
    // Running status really is in one of them and not in the other.
    EXPECT_LT(ReadFile(dir / "running.mid").size(), ReadFile(dir / "expanded.mid").size());
}

TEST(SmfCorpus, MidoFiles) {
    if (!HaveTool("midicsv") || !HaveMido())
        GTEST_SKIP() << "midicsv or python3-mido is not installed";
    TempDir dir;
    // The script writes its corpus into the temporary directory; the names below must be files it
    // makes.
    ASSERT_EQ(RunCommand("/usr/bin/python3 '" + SourcePath("tests/midi/data/make_mido_corpus.py") + "' '" + dir.Path().string() + "'"), 0);
    for (const char* name : {"random_f1.mid", "random_f0.mid", "drums_f1.mid"})
        ExpectListingMatchesMidicsv(dir / name);
}
