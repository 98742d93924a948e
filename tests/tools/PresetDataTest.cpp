// The generated preset tables and the preset wave data file written beside them.
#include "presets/PresetData.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace PresetData;

// The 49 style abbreviations in pattern order. Each style owns six rows in a row, so style s sits
// in rows s*6 to s*6+5 and the styles fill rows 0 to 293, which is why kMetronomeFirst must be
// 294.
const char* const kStyles[] = {
    "ROCK1", "ROCK2", "ROCK3", "ROCK4", "ROCK5", "ROCK6", "HdRc1", "HdRc2", "HdRc3", "HdRc4",
    "HdRc5", "HEVY1", "HEVY2", "HEVY3", "HEVY4", "HEVY5", "POP1",  "POP2",  "POP3",  "POP4",
    "POP5",  "POP6",  "POP7",  "POP8",  "BALD1", "BALD2", "BLUS1", "BLUS2", "BLUS3", "BLUS4",
    "R&B1",  "R&B2",  "R&B3",  "R&B4",  "R&B5",  "JAZZ1", "JAZZ2", "JAZZ3", "FUSN1", "FUSN2",
    "H.Hp1", "H.Hp2", "FUNK",  "HOUSE", "Cnty1", "Cnty2", "Othr1", "Othr2", "Othr3"};
// Section suffixes, in the order each style's six rows hold them. PatternNamesAndOrder pads the
// style to five characters first, so "POP1" and "-IN" give "POP1 -IN".
const char* const kSections[] = {"-IN", "-V1", "-F1", "-V2", "-F2", "-E "};
// Arrangement names in table order: the first 49 follow kStyles one for one, and the 50th is the
// one arrangement that plays the metronome row.
const char* const kArrangeNames[] = {
    "ROCK1",   "ROCK2",   "ROCK3",   "ROCK4",  "ROCK5",  "ROCK6",  "HdRck1", "HdRck2", "HdRck3",
    "HdRck4",  "HdRck5",  "HEAVY1",  "HEAVY2", "HEAVY3", "HEAVY4", "HEAVY5", "POP1",   "POP2",
    "POP3",    "POP4",    "POP5",    "POP6",   "POP7",   "POP8",   "BALLAD1", "BALLAD2", "BLUES1",
    "BLUES2",  "BLUES3",  "BLUES4",  "R&B1",   "R&B2",   "R&B3",   "R&B4",   "R&B5",   "JAZZ1",
    "JAZZ2",   "JAZZ3",   "FUSION1", "FUSION2", "HipHop1", "HipHop2", "FUNK", "HOUSE",  "Cntry1",
    "Cntry2",  "Other1",  "Other2",  "Other3", "Metro4/4"};
// Every note a style pattern may play; a row below kMetronomeFirst that plays any other note fails
// the event test.
const int kInstrumentNotes[] = {36, 38, 42, 46, 49, 51, 50, 48, 45, 41, 31, 56};

// A record with any field at all ones closes a run. Each pattern's events and each arrangement's
// steps must be followed by one, and no record inside a run may look like it.
bool IsEnd(const CEventRecord& e) {
    return e.tick == 0xFFFFFFFFu || e.gate == 0xFFFF || e.note == 0xFF || e.velocity == 0xFF;
}
bool IsEnd(const CStepRecord& s) { return s.start == 0xFFFF || s.tempo == 0xFFFF || s.pattern == 0xFFFF; }

// Splits a time signature code into numerator code%8+1 and denominator 2^(code/8), then scales 384
// by their ratio. Code 19 gives 4/4 and 4*384/4 = 384; code 8 gives 1/2 and 1*384/2 = 192.
std::uint32_t TicksPerMeasure(int code) {
    const int numerator = code % 8 + 1;
    const int denominator = 1 << (code / 8);
    return static_cast<std::uint32_t>(numerator * 384 / denominator);
}

// Reads the whole wave data file at the path the build defines; a file that cannot be read gives
// an empty vector, which the size checks then report.
std::vector<unsigned char> WaveImage() {
    return qmtest::ReadFile(QM_PRESET_WAVE_DATA);
}

TEST(PresetData, PatternNamesAndOrder) {
    // 294 style rows, then 32 metronome rows from 294, then the break row at 326, make 327.
    ASSERT_EQ(kPatternCount, 327u);
    ASSERT_EQ(kMetronomeFirst, 294u);
    for (std::size_t s = 0; s < std::size(kStyles); ++s)
        for (std::size_t k = 0; k < 6; ++k) {
            std::string style = kStyles[s];
            // resize pads a short name with spaces, so "FUNK" becomes "FUNK " before its suffix is
            // added.
            style.resize(5, ' ');
            const CPatternRecord& p = kPatterns[s * 6 + k];
            EXPECT_EQ(std::string(p.name), style + kSections[k]);
            EXPECT_EQ(p.timeSignature, 19) << p.name;
            EXPECT_GE(p.measures, 1) << p.name;
            EXPECT_LE(p.measures, 5) << p.name;
            EXPECT_GT(p.eventCount, 0u) << p.name;
        }
    // One metronome row for each code from 0 to 31, named from the same split TicksPerMeasure
    // makes. Code 19 lands in row 294+19 = 313 as "Metro4/4", the row the last arrangement plays.
    for (int code = 0; code < 32; ++code) {
        const CPatternRecord& p = kPatterns[kMetronomeFirst + code];
        char name[16];
        std::snprintf(name, sizeof name, "Metro%d/%d", code % 8 + 1, 1 << (code / 8));
        EXPECT_EQ(std::string(p.name), name);
        EXPECT_EQ(p.timeSignature, code);
        EXPECT_EQ(p.measures, 1);
    }
    EXPECT_EQ(std::string(kPatterns[313].name), "Metro4/4");
    EXPECT_EQ(kPatterns[313].timeSignature, 19);
    // The last row is a one-measure pattern with no events, so its run holds only the end record.
    const CPatternRecord& brk = kPatterns[326];
    EXPECT_EQ(std::string(brk.name), "BREAK   ");
    EXPECT_EQ(brk.timeSignature, 19);
    EXPECT_EQ(brk.measures, 1);
    EXPECT_EQ(brk.eventCount, 0u);
    EXPECT_TRUE(IsEnd(kEvents[brk.firstEvent]));
}

TEST(PresetData, EventRunsAreOrderedInsideTheirPatternAndEnded) {
    const std::set<int> styleNotes(std::begin(kInstrumentNotes), std::end(kInstrumentNotes));
    for (std::size_t i = 0; i < kPatternCount; ++i) {
        const CPatternRecord& p = kPatterns[i];
        // The end record at firstEvent + eventCount must still lie inside kEvents, hence the -1.
        ASSERT_LE(p.firstEvent + p.eventCount, kEventRecordCount - 1) << p.name;
        // A pattern is a whole number of measures: 3 measures of code 19 must be 3*384 = 1152
        // ticks.
        EXPECT_EQ(p.lengthTicks, p.measures * TicksPerMeasure(p.timeSignature)) << p.name;
        std::uint32_t previous = 0;
        for (std::uint32_t e = 0; e < p.eventCount; ++e) {
            const CEventRecord& ev = kEvents[p.firstEvent + e];
            ASSERT_FALSE(IsEnd(ev)) << p.name << " event " << e;
            // Ticks may repeat, as when several notes start together, but never go back.
            EXPECT_GE(ev.tick, previous) << p.name;
            EXPECT_LT(ev.tick, p.lengthTicks) << p.name;
            EXPECT_GE(ev.velocity, 1);
            EXPECT_LE(ev.velocity, 127);
            EXPECT_GT(ev.gate, 0);
            // Metronome rows are exempt because they play 33 and 34, which are not style notes.
            if (i < kMetronomeFirst) {
                EXPECT_TRUE(styleNotes.count(ev.note)) << p.name << " note " << int(ev.note);
            }
            previous = ev.tick;
        }
        EXPECT_TRUE(IsEnd(kEvents[p.firstEvent + p.eventCount])) << p.name;
    }
}

TEST(PresetData, MetronomeClicksFirstBeatOn33AndTheOthersOn34) {
    for (int code = 0; code < 32; ++code) {
        const CPatternRecord& p = kPatterns[kMetronomeFirst + code];
        const int numerator = code % 8 + 1;
        // One click per beat, evenly spaced: code 19 puts four clicks at ticks 0, 96, 192 and 288.
        ASSERT_EQ(p.eventCount, static_cast<std::uint32_t>(numerator)) << p.name;
        for (int b = 0; b < numerator; ++b) {
            const CEventRecord& ev = kEvents[p.firstEvent + b];
            EXPECT_EQ(ev.tick, static_cast<std::uint32_t>(b) * TicksPerMeasure(code) / numerator) << p.name;
            EXPECT_EQ(ev.note, b == 0 ? 33 : 34) << p.name;
        }
    }
}

TEST(PresetData, ArrangementsPlayTheirStyleFromIntroToEnding) {
    ASSERT_EQ(kArrangeCount, 50u);
    for (std::size_t a = 0; a < kArrangeCount; ++a) {
        const CArrangeRecord& r = kArranges[a];
        EXPECT_EQ(std::string(r.name), kArrangeNames[a]);
        EXPECT_EQ(r.kitGroup, 0);
        EXPECT_LT(r.kitNumber, kKitCount);
        // Style arrangements have nine steps and the metronome arrangement has one.
        ASSERT_EQ(r.stepCount, a + 1 < kArrangeCount ? 9u : 1u) << r.name;
        ASSERT_LT(r.firstStep + r.stepCount, kStepRecordCount + 1);
        EXPECT_TRUE(IsEnd(kSteps[r.firstStep + r.stepCount])) << r.name;
        // A step starts where the steps before it end, counted in measures. After a 2-measure
        // intro and a 4-measure verse, the third step must start at 6.
        std::uint32_t start = 0;
        for (std::uint32_t s = 0; s < r.stepCount; ++s) {
            const CStepRecord& step = kSteps[r.firstStep + s];
            ASSERT_FALSE(IsEnd(step));
            EXPECT_EQ(step.start, start) << r.name << " step " << s;
            EXPECT_EQ(step.source, 0);
            EXPECT_GE(step.tempo, 250);
            EXPECT_LE(step.tempo, 2500);
            ASSERT_LT(step.pattern, kPatternCount);
            if (a + 1 < kArrangeCount) {
                // Style a owns rows a*6 to a*6+5, so every step of arrangement a must divide down
                // to a.
                EXPECT_EQ(step.pattern / 6, a) << r.name << " plays another style";
            }
            start += kPatterns[step.pattern].measures;
        }
        // Section 0 of each style is its intro and section 5 its ending, in the order of
        // kSections.
        if (a + 1 < kArrangeCount) {
            EXPECT_EQ(kSteps[r.firstStep].pattern % 6, 0u) << r.name << " starts with its intro";
            EXPECT_EQ(kSteps[r.firstStep + 8].pattern % 6, 5u) << r.name << " ends with its ending";
        }
    }
    const CArrangeRecord& metro = kArranges[49];
    // Row 294+19, the 4/4 metronome.
    EXPECT_EQ(kSteps[metro.firstStep].pattern, 313);
}

TEST(PresetData, SampleRowsLieInsideTheImageWithoutOverlap) {
    ASSERT_EQ(kSampleCount, 56u);
    // These rows have their exact placement and loop fields pinned; the other rows are checked
    // only for order and bounds.
    struct Fixed { int row; std::uint32_t offset; std::int32_t count, loopStart, loopMode; };
    const Fixed fixed[] = {{0, 3780, 1378, 2754, 0},
                           {1, 6564, 5648, 5647, 0},
                           {3, 25924, 4692, 4626, 1},
                           {11, 330372, 40994, 21565, 3},
                           {55, 1672100, 4651, 4469, 1}};
    for (const Fixed& f : fixed) {
        const CSampleRecord& s = kSamples[f.row];
        EXPECT_EQ(s.offset, f.offset) << "row " << f.row;
        EXPECT_EQ(s.count, f.count) << "row " << f.row;
        EXPECT_EQ(s.loopStart, f.loopStart) << "row " << f.row;
        EXPECT_EQ(s.loopMode, f.loopMode) << "row " << f.row;
    }
    // Each row holds count 16-bit samples, two bytes each, from its offset, and must begin at or
    // after the previous row's end. Starting from row 0's pinned offset lets row 0 pass. Row 0
    // ends at 3780+2*1378 = 6536, before row 1's 6564.
    std::uint64_t previousEnd = 3780;
    for (std::size_t row = 0; row < kSampleCount; ++row) {
        const CSampleRecord& s = kSamples[row];
        ASSERT_GT(s.count, 0);
        // Summed in 64 bits so that a large offset plus twice the count cannot wrap.
        const std::uint64_t end = std::uint64_t{s.offset} + 2 * std::uint64_t(s.count);
        EXPECT_GE(s.offset, previousEnd) << "row " << row << " overlaps the row before";
        EXPECT_LE(end, kWaveImageSize) << "row " << row << " runs past the image";
        EXPECT_TRUE(s.loopMode == 0 || s.loopMode == 1 || s.loopMode == 3 || s.loopMode == 7);
        previousEnd = end;
        const std::string name = s.name;
        EXPECT_GE(name.size(), 20u) << name;
        EXPECT_EQ(name.back(), '/') << name;
        EXPECT_EQ(name.rfind("metro_", 0) == 0, row == 2 || row == 3) << name;
    }
    // The last row, pinned at 1672100 with 4651 samples, ends at 1672100+2*4651 = 1681402.
    EXPECT_EQ(previousEnd, 1681402u);
}

TEST(PresetData, TonesAndKits) {
    ASSERT_EQ(kToneCount, 60u);
    // Gathers a tone's sample row, three positions and two levels, so that a whole row compares in
    // one check.
    auto env = [](const CToneRecord& t) {
        return std::vector<int>{t.sampleRow, t.position1, t.position2, t.position3, t.level1, t.level2};
    };
    EXPECT_EQ(env(kTones[0]), (std::vector<int>{0, 0, 240, 336, 255, 182}));
    EXPECT_EQ(env(kTones[1]), (std::vector<int>{1, 0, 0, 0x7FFF, 255, 255}));
    for (std::size_t t = 0; t < kToneCount; ++t) {
        ASSERT_GE(kTones[t].sampleRow, 0);
        ASSERT_LT(kTones[t].sampleRow, static_cast<int>(kSampleCount));
    }
    EXPECT_EQ(kTones[16].sampleRow, 0);

    ASSERT_EQ(kKitCount, 9u);
    ASSERT_EQ(kPadsPerKit, 18u);
    // Kit 0's pads by note, each mapped to its tone and attenuation.
    const std::map<int, std::pair<int, int>> kit0 = {
        {27, {0, 0}},   {31, {1, 0}},   {33, {2, 0}},   {34, {3, 0}},   {35, {4, 0}},   {36, {4, 0}},
        {38, {5, 0}},   {40, {5, 0}},   {41, {6, 48}},  {42, {7, 34}},  {45, {8, 48}},  {46, {9, 34}},
        {48, {10, 48}}, {49, {11, 0}},  {50, {12, 64}}, {51, {13, 0}},  {56, {14, 0}},  {75, {15, 0}}};
    // Pan depends only on the note and is the same in every kit.
    const std::map<int, int> pans = {{27, 64}, {31, 64}, {33, 64}, {34, 64}, {35, 64}, {36, 64},
                                     {38, 64}, {40, 64}, {41, 96}, {42, 47}, {45, 80}, {46, 47},
                                     {48, 69}, {49, 48}, {50, 37}, {51, 84}, {56, 56}, {75, 64}};
    std::set<std::string> names;
    for (std::size_t k = 0; k < kKitCount; ++k) {
        const CKitRecord& kit = kKits[k];
        const std::string name = kit.name;
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 7u);
        EXPECT_TRUE(names.insert(name).second) << name;
        std::set<int> notes;
        for (const CPadRecord& pad : kit.pads) {
            notes.insert(pad.note);
            ASSERT_TRUE(pans.count(pad.note)) << name << " note " << pad.note;
            EXPECT_EQ(pad.pan, pans.at(pad.note));
            // Only notes 42 and 46 choke; every other pad must have 0.
            EXPECT_EQ(pad.choke, pad.note == 42 || pad.note == 46 ? 1 : 0);
            EXPECT_LT(pad.tone, static_cast<int>(kToneCount));
            // The metronome notes 33 and 34 use tones 2 and 3 in every kit.
            if (pad.note == 33 || pad.note == 34) {
                EXPECT_EQ(pad.tone, pad.note - 31) << name;
            }
            if (k == 0) {
                EXPECT_EQ(std::make_pair(pad.tone, int(pad.attenuation)), kit0.at(pad.note)) << pad.note;
            }
        }
        EXPECT_EQ(notes.size(), kPadsPerKit) << name;
    }
}

TEST(PresetData, WaveDataFileHasTheImageSize) {
    EXPECT_EQ(WaveImage().size(), kWaveImageSize);
}

// Every preset sample, written as a WAV file by sox from its bytes in the image, is as long as its
// row says, not silent and not clipped.
TEST(PresetData, EverySampleRendersAudibleAndUnclipped) {
    if (!qmtest::HaveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    const std::vector<unsigned char> image = WaveImage();
    ASSERT_EQ(image.size(), kWaveImageSize);
    qmtest::TempDir dir;
    for (std::size_t row = 0; row < kSampleCount; ++row) {
        const CSampleRecord& s = kSamples[row];
        // The row's bytes, 2*count of them from its offset. row.raw is truncated and rewritten for
        // each row.
        const auto first = image.begin() + s.offset;
        qmtest::WriteFile(dir / "row.raw", std::vector<unsigned char>(first, first + 2 * s.count));
        const std::string wav = (dir / ("row" + std::to_string(row) + ".wav")).string();
        const std::string stat = (dir / "stat.txt").string();
        // The first sox reads the bytes as signed 16-bit little-endian mono at 44100 Hz and writes
        // a WAV. Only if that succeeds does the second run, and it prints its statistics to
        // stderr, which goes to stat.txt.
        ASSERT_EQ(qmtest::RunCommand("sox -t raw -r 44100 -e signed -b 16 -c 1 -L '" + (dir / "row.raw").string() +
                                     "' '" + wav + "' && sox '" + wav + "' -n stat 2> '" + stat + "'"),
                  0);
        std::map<std::string, double> values;
        const std::vector<unsigned char> report = qmtest::ReadFile(stat);
        std::istringstream lines(std::string(report.begin(), report.end()));
        // Each statistic line reads as a name, some padding, a colon and a number.
        for (std::string line; std::getline(lines, line);) {
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string key = line.substr(0, colon);
            // Collapses runs of spaces into one and trims the end, so "Samples read   " becomes
            // "Samples read".
            key.erase(std::unique(key.begin(), key.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                      key.end());
            while (!key.empty() && key.back() == ' ')
                key.pop_back();
            const std::string number = line.substr(colon + 1);
            char* end = nullptr;
            const double value = std::strtod(number.c_str(), &end);
            // A line whose text after the colon does not start with a number is dropped.
            if (end != number.c_str())
                values[key] = value;
        }
        SCOPED_TRACE(std::string("row ") + std::to_string(row) + " " + s.name);
        // operator[] yields 0 for a statistic sox did not print, so a missing line fails these
        // checks too.
        EXPECT_EQ(values["Samples read"], s.count);
        EXPECT_GT(values["RMS amplitude"], 0.05);
        EXPECT_LT(values["Maximum amplitude"], 0.99);
        EXPECT_GT(values["Minimum amplitude"], -0.99);
        // The louder peak must pass half of full scale, so a row that is merely faint fails.
        EXPECT_GT(std::max(values["Maximum amplitude"], -values["Minimum amplitude"]), 0.5);
    }
}

} // namespace
