// The pattern importer on files made by csvmidi (and a few raw byte layouts for what csvmidi cannot
// write): note pairing, time conversion, time signatures, length, merging and every refusal.
#include "SmfFixtures.h"
#include "midi/PatternImporter.h"
#include "model/PatternFile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

using namespace qmtest;
using Event = CPattern::CEvent;
using Events = std::vector<Event>;

// Lets gtest print failing events as {tick, gate, note, velocity}, with the 8-bit fields shown as
// numbers rather than characters.
void PrintTo(const Event& e, std::ostream* os) {
    *os << "{" << e.tick << ", " << e.gate << ", " << int(e.note) << ", " << int(e.velocity) << "}";
}

namespace {

// The gate of a note never closed, and also the cap for gates too long for the 16-bit field.
constexpr std::uint16_t kOpen = 0xFFFE;

// A CSV file for csvmidi: one list of records ("time, Type, ...") per track.
std::string Csv(int format, int division, const std::vector<std::vector<std::string>>& tracks) {
    // The header record carries format, track count and division. Each track's records are
    // prefixed with its 1-based track number.
    std::string csv = "0, 0, Header, " + std::to_string(format) + ", " + std::to_string(tracks.size()) + ", " +
                      std::to_string(division) + "\n";
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const std::string n = std::to_string(t + 1);
        csv += n + ", 0, Start_track\n";
        for (const std::string& record : tracks[t])
            csv += n + ", " + record + "\n";
    }
    return csv + "0, 0, End_of_file\n";
}

// Feeds the bytes through a binary string stream into ImportPatternFromSmf, the same entry a file
// stream would use.
bool ImportBytes(const Bytes& smf, CPattern& pattern) {
    std::istringstream in(std::string(smf.begin(), smf.end()), std::ios::binary);
    return ImportPatternFromSmf(in, pattern);
}

bool HaveCsvmidi() {
    return HaveTool("csvmidi");
}

// Skips the test, rather than failing it, when csvmidi is absent.
#define REQUIRE_CSVMIDI()                                  \
    if (!HaveCsvmidi())                                    \
    GTEST_SKIP() << "csvmidi is not installed"

// what labels the case; events are the expected events after import; code is the expected time
// signature code and measures the measure count.
struct ImportCase {
    const char* what;
    int format;
    int division;
    std::vector<std::vector<std::string>> tracks;
    Events events;
    std::int32_t code;
    std::int32_t measures;
};

// At 96 per quarter the kick lasts 48 ticks and the snare 120-96 = 24. The end of track at 384
// makes one measure of 384 ticks.
const std::vector<std::string> kKickSnare96 = {"0, Note_on_c, 9, 36, 100", "48, Note_off_c, 9, 36, 0",
                                               "96, Note_on_c, 9, 38, 90", "120, Note_off_c, 9, 38, 64",
                                               "384, End_track"};

// Times are scaled to 96 per quarter, so at 480, tick 240 becomes 48. At division 7 the note on at
// 3 becomes 3*96/7 = 41, the off at 13 becomes 178 (a gate of 137), and the end at 41 becomes 562,
// which is two measures of 384. 70000 ticks need 183 measures, and 383616 is 999*384, the first
// tick past the cap. Without a time signature the code is 19.
const ImportCase kImportCases[] = {
    {"kick and snare at 96 per quarter", 0, 96, {kKickSnare96}, {{0, 48, 36, 100}, {96, 24, 38, 90}}, 19, 1},
    {"the same at 480 per quarter", 0, 480,
     {{"0, Note_on_c, 9, 36, 100", "240, Note_off_c, 9, 36, 0", "480, Note_on_c, 9, 38, 90",
       "600, Note_off_c, 9, 38, 64", "1920, End_track"}},
     {{0, 48, 36, 100}, {96, 24, 38, 90}}, 19, 1},
    {"times are truncated toward zero", 0, 7,
     {{"3, Note_on_c, 9, 42, 1", "13, Note_off_c, 9, 42, 0", "41, End_track"}}, {{41, 137, 42, 1}}, 19, 2},
    {"other channels and unmapped notes are ignored; 35, 37 and 40 map to 36, 31 and 38", 0, 96,
     {{"0, Note_on_c, 0, 36, 100", "0, Note_on_c, 10, 38, 100", "0, Note_on_c, 9, 39, 100",
       "0, Note_on_c, 9, 35, 80", "0, Note_on_c, 9, 37, 81", "0, Note_on_c, 9, 40, 82", "10, Note_off_c, 9, 35, 0",
       "10, Note_off_c, 9, 37, 0", "10, Note_off_c, 9, 40, 0", "20, Note_off_c, 9, 39, 0", "20, Note_off_c, 0, 36, 0",
       "384, End_track"}},
     {{0, 10, 31, 81}, {0, 10, 36, 80}, {0, 10, 38, 82}}, 19, 1},
    {"velocity 0 closes like a note off; a lone note off does nothing; an open note keeps the open gate", 0, 96,
     {{"0, Note_off_c, 9, 49, 0", "0, Note_on_c, 9, 36, 100", "30, Note_on_c, 9, 36, 0", "40, Note_on_c, 9, 51, 70",
       "384, End_track"}},
     {{0, 30, 36, 100}, {40, kOpen, 51, 70}}, 19, 1},
    {"a second note on of the same mapped note closes the first", 0, 96,
     {{"0, Note_on_c, 9, 36, 100", "20, Note_on_c, 9, 35, 90", "50, Note_off_c, 9, 36, 0", "384, End_track"}},
     {{0, 20, 36, 100}, {20, 30, 36, 90}}, 19, 1},
    {"gates longer than the 16-bit field are clamped below the end-marker gate", 0, 96,
     {{"0, Note_on_c, 9, 36, 100", "70000, Note_off_c, 9, 36, 0", "70000, End_track"}},
     {{0, kOpen, 36, 100}}, 19, 183},
    {"a note off in a later track closes a note on of an earlier one, clamped at 0", 1, 96,
     {{"100, Note_on_c, 9, 36, 100", "100, End_track"}, {"40, Note_off_c, 9, 36, 0", "40, End_track"}},
     {{100, 0, 36, 100}}, 19, 1},
    {"equal tick and note from two tracks keep the loudest; other notes at that tick stay", 1, 96,
     {{"96, Note_on_c, 9, 36, 60", "96, Note_on_c, 9, 42, 50", "100, Note_off_c, 9, 36, 0", "384, End_track"},
      {"96, Note_on_c, 9, 36, 100", "98, Note_off_c, 9, 36, 0", "384, End_track"}},
     {{96, 2, 36, 100}, {96, kOpen, 42, 50}}, 19, 1},
    {"events are sorted by tick across tracks", 1, 96,
     {{"200, Note_on_c, 9, 38, 1", "384, End_track"}, {"100, Note_on_c, 9, 42, 2", "300, Note_on_c, 9, 49, 3", "384, End_track"}},
     {{100, kOpen, 42, 2}, {200, kOpen, 38, 1}, {300, kOpen, 49, 3}}, 19, 1},
    {"6/8 gives code 29", 0, 96, {{"0, Time_signature, 6, 3, 24, 8", "288, End_track"}}, {}, 29, 1},
    {"7/16 becomes 7/8", 0, 96, {{"0, Time_signature, 7, 4, 24, 8", "337, End_track"}}, {}, 30, 2},
    {"12/8 becomes 6/8", 0, 96, {{"0, Time_signature, 12, 3, 24, 8", "0, End_track"}}, {}, 29, 1},
    {"9/4 becomes 3/4", 0, 96,
     {{"0, Time_signature, 9, 2, 24, 8", "1, End_track"}}, {}, 18, 1},
    {"11/4 becomes 1/4", 0, 96, {{"0, Time_signature, 11, 2, 24, 8", "97, End_track"}}, {}, 16, 2},
    {"3/1 stays 3/1", 0, 96, {{"0, Time_signature, 3, 0, 24, 8", "1153, End_track"}}, {}, 2, 2},
    {"the first time signature in track order wins wherever it lies in time", 1, 96,
     {{"300, Time_signature, 3, 2, 24, 8", "300, End_track"}, {"0, Time_signature, 5, 3, 24, 8", "0, End_track"}},
     {}, 18, 2},
    {"a time signature with numerator 0 is as if absent", 1, 96,
     {{"0, Time_signature, 0, 3, 24, 8", "0, Time_signature, 2, 1, 24, 8", "0, End_track"}}, {}, 9, 1},
    {"an end of track at 385 in 4/4 gives 2 measures", 0, 96, {{"0, Note_on_c, 9, 36, 9", "385, End_track"}},
     {{0, kOpen, 36, 9}}, 19, 2},
    {"an end of track at 384 gives 1 measure and drops an event at 384", 0, 96,
     {{"383, Note_on_c, 9, 36, 9", "384, Note_on_c, 9, 38, 9", "384, End_track"}}, {{383, kOpen, 36, 9}}, 19, 1},
    {"an end of track at 0 gives 1 measure", 0, 96, {{"0, End_track"}}, {}, 19, 1},
    {"the longest track sets the length", 1, 96, {{"100, End_track"}, {"800, End_track"}, {"0, End_track"}}, {}, 19, 3},
    {"system-exclusive and meta deltas count toward the time", 0, 96,
     {{"10, System_exclusive, 2, 1, 247", "20, Tempo, 500000", "30, Text_t, \"x\"", "40, Note_on_c, 0, 60, 1",
       "50, Note_on_c, 9, 36, 50", "384, End_track"}},
     {{50, kOpen, 36, 50}}, 19, 1},
    {"an end of track beyond 999 measures gives 999 and drops the events beyond", 0, 96,
     {{"383615, Note_on_c, 9, 36, 1", "383616, Note_on_c, 9, 38, 2", "384005, End_track"}},
     {{383615, kOpen, 36, 1}}, 19, 999},
    {"a note far beyond 999 measures is dropped, not wrapped into 32 bits", 0, 1,
     {{"0, Note_on_c, 9, 36, 100", "44739243, Note_on_c, 9, 38, 100", "44739243, End_track"}},
     {{0, kOpen, 36, 100}}, 19, 999},
    {"a long silence before a hit keeps it beyond the pattern", 1, 96,
     {{"0, Note_on_c, 9, 36, 100", "268435455, Note_on_c, 9, 36, 0", "268435455, End_track"},
      {"0, Note_on_c, 9, 42, 1", "1, End_track"}},
     {{0, kOpen, 36, 100}, {0, kOpen, 42, 1}}, 19, 999},
};

} // namespace

// Each case is converted both with and without running status. The pattern is seeded with an event
// first, so a match shows the import replaced the events rather than appending to them.
TEST(PatternImporter, ImportsWhatTheFileHolds) {
    REQUIRE_CSVMIDI();
    for (const ImportCase& c : kImportCases) {
        for (bool expand : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (expand ? " (no running status)" : ""));
            const Bytes smf = CsvToSmf(Csv(c.format, c.division, c.tracks), expand);
            ASSERT_FALSE(smf.empty());
            CPattern pattern;
            pattern.Events().push_back({1, 1, 36, 1});
            ASSERT_TRUE(ImportBytes(smf, pattern));
            EXPECT_EQ(pattern.Events(), c.events);
            EXPECT_EQ(pattern.TimeSignatureCode(), c.code);
            EXPECT_EQ(pattern.MeasureCount(), c.measures);
        }
    }
}

// Only the fifteen listed notes are accepted, with 35, 37 and 40 folded onto 36, 31 and 38. Every
// other value from -1 to 256 maps to -1.
TEST(PatternImporter, DrumNoteMapAndNumerators) {
    const std::map<int, int> mapped = {{31, 31}, {35, 36}, {36, 36}, {37, 31}, {38, 38}, {40, 38}, {41, 41}, {42, 42},
                                       {45, 45}, {46, 46}, {48, 48}, {49, 49}, {50, 50}, {51, 51}, {56, 56}};
    for (int note = -1; note <= 256; ++note) {
        const auto it = mapped.find(note);
        EXPECT_EQ(CPatternImporter::MapDrumNote(note), it == mapped.end() ? -1 : it->second) << note;
    }
    // 1, 5 and 8 pass through. Larger numerators reduce, such as 9 and 27 to 3, 12 and 24 to 6,
    // and 14 and 49 to 7. 11, 13, 255, 0 and negatives give 1.
    const std::pair<int, int> numerators[] = {{0, 1}, {1, 1}, {5, 5}, {8, 8}, {9, 3}, {10, 5}, {11, 1}, {12, 6},
                                              {13, 1}, {14, 7}, {16, 8}, {24, 6}, {27, 3}, {49, 7}, {255, 1}, {-3, 1}};
    for (const auto& [in, out] : numerators)
        EXPECT_EQ(CPatternImporter::NormalizeNumerator(in), out) << in;
}

// Hits alternate between 38 and 36, four ticks apart. The duplicate is a quieter 38 at tick 0, the
// same tick and note as the first hit, so merging keeps velocity 100 and leaves 4999 events. 5000
// distinct hits are refused.
TEST(PatternImporter, AtMost4999EventsAfterMerging) {
    REQUIRE_CSVMIDI();
    const auto hits = [](int count, bool duplicate) {
        std::vector<std::string> records;
        for (int i = 0; i < count; ++i)
            records.push_back(std::to_string(4 * i) + ", Note_on_c, 9, " + (i % 2 ? "36" : "38") + ", 100");
        if (duplicate)
            records.insert(records.begin(), "0, Note_on_c, 9, 38, 90");
        records.push_back(std::to_string(4 * count) + ", End_track");
        return CsvToSmf(Csv(0, 96, {records}));
    };
    CPattern pattern;
    EXPECT_TRUE(ImportBytes(hits(4999, false), pattern));
    EXPECT_EQ(pattern.Events().size(), 4999u);
    EXPECT_TRUE(ImportBytes(hits(4999, true), pattern)) << "5,000 notes that merge to 4,999";
    EXPECT_EQ(pattern.Events().size(), 4999u);
    EXPECT_EQ(pattern.Events()[0].velocity, 100);
    EXPECT_FALSE(ImportBytes(hits(5000, false), pattern));
}

TEST(PatternImporter, ReadsFilesUpTo2MiB) {
    // At delta 0, a note on (status 99) of note 24 hex (36) at velocity 64 hex (100). Then end of
    // track after the two-byte delta 83 00, which is 384 ticks.
    const Bytes track = {0x00, 0x99, 0x24, 0x64, 0x83, 0x00, 0xFF, 0x2F, 0x00};
    Bytes smf = AssembleSmf(0, 96, {track});
    // Padding with EE up to kMaxImageSize is accepted because the track ends before it. One byte
    // more is refused, and the pattern keeps its events and measure count.
    smf.resize(CPatternImporter::kMaxImageSize, 0xEE);
    CPattern pattern;
    ASSERT_TRUE(ImportBytes(smf, pattern));
    EXPECT_EQ(pattern.Events(), (Events{{0, kOpen, 36, 100}}));

    smf.push_back(0xEE);
    CPattern untouched;
    untouched.Events().push_back({5, 6, 38, 7});
    untouched.SetMeasureCount(4);
    EXPECT_FALSE(ImportBytes(smf, untouched));
    EXPECT_EQ(untouched.Events(), (Events{{5, 6, 38, 7}}));
    EXPECT_EQ(untouched.MeasureCount(), 4);
}

TEST(PatternImporter, RefusesWhatItCannotImport) {
    const Bytes track = {0x00, 0x99, 0x24, 0x64, 0x00, 0xFF, 0x2F, 0x00};
    Bytes smpte = AssembleSmf(0, 96, {track});
    smpte[12] = 0xE7;  // -25 frames per second
    smpte[13] = 40;
    const struct {
        const char* what;
        Bytes smf;
    } cases[] = {
        {"empty file", {}},
        {"format 2", AssembleSmf(2, 96, {track})},
        {"SMPTE division", smpte},
        {"division 0", AssembleSmf(0, 0, {track})},
        {"header only, cut", Bytes(smpte.begin(), smpte.begin() + 10)},
        {"track without end of track", AssembleSmf(0, 96, {{0x00, 0x99, 0x24, 0x64}})},
        {"endless variable-length quantity", AssembleSmf(0, 96, {Bytes(40, 0x80)})},
        {"missing track", AssembleSmf(1, 96, {track}, 3)},
        {"track count of 8000 hex", AssembleSmf(1, 96, {track}, 0x8000)},
        {"truncated inside an event", AssembleSmf(0, 96, {{0x00, 0x99, 0x24}})},
    };
    // Each case must be refused: wrong format or division, a cut header, a track without end of
    // track, a variable-length quantity of continuation bytes only, fewer tracks than the header
    // claims, a track count of 8000 hex, and an event cut short.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPattern pattern;
        EXPECT_FALSE(ImportBytes(c.smf, pattern));
    }
    // A stream that cannot be read at all.
    std::istringstream closed;
    // With badbit set nothing can be read, and the import reports failure.
    closed.setstate(std::ios::badbit);
    CPattern pattern;
    EXPECT_FALSE(ImportPatternFromSmf(closed, pattern));
}

TEST(PatternImporter, EventsRunToTheEndOfTrackWhateverTheChunkLength) {
    // The chunk length is not used; a length past the end of the file reads no further than the image.
    const Bytes track = {0x00, 0x99, 0x24, 0x64, 0x00, 0xFF, 0x2F, 0x00};
    for (std::uint8_t length : {0x00, 0x05, 0xFF}) {
        Bytes smf = AssembleSmf(0, 96, {track});
        // Bytes 18 to 21 are the MTrk length field, after the 14-byte header and the four magic
        // bytes.
        smf[18] = smf[19] = smf[20] = smf[21] = length;
        CPattern pattern;
        EXPECT_TRUE(ImportBytes(smf, pattern)) << int(length);
        EXPECT_EQ(pattern.Events(), (Events{{0, kOpen, 36, 100}}));
    }
}

TEST(PatternImporter, NeverProducesAnEndMarker) {
    // Raw bytes that no tool writes: note and velocity bytes of 80 hex and above, and time
    // signatures shorter than four bytes.
    const struct {
        const char* what;
        Bytes track;
        Events events;
        std::int32_t code;
    } cases[] = {
        {"a velocity byte of FF is no hit and closes nothing",
         {0x00, 0x99, 0x24, 0x64, 0x30, 0x99, 0x24, 0xFF, 0x30, 0x89, 0x24, 0x00, 0x00, 0x99, 0xA6, 0x10, 0x00, 0xFF, 0x2F, 0x00},
         {{0, 96, 36, 100}}, 19},
        {"a note off with a velocity byte of 80 is ignored",
         {0x00, 0x99, 0x24, 0x64, 0x30, 0x89, 0x24, 0x80, 0x00, 0xFF, 0x2F, 0x00},
         {{0, kOpen, 36, 100}}, 19},
        {"a one-byte time signature is none", {0x00, 0xFF, 0x58, 0x01, 0x03, 0x00, 0xFF, 0x2F, 0x00}, {}, 19},
        {"a two-byte time signature counts", {0x00, 0xFF, 0x58, 0x02, 0x03, 0x03, 0x00, 0xFF, 0x2F, 0x00}, {}, 26},
        {"an empty time signature is none; a later one counts",
         {0x00, 0xFF, 0x58, 0x00, 0x00, 0xFF, 0x58, 0x04, 0x02, 0x01, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00}, {}, 9},
    };
    // In the first case, the FF-velocity note on at tick 48 is skipped, the note off at 96 closes
    // the first hit for a gate of 96, and the note byte A6 is skipped. No case may yield an event
    // that IsEndMarker reports.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPattern pattern;
        ASSERT_TRUE(ImportBytes(AssembleSmf(0, 96, {c.track}), pattern));
        EXPECT_EQ(pattern.Events(), c.events);
        EXPECT_EQ(pattern.TimeSignatureCode(), c.code);
        for (const Event& e : pattern.Events())
            EXPECT_FALSE(e.IsEndMarker());
    }
}

// Runs a mido script that writes a corpus into a temporary directory, then imports its format 1
// file; the test is skipped when mido is missing.
TEST(PatternImporter, MidoFormat1FileWithTempoTrack) {
    if (RunCommand("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-mido is not installed";
    TempDir dir;
    ASSERT_EQ(RunCommand("/usr/bin/python3 '" + SourcePath("tests/midi/data/make_mido_corpus.py") + "' '" + dir.Path().string() + "'"), 0);
    CPattern pattern;
    ASSERT_TRUE(ImportBytes(ReadFile(dir / "drums_f1.mid"), pattern));
    // 240 per quarter; 3/4 from the tempo track; the bass on channel 1 is not a drum.
    EXPECT_EQ(pattern.Events(), (Events{{0, 48, 36, 100}, {96, 24, 38, 90}, {192, kOpen, 42, 70}}));
    EXPECT_EQ(pattern.TimeSignatureCode(), 18);
    EXPECT_EQ(pattern.MeasureCount(), 2);
}

// Forty note ons 24 ticks apart at 192 per quarter become 12 ticks apart at 96. The note offs only
// set gates, so each note on stays one event.
TEST(PatternImporter, ImportedPatternSurvivesThePatternFile) {
    REQUIRE_CSVMIDI();
    std::vector<std::string> records;
    for (int i = 0; i < 40; ++i) {
        const int tick = 24 * i;
        records.push_back(std::to_string(tick) + ", Note_on_c, 9, " + std::to_string(i % 3 ? 42 : 36) + ", " + std::to_string(20 + i));
        if (i % 4 == 0)
            records.push_back(std::to_string(tick + 5) + ", Note_off_c, 9, 36, 0");
    }
    records.push_back("1000, End_track");
    // The imported pattern goes into slot 7 of a full set of kPatternCount patterns, with its name
    // set first.
    CPatterns patterns(CPatternFile::kPatternCount);
    CPattern& imported = patterns[7];
    imported.SetName("groove");
    ASSERT_TRUE(ImportBytes(CsvToSmf(Csv(1, 192, {{"0, Time_signature, 6, 3, 24, 8", "0, End_track"}, records})), imported));
    ASSERT_EQ(imported.Events().size(), 40u);

    // The stream is pre-filled with kFileSize zero bytes and opened for both reading and writing
    // before the pattern file is written into it.
    std::stringstream file(std::string(static_cast<std::size_t>(CPatternFile::kFileSize), '\0'),
                           std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(WritePatternFile(file, patterns));
    // Rewinds to read back what was just written. The events, time signature code and measure
    // count of slot 7 must survive the round trip.
    file.seekg(0);
    CPatterns read;
    ASSERT_TRUE(ReadPatternFile(file, read));
    ASSERT_EQ(read.size(), patterns.size());
    EXPECT_EQ(read[7].Events(), imported.Events());
    EXPECT_EQ(read[7].TimeSignatureCode(), imported.TimeSignatureCode());
    EXPECT_EQ(read[7].MeasureCount(), imported.MeasureCount());
}
