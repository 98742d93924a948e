/*
 * Tests for GT's byte-order helpers: folding byte vectors into 16- and 32-bit integers, byte-exact
 * conversion between strings and byte vectors, raw stream reads and writes, and
 * CEndianedStreamUtilities, which writes and reads integers and 80-bit extended reals in big- or
 * little-endian order. The extended-real tests check known byte images, round trips of random
 * doubles compared bit for bit, and, where the machine's long double is the 80-bit format,
 * agreement with the hardware conversion in both directions. A last test compares against the
 * sample-rate field of AIFF files made by sox, when sox is installed.
 */
#include "foundation/ByteOrder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

#include "support/TempDir.h"

namespace {

using GT::ByteVector;

// One input vector with its byte order and the expected 32- and 16-bit results.
struct UIntCase {
    ByteVector bytes;
    bool bigEndian;
    std::uint32_t value32;
    std::uint16_t value16;
};

TEST(ByteOrderTest, BytesToUnsignedIntegers) {
    // In every row the 16-bit result is the low 16 bits of the 32-bit result; for example,
    // big-endian {0x12, 0x34, 0x56} gives 0x123456, whose low half is 0x3456. An empty vector
    // gives 0 in both widths.
    const UIntCase kCases[] = {
        {{0x12, 0x34, 0x56, 0x78}, true, 0x12345678, 0x5678},
        {{0x12, 0x34, 0x56, 0x78}, false, 0x78563412, 0x3412},
        {{0x01, 0x02}, true, 0x0102, 0x0102},
        {{0x01, 0x02}, false, 0x0201, 0x0201},
        {{0x12, 0x34, 0x56}, true, 0x123456, 0x3456}, // first byte shifted out of 16 bits
        {{0x12, 0x34, 0x56}, false, 0x563412, 0x3412},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, true, 0x02030405, 0x0405},  // keeps the last four
        {{0x01, 0x02, 0x03, 0x04, 0x05}, false, 0x04030201, 0x0201}, // keeps the first four
        {{}, true, 0, 0},
        {{}, false, 0, 0},
        {{0xFF}, true, 0xFF, 0xFF},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(GT::BytesToUInt32(c.bytes, c.bigEndian), c.value32)
            << "size " << c.bytes.size() << " big " << c.bigEndian;
        EXPECT_EQ(GT::BytesToUInt16(c.bytes, c.bigEndian), c.value16)
            << "size " << c.bytes.size() << " big " << c.bigEndian;
    }
}

TEST(ByteOrderTest, BytesAndStrings) {
    const std::string text = GT::BytesToString(ByteVector{0x41, 0x00, 0x42});
    ASSERT_EQ(text.size(), 3u);
    // The length is given because a string literal with an embedded NUL would otherwise stop at
    // the NUL.
    EXPECT_EQ(text, std::string("A\0B", 3));
    EXPECT_EQ(GT::StringToBytes(text), (ByteVector{0x41, 0x00, 0x42}));
    EXPECT_TRUE(GT::StringToBytes("").empty());
}

TEST(ByteOrderTest, ReadAndWriteBytes) {
    std::stringstream stream;
    EXPECT_TRUE(GT::WriteBytes(stream, ByteVector{1, 2, 3, 4, 5}));
    EXPECT_TRUE(GT::WriteBytes(stream, ByteVector{}));

    // Five bytes are in the stream; reading three and then zero succeeds, leaving two, so a
    // three-byte read must fail.
    ByteVector three(3);
    EXPECT_TRUE(GT::ReadBytes(stream, three));
    EXPECT_EQ(three, (ByteVector{1, 2, 3}));
    ByteVector none;
    EXPECT_TRUE(GT::ReadBytes(stream, none));
    ByteVector tooMany(3);
    EXPECT_FALSE(GT::ReadBytes(stream, tooMany)); // only two bytes are left
}

TEST(ByteOrderTest, EndianedHoldsItsOrder) {
    GT::CEndianed big(GT::CEndianness::kBigEndian);
    EXPECT_TRUE(big.IsBigEndian());
    EXPECT_FALSE(big.IsLittleEndian());
    GT::CEndianed little(GT::CEndianness::kLittleEndian);
    EXPECT_TRUE(little.IsLittleEndian());
    // Any order value other than the two named ones answers false to both questions.
    GT::CEndianed other(7);
    EXPECT_FALSE(other.IsBigEndian());
    EXPECT_FALSE(other.IsLittleEndian());
    big = little;
    EXPECT_TRUE(big.IsLittleEndian());
    big = big;
    // kLittleEndian is stored as 1, and self-assignment keeps it.
    EXPECT_EQ(big.Endianness(), 1);
}

TEST(ByteOrderTest, AdjustByteOrderReversesUnlessLittleEndian) {
    std::uint8_t bytes[] = {1, 2, 3, 4};
    // The bytes run 1,2,3,4, then 4,3,2,1 after the big-endian call, then 1,2,3,4 again, because
    // order 5 reverses them as well.
    GT::CEndianedStreamUtilities(GT::CEndianness::kLittleEndian).AdjustByteOrder(bytes, 4);
    EXPECT_EQ(bytes[0], 1);
    GT::CEndianedStreamUtilities(GT::CEndianness::kBigEndian).AdjustByteOrder(bytes, 4);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[3], 1);
    GT::CEndianedStreamUtilities(5).AdjustByteOrder(bytes, 4); // any order but 1 converts
    EXPECT_EQ(bytes[0], 1);
}

TEST(ByteOrderTest, IntegerFieldsInBothOrders) {
    std::stringstream stream;
    // 0 is big-endian and 1 little-endian, matching the Endianness() values checked above.
    GT::CEndianedStreamUtilities big(0);
    GT::CEndianedStreamUtilities little(1);
    big.WriteUInt32(stream, 0x11223344);
    little.WriteUInt32(stream, 0x11223344);
    big.WriteUInt16(stream, 0xAABB);
    little.WriteUInt16(stream, 0xAABB);
    // Big-endian puts the most significant byte first; little-endian writes the same value
    // backwards.
    EXPECT_EQ(stream.str(), std::string("\x11\x22\x33\x44\x44\x33\x22\x11\xAA\xBB\xBB\xAA", 12));

    std::uint32_t u32 = 0;
    std::uint16_t u16 = 0;
    big.ReadUInt32(stream, u32);
    EXPECT_EQ(u32, 0x11223344u);
    little.ReadUInt32(stream, u32);
    EXPECT_EQ(u32, 0x11223344u);
    big.ReadUInt16(stream, u16);
    EXPECT_EQ(u16, 0xAABB);
    little.ReadUInt16(stream, u16);
    EXPECT_EQ(u16, 0xAABB);

    // A short read leaves the bytes that arrived, unreversed.
    std::stringstream shortStream(std::string("\x01\x02", 2));
    u32 = 0;
    big.ReadUInt32(shortStream, u32);
    EXPECT_TRUE(shortStream.fail());
    // The two bytes that arrived sit in the first two memory bytes of u32, which a little-endian
    // host reads as 0x0201 in the low half.
    EXPECT_EQ(u32 & 0xFFFF, 0x0201u);
}

// Returns the 10 bytes WriteExtended produces for value in the given order.
ByteVector ExtendedBytes(double value, std::int32_t order) {
    std::ostringstream out;
    GT::CEndianedStreamUtilities(order).WriteExtended(out, value);
    return GT::StringToBytes(out.str());
}

struct ExtendedCase {
    double value;
    ByteVector bigEndianBytes;
};

TEST(ByteOrderTest, ExtendedRealsKnownBytes) {
    const ExtendedCase kCases[] = {
        {44100.0, {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
        {48000.0, {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}},
        {1.0, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {-2.0, {0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {0.5, {0x3F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-0.0, {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {std::numeric_limits<double>::infinity(), {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        // The smallest subnormal double, 2^-1074, is a normal extended real.
        {std::numeric_limits<double>::denorm_min(), {0x3B, 0xCD, 0x80, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : kCases) {
        // Little-endian output must be the exact reverse of the big-endian bytes in the table.
        EXPECT_EQ(ExtendedBytes(c.value, 0), c.bigEndianBytes) << c.value;
        ByteVector little(c.bigEndianBytes.rbegin(), c.bigEndianBytes.rend());
        EXPECT_EQ(ExtendedBytes(c.value, 1), little) << c.value;

        // The start value is not in the table, so a read that stores nothing is noticed.
        double read = 12345.0;
        std::istringstream in(GT::BytesToString(c.bigEndianBytes));
        GT::CEndianedStreamUtilities(0).ReadExtended(in, read);
        // Compared with memcmp rather than ==, so that -0.0 and 0.0 differ and signs must match
        // bit for bit.
        EXPECT_EQ(std::memcmp(&read, &c.value, sizeof read), 0) << c.value;
    }
}

TEST(ByteOrderTest, ExtendedRealAtEndOfStreamLeavesValue) {
    double value = 3.25;
    std::istringstream empty;
    GT::CEndianedStreamUtilities(0).ReadExtended(empty, value);
    EXPECT_EQ(value, 3.25);
    // Nine bytes are one short of an extended real, so nothing may be stored.
    std::istringstream nine(std::string(9, '\x40'));
    GT::CEndianedStreamUtilities(0).ReadExtended(nine, value);
    EXPECT_EQ(value, 3.25);
}

TEST(ByteOrderTest, ExtendedRealNaNStaysNaN) {
    double value = 0;
    std::istringstream in(GT::BytesToString(ExtendedBytes(std::numeric_limits<double>::quiet_NaN(), 0)));
    GT::CEndianedStreamUtilities(0).ReadExtended(in, value);
    // Only NaN-ness is checked, not the payload bits.
    EXPECT_TRUE(std::isnan(value));
}

TEST(ByteOrderTest, ExtendedRealRoundTripsEveryFiniteDouble) {
    // A fixed seed keeps the random patterns reproducible; the raw bits reach subnormals, both
    // zeros and every exponent of double.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = rng();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // Infinities and NaNs are skipped; the known-bytes test covers infinity.
        if (!std::isfinite(value))
            continue;
        for (std::int32_t order : {0, 1}) {
            std::stringstream stream;
            GT::CEndianedStreamUtilities utilities(order);
            utilities.WriteExtended(stream, value);
            double back = 0;
            utilities.ReadExtended(stream, back);
            ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << std::hexfloat << value;
        }
    }
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The machine's own long double is the 80-bit format: an independent check of both conversions,
// including rounding of the wider significand and results below the double range.
TEST(ByteOrderTest, ExtendedRealsMatchTheMachinesLongDouble) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = rng();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isnan(value))
            continue;
        // Widening to long double is exact, so its first 10 bytes are the reference little-endian
        // image that DoubleToExtended must match.
        const long double wide = value;
        std::uint8_t expected[10];
        std::memcpy(expected, &wide, 10);
        std::uint8_t actual[10];
        GT::DoubleToExtended(value, actual);
        ASSERT_EQ(std::memcmp(actual, expected, 10), 0) << std::hexfloat << value;
    }
    for (int i = 0; i < 200000; ++i) {
        std::uint8_t bytes[16] = {};
        std::uint64_t mantissa = rng() | (std::uint64_t{1} << 63); // normal numbers only
        // A double keeps 53 of the 64 significand bits, so the low 11 bits (mask 0x7FF) are the
        // ones rounded away: all zero means an exact result, and 0x400 is exactly half a unit, a
        // tie.
        if (i % 4 == 0)
            mantissa &= ~std::uint64_t{0x7FF}; // exact ties and near-ties in the dropped bits
        if (i % 4 == 1)
            mantissa = (mantissa & ~std::uint64_t{0x7FF}) | 0x400;
        // Exponents around the whole double range, its overflow and its subnormal range.
        const int exponent = 16383 - 1100 + static_cast<int>(rng() % 2200);
        // Bit 15 of the top 16 bits is the sign; the exponent fills bits 0 to 14.
        const std::uint16_t signExponent = static_cast<std::uint16_t>(((rng() & 1) << 15) | exponent);
        std::memcpy(bytes, &mantissa, 8);
        std::memcpy(bytes + 8, &signExponent, 2);
        long double wide;
        std::memcpy(&wide, bytes, sizeof wide);
        // The hardware's own narrowing gives the rounded result ExtendedToDouble must equal bit
        // for bit.
        const double expected = static_cast<double>(wide);
        const double actual = GT::ExtendedToDouble(bytes);
        ASSERT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0)
            << std::hexfloat << expected << " vs " << actual << " exponent " << exponent;
    }
}
#endif

// The sample rate bytes sox writes into an AIFF file's COMM chunk.
TEST(ByteOrderTest, ExtendedRealsMatchSoxAiffSampleRates) {
    if (!qmtest::HaveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    qmtest::TempDir dir;
    for (int rate : {44100, 48000, 22050, 8000, 11025, 96000, 192000, 1000}) {
        const auto path = dir / ("rate" + std::to_string(rate) + ".aiff");
        ASSERT_EQ(
            qmtest::RunCommand("sox -n -r " + std::to_string(rate) + " '" + path.string() + "' trim 0 0.001"),
            0);
        const auto file = qmtest::ReadFile(path);
        const std::string image(file.begin(), file.end());
        // The search starts after the 12-byte FORM header, which holds the "FORM" id, a size and
        // the "AIFF" type.
        const std::size_t comm = image.find("COMM", 12);
        ASSERT_NE(comm, std::string::npos);
        // A COMM chunk has an 8-byte id and size, then channels (2), frame count (4) and sample
        // size (2) before the 10-byte rate, so 18 body bytes must be present.
        ASSERT_GE(image.size(), comm + 8 + 18);
        const std::string rateBytes = image.substr(comm + 8 + 8, 10);

        std::istringstream in(rateBytes);
        double read = 0;
        GT::CEndianedStreamUtilities(GT::CEndianness::kBigEndian).ReadExtended(in, read);
        EXPECT_EQ(read, rate);
        EXPECT_EQ(GT::BytesToString(ExtendedBytes(rate, GT::CEndianness::kBigEndian)), rateBytes) << rate;
    }
}

} // namespace
