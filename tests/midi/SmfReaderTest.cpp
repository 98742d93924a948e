// The SMF reader on small byte layouts: event kinds, running status, system-exclusive forms,
// variable-length quantities, and every way a file can be malformed or cut short.
#include "SmfFixtures.h"

#include <gtest/gtest.h>

using qmtest::AssembleSmf;
using qmtest::Bytes;
using qmtest::CListingReader;
using Lines = std::vector<std::string>;

namespace {

// A track's closing end-of-track event at delta 0, listed as "M 2F".
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// Closes the body with kEnd unless a case needs a track without it or with an end of its own.
Bytes Track(Bytes body, bool withEnd = true) {
    if (withEnd)
        body.insert(body.end(), kEnd.begin(), kEnd.end());
    return body;
}

// One listing case: a label for the trace, the track bodies, and the expected event lines.
struct ReadCase {
    const char* what;
    std::vector<Bytes> tracks;
    Lines expected;  // after the header and track lines
};

// Every case is one format 1 file at 96 ticks per quarter; the listing drops the header and track lines.
const ReadCase kReadCases[] = {
    {"running status survives meta and system-exclusive events and crosses into the next track",
     {Track({0x00, 0x99, 0x24, 0x64, 0x00, 0xFF, 0x01, 0x01, 0x41, 0x05, 0x24, 0x00, 0x00, 0xF0, 0x02, 0x7D, 0xF7,
             0x00, 0x26, 0x40}),
      Track({0x03, 0x30, 0x50})},
     {"1 0 S 99 24 64", "1 0 M 01 41", "1 5 S 99 24 00", "1 5 X F0 7D F7", "1 5 S 99 26 40", "1 5 M 2F",
      "2 3 S 99 30 50", "2 3 M 2F"}},
    {"a data byte before any status is read as the next delta time; events without a callback take their delta along",
     {Track({0x00, 0x24, 0x05, 0xFF, 0x2F, 0x00}, false)},
     {"1 5 M 2F"}},
    {"system common and real-time statuses take no data byte, make no callback and keep the running status",
     {Track({0x00, 0x99, 0x24, 0x64, 0x00, 0xF8, 0x00, 0xF1, 0x00, 0x26, 0x40, 0x00, 0xF6, 0x00, 0x2A, 0x30})},
     {"1 0 S 99 24 64", "1 0 S 99 26 40", "1 0 S 99 2A 30", "1 0 M 2F"}},
    {"program change and channel pressure take one data byte, pitch bend and the rest two",
     {Track({0x00, 0xC9, 0x05, 0x01, 0xD3, 0x7F, 0x01, 0xE0, 0x00, 0x40, 0x01, 0xA1, 0x24, 0x10, 0x01, 0xB2, 0x07,
             0x64, 0x01, 0x82, 0x24, 0x00, 0x01, 0x06, 0x00})},
     {"1 0 S C9 05", "1 1 S D3 7F", "1 2 S E0 00 40", "1 3 S A1 24 10", "1 4 S B2 07 64", "1 5 S 82 24 00",
      "1 6 S 82 06 00", "1 6 M 2F"}},
    {"system-exclusive events become F0 ... F7 messages or the default F0 00 F7",
     {Track({0x00, 0xF0, 0x04, 0x7D, 0x01, 0x02, 0xF7,   // plain
             0x00, 0xF7, 0x02, 0x01, 0xF7,               // a packet that is no message by itself
             0x00, 0xF0, 0x04, 0x7D, 0x81, 0x02, 0xF7,   // an inner byte of 80 hex
             0x00, 0xF7, 0x03, 0xF0, 0x01, 0xF7,         // a packet that is a whole message
             0x00, 0xF0, 0x00})}, // empty
     {"1 0 X F0 7D 01 02 F7", "1 0 X F0 00 F7", "1 0 X F0 00 F7", "1 0 X F0 01 F7", "1 0 X F0 00 F7", "1 0 M 2F"}},
    {"variable-length quantities of up to four bytes, up to 0FFFFFFF hex",
     {Track({0x81, 0x80, 0x80, 0x00, 0xC0, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 0x02})},
     {"1 2097152 S C0 01", "1 270532607 S C0 02", "1 270532607 M 2F"}},
    {"an end-of-track event hands on the data it carries",
     {Track({0x00, 0xFF, 0x2F, 0x02, 0x01, 0x02}, false)},
     {"1 0 M 2F 01 02"}},
};

} // namespace

// Each case's tracks go into a format 1 file at 96 ticks, and the header and track lines are
// filtered out. A hex listing never holds a T, so " T" matches only track lines, while " H "
// catches the header line.
TEST(SmfReader, ListsEveryEventWithItsTimeAndBytes) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        CListingReader reader(AssembleSmf(1, 96, c.tracks));
        EXPECT_TRUE(reader.Read());
        Lines events;
        for (const std::string& line : reader.lines)
            if (line.find(" T") == std::string::npos && line.find(" H ") == std::string::npos)
                events.push_back(line);
        EXPECT_EQ(events, c.expected);
    }
}

// Lengths in variable-length form: 81 00 is 1 × 128 + 0 = 128 meta data bytes, and 82 00 is 2 ×
// 128 = 256 bytes after F0, made of 7D, 254 times 11 hex and F7. The expected lines are header,
// track, meta, system exclusive and end of track. Each byte adds three characters, and the
// system-exclusive line shows F0 first, so it lists 257 bytes.
TEST(SmfReader, TakesLengthsOfSeveralBytes) {
    Bytes body = {0x00, 0xFF, 0x7F, 0x81, 0x00};  // 128 data bytes
    for (int i = 0; i < 128; ++i)
        body.push_back(static_cast<std::uint8_t>(i));
    body.insert(body.end(), {0x00, 0xF0, 0x82, 0x00, 0x7D});  // 256 bytes after F0
    body.insert(body.end(), 254, 0x11);
    body.push_back(0xF7);
    CListingReader reader(AssembleSmf(0, 96, {Track(body)}));
    ASSERT_TRUE(reader.Read());
    ASSERT_EQ(reader.lines.size(), 5u);
    EXPECT_EQ(reader.lines[2].size(), std::string("1 0 M 7F").size() + 128 * 3);
    EXPECT_EQ(reader.lines[3].substr(0, 17), "1 0 X F0 7D 11 11");
    EXPECT_EQ(reader.lines[3].size(), std::string("1 0 X").size() + 257 * 3);
}

// A zero track count with no chunks reads as a header alone.
TEST(SmfReader, HeaderOnlyFileWithoutTracksSucceeds) {
    CListingReader reader(AssembleSmf(1, 96, {}, 0));
    EXPECT_TRUE(reader.Read());
    EXPECT_EQ(reader.lines, (Lines{"0 0 H 1 0 96"}));
    // The count is unsigned: FFFF hex announces 65,535 tracks, which are missing.
    CListingReader announced(AssembleSmf(1, 96, {}, 0xFFFF));
    EXPECT_FALSE(announced.Read());
}

// Bytes appended behind the only track must never be requested: furthest stops at the size of the
// real file.
TEST(SmfReader, NeverReadsBehindTheLastEndOfTrack) {
    Bytes file = AssembleSmf(0, 96, {Track({0x00, 0x99, 0x24, 0x64})});
    const std::size_t size = file.size();
    file.insert(file.end(), {'J', 'U', 'N', 'K', 0xFF, 0xFF});
    CListingReader reader(file);
    EXPECT_TRUE(reader.Read());
    EXPECT_EQ(reader.furthest, size);
}

// The header chunk takes 14 bytes (tag, length, three 16-bit fields), so byte 7 is the low byte of
// its length, byte 3 the last letter of MThd and byte 17 the last letter of the first MTrk. An
// empty chunk of another tag goes right after the first track's 8-byte chunk header and body, and
// the reader must refuse it rather than skip it.
TEST(SmfReader, RefusesMalformedFiles) {
    const Bytes good = Track({0x00, 0x99, 0x24, 0x64});
    Bytes longHeader = AssembleSmf(0, 96, {good});
    longHeader[7] = 7;
    Bytes badHeaderMagic = AssembleSmf(0, 96, {good});
    badHeaderMagic[3] = 'x';
    Bytes badTrackMagic = AssembleSmf(0, 96, {good});
    badTrackMagic[17] = 'x';
    Bytes otherChunkBetweenTracks = AssembleSmf(1, 96, {good, good});
    const auto behindFirstTrack = otherChunkBetweenTracks.begin() + 14 + 8 + static_cast<std::ptrdiff_t>(good.size());
    otherChunkBetweenTracks.insert(behindFirstTrack, {'X', 'F', 'I', 'H', 0, 0, 0, 0});

    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty file", {}},
        {"header length 7", longHeader},
        {"header magic", badHeaderMagic},
        {"track magic", badTrackMagic},
        {"another chunk between tracks", otherChunkBetweenTracks},
        {"more tracks announced than present", AssembleSmf(1, 96, {good}, 2)},
        {"track count of 8000 hex", AssembleSmf(1, 96, {good}, 0x8000)},
        {"track count of FFFF hex", AssembleSmf(1, 96, {good}, 0xFFFF)},
        {"track without end of track", AssembleSmf(0, 96, {{0x00, 0x99, 0x24, 0x64}})},
        {"variable-length quantity of five bytes", AssembleSmf(0, 96, {Track({0x81, 0x80, 0x80, 0x80, 0x00, 0xC0, 0x01})})},
        {"meta length of five bytes", AssembleSmf(0, 96, {Track({0x00, 0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00})})},
        {"endless variable-length quantity", AssembleSmf(0, 96, {Bytes(64, 0xFF)})},
        {"meta length past the end", AssembleSmf(0, 96, {Track({0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 0x41})})},
        {"system-exclusive length past the end", AssembleSmf(0, 96, {Track({0x00, 0xF0, 0x7F, 0x01, 0xF7})})},
    };
    // Every refusal must also keep reads within the image; for instance the meta length 8F FF FF
    // 7F is a legal four-byte quantity of 33,554,431, far past the track.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CListingReader reader(c.file);
        EXPECT_FALSE(reader.Read());
        EXPECT_LE(reader.furthest, c.file.size());
    }
}

// The first track keeps one 00 byte after its end-of-track, and its chunk length counts that byte;
// the stray byte makes the read fail.
TEST(SmfReader, RefusesATrackWhoseLengthCoversBytesBehindItsEnd) {
    Bytes first = Track({0x00, 0x99, 0x24, 0x64});
    first.push_back(0x00);
    CListingReader reader(AssembleSmf(1, 96, {first, Track({})}));
    EXPECT_FALSE(reader.Read());
}

// The whole file reads, then every prefix from zero bytes up to one byte short must fail without a
// read beyond the prefix.
TEST(SmfReader, EveryCutOfAFileFailsInsideTheImage) {
    const Bytes file = AssembleSmf(1, 96, {Track({0x00, 0x99, 0x24, 0x64, 0x81, 0x00, 0x24, 0x00, 0x00, 0xFF, 0x03, 0x02, 0x41, 0x42,
                                                  0x00, 0xF0, 0x03, 0x7D, 0x01, 0xF7, 0x00, 0xC9, 0x05}),
                                            Track({0x00, 0xB0, 0x07, 0x64})});
    CListingReader whole(file);
    ASSERT_TRUE(whole.Read());
    for (std::size_t size = 0; size < file.size(); ++size) {
        SCOPED_TRACE(size);
        CListingReader cut(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(cut.Read());
        EXPECT_LE(cut.furthest, size);
    }
}

// A second Read on the same object must list exactly what the first did; the second event leans on
// running status, so nothing from the first pass may carry over.
TEST(SmfReader, ReadsAgainFromAFreshState) {
    CListingReader reader(AssembleSmf(0, 96, {Track({0x00, 0x99, 0x24, 0x64, 0x00, 0x26, 0x40})}));
    ASSERT_TRUE(reader.Read());
    const Lines first = reader.lines;
    reader.lines.clear();
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.lines, first);
}
