// Bounded mutation fuzzing of the reader and the importer (run under the sanitizers). Whatever the
// input, the reader stays inside the image and a successful import is a pattern the card can hold.
#include "SmfFixtures.h"
#include "midi/PatternImporter.h"
#include "support/Fuzz.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace qmtest;

namespace {

// Starting images for the mutator: the two track bodies in a format 0 file at 96 ticks, a
// three-track format 1 file at 480 ticks and a two-track file at the unusual division of 7, plus
// the csvmidi file when the tool exists.
std::vector<Bytes> Seeds() {
    const Bytes drums = {0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08, 0x00, 0x99, 0x24, 0x64, 0x30, 0x26, 0x50,
                         0x30, 0x89, 0x24, 0x00, 0x00, 0x99, 0x2A, 0x00, 0x81, 0x00, 0xF0, 0x03, 0x7D, 0x01, 0xF7,
                         0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x10, 0xC9, 0x05, 0x00, 0xE9, 0x00, 0x40,
                         0x83, 0x00, 0xFF, 0x2F, 0x00};
    const Bytes other = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00, 0x00, 0xF7, 0x02, 0x01, 0xF7, 0x00, 0xB9, 0x07, 0x64,
                         0x00, 0xFF, 0x03, 0x02, 0x41, 0x42, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<Bytes> seeds = {AssembleSmf(0, 96, {drums}), AssembleSmf(1, 480, {other, drums, other}),
                                AssembleSmf(1, 7, {drums, drums})};
    if (HaveTool("csvmidi")) {
        const auto csv = ReadFile(SourcePath("tests/midi/data/all_events.csv"));
        // CsvToSmf returns empty bytes when csvmidi fails, so the seed list may then hold an empty
        // image.
        seeds.push_back(CsvToSmf(std::string(csv.begin(), csv.end())));
    }
    return seeds;
}

} // namespace

TEST(SmfFuzz, ReaderStaysInsideTheImage) {
    // Read's result is ignored: whether it succeeds or fails, the furthest byte handed to the
    // reader must lie within the mutant.
    RunFuzz(Seeds(), [](const std::uint8_t* data, std::size_t size) {
        CListingReader reader(Bytes(data, data + size));
        reader.Read();
        ASSERT_LE(reader.furthest, size);
    });
}

TEST(SmfFuzz, ImportedPatternsAreWellFormed) {
    int imported = 0;
    // Counts the mutants that import, so the final check can tell that the checks below ran often.
    RunFuzz(Seeds(), [&imported](const std::uint8_t* data, std::size_t size) {
        // Binary mode keeps every byte of the mutant as it is.
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
        CPattern pattern;
        if (!ImportPatternFromSmf(in, pattern))
            return;
        ++imported;
        ASSERT_GE(pattern.MeasureCount(), 1);
        ASSERT_LE(pattern.MeasureCount(), 999);
        ASSERT_GE(pattern.TimeSignatureCode(), 0);
        ASSERT_LE(pattern.TimeSignatureCode(), 31);
        // The product is taken in 64 bits so that a large measure count times ticks per measure
        // cannot wrap; every event tick must fall before this pattern length.
        const auto length = static_cast<std::uint64_t>(pattern.TicksPerMeasure()) * pattern.MeasureCount();
        const auto& events = pattern.Events();
        ASSERT_LE(events.size(), CPattern::kMaxEvents);
        for (std::size_t i = 0; i < events.size(); ++i) {
            ASSERT_FALSE(events[i].IsEndMarker());
            ASSERT_LT(events[i].tick, length);
            ASSERT_GE(CPatternImporter::MapDrumNote(events[i].note), 0);
            ASSERT_LT(events[i].velocity, 0x80);
            // Events must be sorted by tick, and no two may share both tick and note.
            if (i > 0) {
                ASSERT_LE(events[i - 1].tick, events[i].tick);
                ASSERT_FALSE(events[i - 1].tick == events[i].tick && events[i - 1].note == events[i].note);
            }
        }
    });
    // Enough mutants get through for the checks above to mean something.
    EXPECT_GT(imported, 1000);
}
