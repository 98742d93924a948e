// The framework's SMF writer and reader, and the format-0 merger checked against mido.
#include "framework/midi/OskSmf.h"
#include "framework/midi/SmfFormat0Converter.h"
#include "support/Fuzz.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Stores into a vector; stops storing once `limit` bytes are in.
class CMemoryWriter : public COskSmfWrite {
public:
    // The default limit of SIZE_MAX leaves the store uncapped, so only tests that pass a limit see
    // short stores.
    explicit CMemoryWriter(std::size_t limit = SIZE_MAX) : m_limit(limit) {}
    Bytes image;

protected:
    // Stores one byte at a time at the given offset and returns how many landed. A count below
    // bytes.size() is how the writer under test learns that a store failed part-way. Writing at
    // any offset, not only at the end, lets the writer go back and overwrite bytes it stored
    // earlier.
    std::size_t WriteBytes(std::uint32_t offset, std::span<const std::uint8_t> bytes) override {
        std::size_t count = 0;
        for (; count < bytes.size() && offset + count < m_limit; ++count) {
            // Grows the image to just past the byte being stored; if the offset jumps ahead, the
            // skipped bytes are zero-filled by resize.
            if (image.size() <= offset + count)
                image.resize(offset + count + 1);
            image[offset + count] = bytes[count];
        }
        return count;
    }

private:
    std::size_t m_limit;
};

// Lists what the reader reports, one line per callback.
class CListingReader : public COskSmfRead {
public:
    explicit CListingReader(Bytes image) : m_image(std::move(image)) {}
    std::vector<std::string> lines;
    std::size_t furthest = 0;     // one past the last byte asked for
    std::size_t payload = 0;      // bytes of every message and meta event reported
    // Counts OnTrackHeader calls, so a successful read can be checked against the announced track
    // count.
    std::size_t trackHeads = 0;
    // Stays -1 until OnHeader runs, so a header that was never reported cannot match any real
    // track count.
    std::int32_t announcedTracks = -1;

protected:
    void OnHeader(const COskSmfHeader& header) override {
        // The cast limits the stored count to 0..65535, so it never collides with the -1 sentinel.
        announcedTracks = static_cast<std::uint16_t>(header.TrackCount());
    }
    void OnTrackHeader(const COskSmfTrackHeader&) override { ++trackHeads; }
    void OnShortMessage(std::uint32_t delta, const COskShortMessage& message) override {
        lines.push_back(std::to_string(delta) + " short " + Hex(message.Bytes()));
        payload += message.Bytes().size();
    }
    void OnLongMessage(std::uint32_t delta, const COskLongMessage& message) override {
        lines.push_back(std::to_string(delta) + " long " + Hex(message.Data()));
        payload += message.Data().size();
    }
    void OnMetaEvent(std::uint32_t delta, const COskMetaEvent& event) override {
        lines.push_back(std::to_string(delta) + " meta " + std::to_string(event.Type()) + " " +
                        Hex(event.Data()));
        // Adds the 0xFF and type bytes that precede every meta event's data in the file, so the
        // fuzz bound payload <= size still holds.
        payload += event.Data().size() + 2;
    }
    // Serves the image in pieces. It returns an empty span past the end and a shortened span near
    // the end, and records the furthest byte handed out so tests can check that nothing beyond the
    // input was requested.
    std::span<const std::uint8_t> ReadBytes(std::size_t offset, std::size_t count) override {
        if (offset >= m_image.size())
            return {};
        const std::size_t given = std::min(count, m_image.size() - offset);
        furthest = std::max(furthest, offset + given);
        return std::span<const std::uint8_t>(m_image).subspan(offset, given);
    }

private:
    // Each byte becomes two uppercase hex digits; piece has room for the two digits plus the
    // terminator.
    static std::string Hex(const Bytes& bytes) {
        std::string text;
        char piece[4];
        for (std::uint8_t b : bytes) {
            std::snprintf(piece, sizeof piece, "%02X", b);
            text += piece;
        }
        return text;
    }
    Bytes m_image;
};

// Wraps event bytes in an MTrk chunk whose 4-byte length is big-endian. For example, 8 event bytes
// give 00 00 00 08.
Bytes Track(const Bytes& events) {
    Bytes track = {'M', 'T', 'r', 'k', 0, 0, 0, 0};
    const auto size = static_cast<std::uint32_t>(events.size());
    for (int i = 0; i < 4; ++i)
        track[4 + i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
    track.insert(track.end(), events.begin(), events.end());
    return track;
}

// Builds a 14-byte MThd header with length 6 and 16-bit big-endian format, track count and
// division, followed by one MTrk chunk per track. Only the low byte of format and track count is
// filled. A division of 480 is stored as 0x01 0xE0.
Bytes Smf(int format, int division, const std::vector<Bytes>& tracks) {
    Bytes file = {'M',
                  'T',
                  'h',
                  'd',
                  0,
                  0,
                  0,
                  6,
                  0,
                  static_cast<std::uint8_t>(format),
                  0,
                  static_cast<std::uint8_t>(tracks.size()),
                  static_cast<std::uint8_t>(division >> 8),
                  static_cast<std::uint8_t>(division)};
    for (const Bytes& track : tracks) {
        const Bytes chunk = Track(track);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

// The merger's result and output, the output cut to its length.
std::pair<std::int64_t, Bytes> Convert(const Bytes& input, int division, int channel = -1, bool sysex = false,
                                       bool tempo = false, std::size_t capacity = 1 << 16) {
    // Exactly sized heap copies, so the sanitizer sees any access past either end.
    std::vector<std::uint8_t> in(input);
    // The output starts zero-filled, so a failed conversion that wrote anything shows up as a
    // non-zero byte.
    std::vector<std::uint8_t> out(capacity);
    CSmfFormat0Request request;
    // Empty buffers are passed as null pointers with size 0 rather than as pointers into empty
    // vectors.
    request.input = in.empty() ? nullptr : in.data();
    request.inputSize = in.size();
    request.output = out.empty() ? nullptr : out.data();
    request.outputCapacity = out.size();
    request.division = division;
    request.channel = channel;
    request.keepSystemExclusive = sysex;
    request.keepTempo = tempo;
    const std::int64_t result = ConvertSmfToFormat0(request);
    // A negative result is a failure, and a failure must leave every output byte untouched.
    if (result < 0) {
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0; }))
            << "a failure wrote into the output";
    }
    // Cuts the output to the reported length; failures and a zero result leave it empty.
    out.resize(result > 0 ? static_cast<std::size_t>(result) : 0);
    return {result, out};
}

// Skips the 14-byte MThd header and the 8-byte MTrk header of the single output track, leaving
// only its events.
Bytes Events(const Bytes& format0) {
    return Bytes(format0.begin() + 22, format0.end());
}

} // namespace

// Seven value bits go in each byte, and every byte but the last has its high bit set. 128 becomes
// 81 00, and 0x0FFFFFFF is the largest value that fits in four bytes. 0x10000000 yields an empty
// vector instead of a fifth byte.
TEST(OskSmfWrite, VariableLengthQuantities) {
    const struct {
        std::uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x10000000, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COskSmf::EncodeVariableLength(c.value), c.bytes) << c.value;
}

TEST(OskSmfWrite, WritesAOneTrackFileAndPatchesLengthAndCount) {
    CMemoryWriter writer;
    ASSERT_TRUE(writer.Begin());
    ASSERT_TRUE(writer.BeginTrack());
    EXPECT_TRUE(writer.WriteShortMessage(0, COskShortMessage(0x99, 0x24, 0x64)));
    EXPECT_TRUE(writer.WriteShortMessage(5, COskShortMessage(0xF8))); // writes nothing
    EXPECT_TRUE(writer.WriteShortMessage(5, COskShortMessage(0x40)));
    ASSERT_TRUE(writer.EndTrack(0));
    // 30 bytes are the 14-byte header, the 8-byte MTrk header, the note (00 99 24 64) and the end
    // of track (00 FF 2F 00). Neither 0xF8 nor the bare 0x40 produced any bytes, and the
    // end-of-track delta is the 0 given to EndTrack. Finish has filled in the track count 1 and
    // the chunk length 8, and the division 0x60 is 96.
    EXPECT_EQ(writer.Finish(), 30u);
    const Bytes expected = {'M', 'T', 'h', 'd', 0, 0, 0, 6,    0,    0,    0,    1,    0,    0x60, 'M',
                            'T', 'r', 'k', 0,   0, 0, 8, 0x00, 0x99, 0x24, 0x64, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(writer.image, expected);
    // A second Finish returns the same size, so calling it again is repeatable.
    EXPECT_EQ(writer.Finish(), static_cast<std::uint32_t>(expected.size()));
}

// Skipped unless midicsv is installed. 120 bpm reads back as 500000 microseconds per quarter note.
// The sysex sits at tick 200, and the end of track at 203 is 200 plus the delta of 3 given to
// EndTrack.
TEST(OskSmfWrite, SystemExclusiveAndMetaEventsReadBackThroughMidicsv) {
    if (!qmtest::HaveTool("midicsv"))
        GTEST_SKIP() << "midicsv is not installed";
    CMemoryWriter writer;
    ASSERT_TRUE(writer.Begin());
    ASSERT_TRUE(writer.BeginTrack());
    COskMetaEvent tempo(ML::CMetaEvent::kTempo, {});
    ASSERT_TRUE(tempo.SetTempoBpm(120));
    ASSERT_TRUE(writer.WriteMetaEvent(0, tempo));
    COskLongMessage sysex;
    ASSERT_TRUE(sysex.SetData(Bytes{0xF0, 0x7D, 0x01, 0x02, 0xF7}));
    ASSERT_TRUE(writer.WriteSystemExclusive(200, sysex));
    ASSERT_TRUE(writer.EndTrack(3));
    ASSERT_NE(writer.Finish(), 0u);
    qmtest::TempDir dir;
    qmtest::WriteFile(dir / "out.mid", writer.image);
    ASSERT_EQ(
        qmtest::RunCommand("midicsv " + (dir / "out.mid").string() + " > " + (dir / "out.csv").string()), 0);
    const auto csv = qmtest::ReadFile(dir / "out.csv");
    EXPECT_EQ(std::string(csv.begin(), csv.end()),
              "0, 0, Header, 0, 1, 96\n1, 0, Start_track\n1, 0, Tempo, 500000\n"
              "1, 200, System_exclusive, 4, 125, 1, 2, 247\n1, 203, End_track\n0, 0, End_of_file\n");
}

TEST(OskSmfWrite, FailedStoresAreReported) {
    // The end-of-track event does not fit: the track is not counted.
    CMemoryWriter full(22 + 4 + 2);
    ASSERT_TRUE(full.Begin());
    ASSERT_TRUE(full.BeginTrack());
    ASSERT_TRUE(full.WriteShortMessage(0, COskShortMessage(0x99, 0x24, 0x64)));
    EXPECT_FALSE(full.EndTrack(0));
    EXPECT_EQ(full.TrackCount(), 0);

    // Deltas and lengths beyond four 7-bit groups are refused, not cut.
    CMemoryWriter writer;
    ASSERT_TRUE(writer.Begin());
    ASSERT_TRUE(writer.BeginTrack());
    // Position is taken before the refused calls so the test can show that they stored nothing.
    const std::uint32_t position = writer.Position();
    EXPECT_FALSE(writer.WriteShortMessage(0x10000000, COskShortMessage(0x90, 1, 2)));
    EXPECT_FALSE(writer.EndTrack(0xFFFFFFFF));
    EXPECT_EQ(writer.Position(), position);
}

TEST(OskMetaEvent, TempoInBeatsPerMinute) {
    COskMetaEvent event(ML::CMetaEvent::kTempo, {});
    // 120 bpm is 60,000,000 / 120 = 500000 microseconds per quarter note, stored as the three
    // bytes 07 A1 20.
    ASSERT_TRUE(event.SetTempoBpm(120));
    EXPECT_EQ(event.Data(), (Bytes{0x07, 0xA1, 0x20}));
    EXPECT_DOUBLE_EQ(event.TempoBpm(), 120);
    // Nothing is stored for a tempo that is not positive or needs more than three bytes.
    for (double bpm : {0.0, -5.0, 3.0}) {
        EXPECT_FALSE(event.SetTempoBpm(bpm)) << bpm;
        EXPECT_EQ(event.Data(), (Bytes{0x07, 0xA1, 0x20}));
    }
    // Tempo data of all zeros, or of only two bytes, reads as 0 bpm.
    EXPECT_EQ(COskMetaEvent(ML::CMetaEvent::kTempo, {0x00, 0x00, 0x00}).TempoBpm(), 0);
    EXPECT_EQ(COskMetaEvent(ML::CMetaEvent::kTempo, {0x07, 0xA1}).TempoBpm(), 0);
}

TEST(OskSmfRead, ReportsEventsWithTheFrameworkTypes) {
    // The track holds a program change, a note after delta 16, a running-status note (00 24 00), a
    // sysex with length 3, a tempo event and the end of track.
    const Bytes file =
        Smf(0, 96, {{0x00, 0xC9, 0x05, 0x10, 0x99, 0x24, 0x64, 0x00, 0x24, 0x00, 0x00, 0xF0, 0x03, 0x7D,
                     0x01, 0xF7, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}});
    CListingReader reader(file);
    EXPECT_TRUE(reader.Read());
    // The running-status note is reported with its status byte restored (992400), and the sysex is
    // reported with its leading F0. Meta types appear in decimal: 81 is tempo (0x51) and 47 is end
    // of track (0x2F).
    EXPECT_EQ(reader.lines, (std::vector<std::string>{"0 short C905", "16 short 992464", "0 short 992400",
                                                      "0 long F07D01F7", "0 meta 81 07A120", "0 meta 47 "}));
    // Dropping the last 3 bytes cuts the end-of-track event, so the read must fail.
    CListingReader truncated(Bytes(file.begin(), file.end() - 3));
    EXPECT_FALSE(truncated.Read());
}

TEST(SmfFormat0Converter, InterleavesTracksAndUsesRunningStatus) {
    // Track 1 plays notes at ticks 0 and 32; track 2 plays notes at 16 and 48.
    const Bytes input = Smf(1, 96,
                            {{0x00, 0x99, 0x24, 0x64, 0x20, 0x99, 0x24, 0x00, 0x00, 0xFF, 0x2F, 0x00},
                             {0x10, 0x99, 0x26, 0x64, 0x20, 0x99, 0x26, 0x00, 0x00, 0xFF, 0x2F, 0x00}});
    const auto [length, output] = Convert(input, 96);
    ASSERT_EQ(length, static_cast<std::int64_t>(output.size()));
    EXPECT_EQ(Bytes(output.begin(), output.begin() + 14),
              (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}));
    // The merged times 0, 16, 32 and 48 give deltas 0, 16, 16, 16. All notes share status 0x99, so
    // only the first carries it. One end of track at delta 0 follows the last note.
    EXPECT_EQ(Events(output), (Bytes{0x00, 0x99, 0x24, 0x64, 0x10, 0x26, 0x64, 0x10, 0x24, 0x00, 0x10, 0x26,
                                     0x00, 0x00, 0xFF, 0x2F, 0x00}));
    // Byte 21 is the low byte of the MTrk length: the 17 event bytes above.
    EXPECT_EQ(output[21], 17);
}

TEST(SmfFormat0Converter, FiltersRescalesAndKeepsTempoOnRequest) {
    const Bytes input =
        Smf(1, 480, {{0x00, 0x99, 0x24, 0x64, 0x83, 0x60, 0x90, 0x30, 0x40, 0x00, 0xFF, 0x51,
                      0x03, 0x07, 0xA1, 0x20, 0x00, 0x99, 0x24, 0x00, 0x00, 0xFF, 0x2F, 0x00}});
    // Channel 9 only: the note of channel 0 goes and the next delta absorbs its time; 480 -> 96
    // divides every time by 5; the kept tempo makes the next note repeat its status.
    const auto [length, output] = Convert(input, 96, 9, false, true);
    ASSERT_GT(length, 0);
    EXPECT_EQ(Events(output), (Bytes{0x00, 0x99, 0x24, 0x64, 0x60, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00,
                                     0x99, 0x24, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
    // Without the tempo event, the closing note keeps running status and shrinks to 24 00.
    const auto [plainLength, plain] = Convert(input, 96, 9);
    ASSERT_GT(plainLength, 0);
    EXPECT_EQ(Events(plain), (Bytes{0x00, 0x99, 0x24, 0x64, 0x60, 0x24, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
}

// Each malformed input must return -1. A correct file then returns -2 for every capacity below its
// length and the full output at exactly that length.
TEST(SmfFormat0Converter, RefusesInputsAndReportsAFullOutput) {
    const Bytes good = Smf(0, 96, {{0x00, 0x99, 0x24, 0x64, 0x00, 0xFF, 0x2F, 0x00}});
    const struct {
        const char* what;
        Bytes input;
        int division;
    } refused[] = {
        {"format 2", Smf(2, 96, {{0x00, 0xFF, 0x2F, 0x00}}), 96},
        {"no tracks", Smf(1, 96, {}), 96},
        {"division 0", Smf(0, 0, {{0x00, 0xFF, 0x2F, 0x00}}), 96},
        {"SMPTE division", Smf(0, 0xE728, {{0x00, 0xFF, 0x2F, 0x00}}), 96},
        {"second track missing", Bytes(good.begin(), good.end()), 0},
        {"event cut inside", Smf(0, 96, {{0x00, 0x99, 0x24}}), 96},
        {"delta runs over four bytes", Smf(0, 96, {{0x80, 0x80, 0x80, 0x80, 0x00, 0x99, 0x24, 0x64}}), 96},
        {"sysex longer than its track", Smf(0, 96, {{0x00, 0xF0, 0x7F, 0x7D, 0xF7}}), 96},
        {"data byte without status", Smf(0, 96, {{0x00, 0x24, 0x64, 0x00, 0xFF, 0x2F, 0x00}}), 96},
        {"header cut", Bytes(good.begin(), good.begin() + 12), 96},
        {"no end of track", Smf(0, 96, {{0x00, 0x99, 0x24, 0x64, 0x10, 0x99, 0x24, 0x00}}), 96},
        {"empty track", Smf(1, 96, {{0x00, 0xFF, 0x2F, 0x00}, {}}), 96},
        {"chunk runs past the file", Bytes(good.begin(), good.end() - 1), 96},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        Bytes input = c.input;
        // A division of 0 in the table marks the case whose input is patched rather than converted
        // at division 0.
        if (c.division == 0) {
            // Byte 11 is the low byte of the header's track count.
            input[11] = 2; // announces a second track that is not there
            EXPECT_EQ(Convert(input, 96).first, -1);
        } else {
            EXPECT_EQ(Convert(input, c.division).first, -1);
        }
    }
    const auto [length, output] = Convert(good, 96);
    ASSERT_EQ(length, 30);
    // Every capacity from 0 to 29 is too small for the 30-byte result.
    for (std::size_t capacity = 0; capacity < output.size(); ++capacity)
        EXPECT_EQ(Convert(good, 96, -1, false, false, capacity).first, -2) << capacity;
    EXPECT_EQ(Convert(good, 96, -1, false, false, output.size()).second, output);
}

TEST(SmfFormat0Converter, EveryEventChecksItsRoomBeforeWriting) {
    // Kept system-exclusive events of 200 bytes (two-byte length), one at delta 0 and one after a
    // three-byte delta, and a tempo event at a two-byte delta: any output one byte short of the
    // whole answers -2 without writing anything.
    Bytes sysex = {0xF0, 0x81, 0x48};
    sysex.insert(sysex.end(), 199, 0x01);
    sysex.push_back(0xF7);
    Bytes events = {0x00};
    events.insert(events.end(), sysex.begin(), sysex.end());
    // 81 00 is a 128-tick delta before the tempo event. 81 80 00 is a 16384-tick delta before the
    // second sysex.
    events.insert(events.end(), {0x81, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x99, 0x24, 0x64, 0x81,
                                 0x80, 0x00});
    events.insert(events.end(), sysex.begin(), sysex.end());
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    const Bytes input = Smf(0, 96, {events});
    const auto [length, output] = Convert(input, 96, -1, true, true);
    // With a format 0 input, the same division and nothing filtered out, the merge reproduces the
    // input byte for byte.
    ASSERT_EQ(length, static_cast<std::int64_t>(input.size()));
    EXPECT_EQ(output, input);
    for (std::size_t capacity = 0; capacity < output.size(); ++capacity)
        EXPECT_EQ(Convert(input, 96, -1, true, true, capacity).first, -2) << capacity;
}

// Skipped unless python3 can import mido. The helper script makes the input file, prints the
// expected listing for each option set and lists the merged output for comparison.
TEST(SmfFormat0Converter, MatchesMidosMerge) {
    if (!qmtest::HaveTool("/usr/bin/python3") ||
        qmtest::RunCommand("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-mido is not installed";
    qmtest::TempDir dir;
    const std::string script =
        std::string("/usr/bin/python3 ") + QM_SOURCE_DIR + "/tests/framework/midi/data/merge_check.py";
    const std::string input = (dir / "in.mid").string();
    ASSERT_EQ(qmtest::RunCommand(script + " make " + input), 0);
    const Bytes file = qmtest::ReadFile(input);
    const struct {
        int division, channel;
        bool sysex, tempo;
    } cases[] = {{96, -1, true, true},
                 {96, 9, false, false},
                 {480, 0, true, false},
                 {25, -1, false, true},
                 {1000, 9, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.division << " " << c.channel << " " << c.sysex << " " << c.tempo);
        const auto [length, output] = Convert(file, c.division, c.channel, c.sysex, c.tempo);
        ASSERT_GT(length, 0);
        const std::string merged = (dir / "merged.mid").string();
        qmtest::WriteFile(merged, output);
        const auto flag = [](bool b) { return b ? " 1" : " 0"; };
        ASSERT_EQ(qmtest::RunCommand(script + " expect " + input + " " + std::to_string(c.division) + " " +
                                     std::to_string(c.channel) + flag(c.sysex) + flag(c.tempo) + " > " +
                                     (dir / "expected.txt").string()),
                  0);
        ASSERT_EQ(qmtest::RunCommand(script + " list " + merged + " > " + (dir / "actual.txt").string()), 0);
        const auto expected = qmtest::ReadFile(dir / "expected.txt");
        const auto actual = qmtest::ReadFile(dir / "actual.txt");
        // A non-trivial expected listing keeps two empty listings from passing as equal.
        EXPECT_GT(expected.size(), 20u);
        EXPECT_EQ(std::string(actual.begin(), actual.end()), std::string(expected.begin(), expected.end()));
    }
}

TEST(SmfFormat0Converter, NeverReadsOrWritesOutOfBounds) {
    const Bytes seed =
        Smf(1, 480,
            {{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xF0, 0x03, 0x7D, 0x01, 0xF7, 0x00, 0xFF, 0x2F,
              0x00},
             {0x00, 0x99, 0x24, 0x64, 0x81, 0x00, 0x24, 0x00, 0x00, 0xC0, 0x05, 0x00, 0xFF, 0x2F, 0x00}});
    // Every cut of the file is refused, never read past its end; the whole file converts.
    for (std::size_t size = 0; size < seed.size(); ++size) {
        EXPECT_EQ(
            Convert(Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(size)), 96, -1, true, true)
                .first,
            -1)
            << size;
    }
    EXPECT_GT(Convert(seed, 96, -1, true, true).first, 0);
    qmtest::RunFuzz(
        {seed},
        [](const std::uint8_t* data, std::size_t size) {
            const Bytes input(data, data + size);
            // The fuzzed input is converted twice: once into a 64-byte output so that -2 paths
            // run, and once at the odd division 7 with a channel 9 filter.
            Convert(input, 96, -1, true, true, 64);
            Convert(input, 7, 9, true, true);
        },
        5000);
}

TEST(OskSmfRead, SurvivesMalformedInput) {
    const Bytes seed = Smf(0, 96, {{0x00, 0xC9, 0x05, 0x10, 0x99, 0x24, 0x64, 0x00, 0xF0, 0x03, 0x7D, 0x01,
                                    0xF7, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}});
    qmtest::RunFuzz(
        {seed},
        [](const std::uint8_t* data, std::size_t size) {
            // For every fuzzed input, the reader must stay within the input and, on success, must
            // have seen each announced track end.
            CListingReader reader(Bytes(data, data + size));
            const bool read = reader.Read();
            // Nothing asked for or reported beyond the input; a success read every announced track
            // to its end-of-track event.
            ASSERT_LE(reader.furthest, size);
            ASSERT_LE(reader.payload, size);
            ASSERT_LE(reader.lines.size(), size);
            if (read) {
                ASSERT_GE(size, 14u);
                ASSERT_EQ(reader.trackHeads, static_cast<std::size_t>(reader.announcedTracks));
                if (reader.trackHeads > 0) {
                    ASSERT_FALSE(reader.lines.empty());
                    // Takes the nine characters from the first space of the last line; " meta 47 "
                    // shows that the final callback was an end-of-track event.
                    ASSERT_EQ(reader.lines.back().substr(reader.lines.back().find(' '), 9), " meta 47 ");
                }
            }
        },
        5000);
}
