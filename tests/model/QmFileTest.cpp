/*
 * Checks the card-file field helpers: fixed-width little-endian unsigned integers of 1, 2 or 4
 * bytes, space-padded text fields, and the 48-byte header whose first 16 bytes are the format tag.
 * It also covers header and skip writes done in place over an existing stream, and the rounding
 * functions that clamp to a symmetric range. Writers run through Written into a string stream and
 * are compared byte for byte. Readers run over istringstreams, including input that ends too soon.
 */
#include "model/QmFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

// Runs `write` on a fresh string stream. A false return is recorded as a test failure, yet the
// bytes written so far are still returned for comparison.
std::string Written(const std::function<bool(std::ostream&)>& write) {
    std::ostringstream out;
    EXPECT_TRUE(write(out));
    return out.str();
}

TEST(CardFileFields, UnsignedIntegers) {
    // Bytes go out least significant first, and bits above the width are dropped. 0x12345 in two
    // bytes gives 45 23 without the 1, and 256 in one byte gives a single zero byte.
    EXPECT_EQ(Written([](std::ostream& o) { return WriteFieldUInt(o, 2, 0x12345); }), "\x45\x23");
    EXPECT_EQ(Written([](std::ostream& o) { return WriteFieldUInt(o, 1, 256); }), std::string(1, '\0'));
    EXPECT_EQ(Written([](std::ostream& o) { return WriteFieldUInt(o, 4, 0x01020304); }), "\x04\x03\x02\x01");

    struct Case { std::string bytes; int width; std::uint32_t value; };
    // Reads go least significant first and stay unsigned. Bytes 01 02 03 84 give 0x84030201, and a
    // single 0x80 reads as 128, not a negative value.
    const Case kCases[] = {{"\xFF\xFF", 2, 65535}, {"\x80", 1, 128}, {"\x01\x02\x03\x84", 4, 0x84030201}};
    for (const Case& c : kCases) {
        std::istringstream in(c.bytes);
        std::uint32_t value = 0;
        ASSERT_TRUE(ReadFieldUInt(in, c.width, value));
        EXPECT_EQ(value, c.value);
    }
    // A read that runs out after one of its two bytes returns false and leaves the output at the 7
    // it held before.
    std::istringstream shortInput("\x01");
    std::uint32_t untouched = 7;
    EXPECT_FALSE(ReadFieldUInt(shortInput, 2, untouched));
    EXPECT_EQ(untouched, 7u);

    // With `true`, UInt16ToBytes puts the high byte first; with `false`, UInt32ToBytes puts the
    // low byte first.
    EXPECT_EQ(UInt16ToBytes(0x1234, true), (std::array<std::uint8_t, 2>{0x12, 0x34}));
    EXPECT_EQ(UInt32ToBytes(0x12345678, false), (std::array<std::uint8_t, 4>{0x78, 0x56, 0x34, 0x12}));
}

TEST(CardFileFields, TextFields) {
    // Text shorter than the width is padded with spaces up to 12 bytes; longer text is cut to its
    // first 12 bytes.
    EXPECT_EQ(Written([](std::ostream& o) { return WritePaddedField(o, 12, "KICK"); }), "KICK        ");
    EXPECT_EQ(Written([](std::ostream& o) { return WritePaddedField(o, 12, "ABCDEFGHIJKLMN"); }), "ABCDEFGHIJKL");

    std::istringstream in("ROCK1       rest");
    std::string text;
    // ReadPaddedField takes all 12 bytes from the stream but keeps only the first 8, trailing
    // spaces included. That leaves the stream on "rest" for the next field.
    ASSERT_TRUE(ReadPaddedField(in, 12, 8, text));
    EXPECT_EQ(text, "ROCK1   ");
    ASSERT_TRUE(ReadFieldString(in, 4, text));
    EXPECT_EQ(text, "rest");
    std::istringstream zeros(std::string(32, '\0'));
    // NUL bytes are kept as they are and not trimmed, so a field of 32 zeros reads back as eight
    // NULs.
    ASSERT_TRUE(ReadPaddedField(zeros, 32, 8, text));
    EXPECT_EQ(text, std::string(8, '\0'));
    std::istringstream tooShort("abc");
    EXPECT_FALSE(ReadFieldString(tooShort, 4, text));
}

// The header is three 16-byte fields: the format tag, the kind tag and a padded third field, 48
// bytes in all. A read accepts any 48 bytes that start with the exact, case-sensitive tag. It
// fails on a lowercase "format" or on anything shorter, including 47 bytes of a valid header.
TEST(CardFileHeader, FormatTagDecides) {
    struct File : AQmFile {
        std::string_view KindTag() const override { return "PATTERN  Ver1.00"; }
    };
    const std::string header = Written([](std::ostream& o) { return File().WriteHeader(o); });
    EXPECT_EQ(header, "VESK QM0 Format PATTERN  Ver1.00QM-530          ");

    struct Case { std::string bytes; bool ok; };
    const Case kCases[] = {
        {header, true},
        {"VESK QM0 Format " + std::string(32, 'x'), true},
        {"VESK QM0 format " + std::string(32, ' '), false},
        {"VESK QM0 Format", false},
        {header.substr(0, 47), false},
    };
    for (const Case& c : kCases) {
        std::istringstream in(c.bytes);
        EXPECT_EQ(ReadCardFileHeader(in), c.ok) << c.bytes;
    }
}

TEST(CardFileHeader, InPlaceWriteSkipsTagsAndReservedBytes) {
    // The stream starts as 60 'z' bytes. The tag write replaces only bytes 0..15 and leaves the
    // position at 48, so bytes 16..47 stay 'z'. Then come 0x4142 as "BA", three skipped 'z' bytes
    // and two NULs, and the last five bytes stay untouched: 16 + 32 + 2 + 3 + 2 + 5 = 60.
    std::stringstream file(std::string(60, 'z'));
    ASSERT_TRUE(WriteFormatTagInPlace(file));
    ASSERT_TRUE(WriteFieldUInt(file, 2, 0x4142));
    ASSERT_TRUE(SkipOutputBytes(file, 3));
    ASSERT_TRUE(WriteZeroBytes(file, 2));
    EXPECT_EQ(file.str(), "VESK QM0 Format " + std::string(32, 'z') + "BAzzz" + std::string(2, '\0') + "zzzzz");
}

TEST(CardRounding, HalfAwayFromZeroAndClamps) {
    // Exact halves round away from zero (2.5 gives 3, -2.5 gives -3), and -0.4 rounds to zero.
    // Clamping is symmetric: RoundToShort stops at ±32767 and never gives -32768, and RoundToLong
    // stops at ±2147483647, infinity included. NaN gives 0 from RoundToLong but the lower bound
    // (5) from RoundAndClamp.
    EXPECT_EQ(RoundHalfAwayFromZero(2.5), 3.0);
    EXPECT_EQ(RoundHalfAwayFromZero(-2.5), -3.0);
    EXPECT_EQ(RoundHalfAwayFromZero(127.5), 128.0);
    EXPECT_EQ(RoundHalfAwayFromZero(-0.4), 0.0);
    EXPECT_EQ(RoundToShort(40000.0), 32767);
    EXPECT_EQ(RoundToShort(-40000.0), -32767);
    EXPECT_EQ(RoundToLong(-3e9), -2147483647);
    EXPECT_EQ(RoundToLong(3e9), 2147483647);
    EXPECT_EQ(RoundToLong(std::numeric_limits<double>::infinity()), 2147483647);
    EXPECT_EQ(RoundToLong(std::nan("")), 0);
    EXPECT_EQ((RoundAndClamp<std::int32_t>(std::nan(""), 5, 10)), 5);
}

} // namespace
