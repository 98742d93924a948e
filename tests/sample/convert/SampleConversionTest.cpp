// Sample value conversion: every ordered pair of formats at the boundary values of its source against
// the bits computed by conversion_reference.py (numpy, written from the rules alone), the worked values
// of the rules, and the lookup tables against the formula for every 8- and 16-bit input.
#include "sample/convert/SampleConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using SL::EBitDepth;

// Reads two hex digits at a time, so a trailing odd digit is dropped and an empty string gives no
// bytes; std::stoi throws on a pair that is not hex.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Emits each byte as two lowercase digits, high nibble first, in memory order; on a little-endian
// host an element's bytes come out least significant first, e.g. an int16 of 1 gives "0100".
std::string ToHex(const void* data, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<const std::uint8_t*>(data)[i];
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Returns NONE when the name matches no format, which the reference test asserts against instead
// of converting.
EBitDepth CodeByName(const std::string& name) {
    EBitDepth found = EBitDepth::NONE;
#define QM_FIND_FORMAT_(fmt, ...)                                                                            \
    if (name == #fmt)                                                                                        \
        found = EBitDepth::fmt;
    // The format list macro expands to one string comparison per format, each against its
    // stringized enumerator name.
    SL_SAMPLE_FORMATS(QM_FIND_FORMAT_)
#undef QM_FIND_FORMAT_
    return found;
}

// Converts the little-endian element bytes of S into the little-endian bytes of D (4 bytes for INTEGER24,
// as the element holds it in memory).
std::string Convert(EBitDepth s, EBitDepth d, const std::vector<std::uint8_t>& input) {
    std::string out;
    // The two nested visits turn the run-time codes into constant S and D, so ConvertSample is
    // instantiated for every ordered pair and the inner body runs once for the requested pair.
    SL::VisitSampleFormat(s, [&](auto stag) {
        constexpr EBitDepth S = decltype(stag)::value;
        SL::VisitSampleFormat(d, [&](auto dtag) {
            constexpr EBitDepth D = decltype(dtag)::value;
            SL::SampleElement<S> x{};
            // x starts zeroed and at most sizeof x bytes are copied, so short input fills only the
            // low bytes and long input is cut rather than overrunning the element.
            std::memcpy(&x, input.data(), std::min(sizeof x, input.size()));
            const SL::SampleElement<D> y = SL::ConvertSample<S, D>(x);
            // The whole element is written out, so for INTEGER24 all four stored bytes must match
            // the reference.
            out = ToHex(&y, sizeof y);
        });
    });
    return out;
}

// Each reference line holds the source name, destination name, input hex and expected hex,
// separated by whitespace.
TEST(SampleConversion, EveryPairGivesTheReferenceBitsAtTheBoundaries) {
    std::ifstream in(QM_SOURCE_DIR "/tests/sample/convert/conversion_reference.txt");
    ASSERT_TRUE(in) << "conversion_reference.txt missing";
    std::string line;
    int lines = 0;
    std::set<std::pair<EBitDepth, EBitDepth>> pairs;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, destination, input, expected;
        fields >> source >> destination >> input >> expected;
        const EBitDepth s = CodeByName(source), d = CodeByName(destination);
        // The assertions stop at a misspelt name, which would otherwise come back as NONE.
        ASSERT_NE(s, EBitDepth::NONE) << line;
        ASSERT_NE(d, EBitDepth::NONE) << line;
        EXPECT_EQ(Convert(s, d, FromHex(input)), expected) << line;
        pairs.insert({s, d});
        ++lines;
    }
    // 100 distinct ordered pairs must appear, so a reference file that drops a pair fails even
    // when all its lines pass; the line count guards against a truncated file.
    EXPECT_EQ(pairs.size(), 100u);
    EXPECT_GT(lines, 1000);
}

TEST(SampleConversion, WorkedValues) {
    using namespace SL;
    constexpr auto I8S = EBitDepth::INTEGER8S, I8 = EBitDepth::INTEGER8, I16 = EBitDepth::INTEGER16,
                   I24 = EBitDepth::INTEGER24, I32 = EBitDepth::INTEGER32, F32 = EBitDepth::FLOAT32,
                   F64 = EBitDepth::FLOAT64;
    // Unsigned 8-bit has its midpoint at 128: the lowest signed code -128 is first raised to -127
    // and then offset to 1, while 127 gives 255 and 64 gives 192.
    EXPECT_EQ((ConvertSample<I8S, I8>(-128)), 1);
    // Going back, 0 lies 128 below the midpoint and is raised to -127.
    EXPECT_EQ((ConvertSample<I8, I8S>(0)), -127);
    EXPECT_EQ((ConvertSample<I8S, I8>(127)), 255);
    EXPECT_EQ((ConvertSample<I8S, I8>(64)), 192);
    EXPECT_EQ((ConvertSample<I8S, I8>(-64)), 64);
    // The unsigned midpoint 128 maps to 0, and the lowest unsigned code 0 maps to minus the full
    // scale, -32767.
    EXPECT_EQ((ConvertSample<I8, I16>(128)), 0);
    EXPECT_EQ((ConvertSample<I8, I16>(0)), -32767);
    // Between integer formats the value is rescaled by the ratio of full scales and rounded: 32767
    // / 127 is about 258.01 and gives 258, and 2147483647 / 32767 is about 65538.00003.
    EXPECT_EQ((ConvertSample<I8S, I16>(1)), 258);
    EXPECT_EQ((ConvertSample<I16, I32>(1)), 65538);
    EXPECT_EQ((ConvertSample<I24, I32>(1)), 256);
    // 100 * 8388607 / 127 = 6605202.36, rounded to 6605202.
    EXPECT_EQ((ConvertSample<I8S, I24>(100)), 6605202);
    // 129 * 127 / 32767 is about 0.49998 and rounds to 0, while 130 gives about 0.504 and rounds
    // to 1.
    EXPECT_EQ((ConvertSample<I16, I8S>(129)), 0);
    EXPECT_EQ((ConvertSample<I16, I8S>(130)), 1);
    // -32768 is raised to -32767, scales to -127, and is offset to 1.
    EXPECT_EQ((ConvertSample<I16, I8>(-32768)), 1);
    EXPECT_EQ((ConvertSample<F64, I8>(-0.5 / 127)), 128); // y exactly 127.5
    // A value of exactly one half rounds away from zero, to 1 and to -1.
    EXPECT_EQ((ConvertSample<F64, I8S>(0.5 / 127)), 1);
    EXPECT_EQ((ConvertSample<F64, I8S>(-0.5 / 127)), -1);
    // Real inputs beyond ±1 are clamped to the full scale: -1.5 gives the lowest unsigned code 1,
    // and 2.0f gives the largest 32-bit value.
    EXPECT_EQ((ConvertSample<F64, I8>(-1.5)), 1);
    EXPECT_EQ((ConvertSample<F32, I32>(2.0f)), 2147483647);
    // An INTEGER24 element can hold values past 24 bits; integer destinations clamp them, while
    // real destinations divide by 8388607 without clamping, so 16777215 gives just over 2.
    EXPECT_EQ((ConvertSample<I24, I16>(16777215)), 32767);
    EXPECT_EQ((ConvertSample<I24, F64>(16777215)), 2.0000001192093038);
    // Real destinations keep the lowest code as it is, so -128 / 127 and -2^31 / 2147483647 fall
    // slightly below -1.
    EXPECT_EQ((ConvertSample<I8S, F32>(-128)), static_cast<float>(-128.0 / 127.0));
    EXPECT_EQ((ConvertSample<I32, F64>(-2147483647 - 1)), -1.0000000004656613);
    // The range begins at -32767, so the identity is checked for every code but the lowest.
    for (int x = -32767; x <= 32767; ++x)
        ASSERT_EQ((ConvertSample<I16, I16>(static_cast<std::int16_t>(x))), x);
    // Narrowing the complex parts saturates at the largest finite float instead of going to
    // infinity.
    EXPECT_EQ((ConvertSample<EBitDepth::COMPLEX64, EBitDepth::COMPLEX32>({1e39, -1e39})),
              std::complex<float>(3.4028234663852886e38f, -3.4028234663852886e38f));
    // A complex source gives 0 for an integer destination, and a point source gives a zero complex
    // value.
    EXPECT_EQ((ConvertSample<EBitDepth::COMPLEX32, I8>({1.0f, 1.0f})), 0);
    EXPECT_EQ((ConvertSample<EBitDepth::POINT64, EBitDepth::COMPLEX64>({1.0, 2.0})), std::complex<double>());
}

TEST(SampleConversion, ScalingAndNarrowingHelpers) {
    // With an offset of 128, 0.0 lands on the offset and -1.0 on the lowest unsigned code, 1.
    EXPECT_EQ((SL::ScaleRealToInteger<float, std::uint8_t>(0.0f, 128.0, 255.0)), 128);
    EXPECT_EQ((SL::ScaleRealToInteger<double, std::uint8_t>(-1.0, 128.0, 255.0)), 1);
    // -2.5 rounds away from zero to -3.
    EXPECT_EQ((SL::ScaleRealToInteger<double, std::int16_t>(-2.5 / 32767, 0.0, 32767.0)), -3);
    // NaN gives the positive full scale, both here and in NarrowToFloat; -1e39 saturates to the
    // lowest finite float.
    EXPECT_EQ((SL::ScaleRealToInteger<double, std::int32_t>(std::nan(""), 0.0, 2147483647.0)), 2147483647);
    EXPECT_EQ(SL::NarrowToFloat(-1e39), -3.4028234663852886e38f);
    EXPECT_EQ(SL::NarrowToFloat(std::nan("")), 3.4028234663852886e38f);
}

// The tables must hold exactly what the formula gives, for every input of every tabled pair.
template <EBitDepth S> void ExpectTablesMatchFormula() {
    using In = SL::SampleElement<S>;
    using U = std::make_unsigned_t<In>;
// Each destination gets a block that runs the table-backed converter and the formula over every
// bit pattern of the source. The index is a size_t, so reaching the unsigned maximum ends the loop
// instead of wrapping, and memcmp compares bits, so a NaN or signed-zero difference counts.
#define QM_CHECK_TABLE_(fmt, ...)                                                                            \
    {                                                                                                        \
        constexpr EBitDepth D = EBitDepth::fmt;                                                              \
        const SL::CSampleConverter<S, D> convert;                                                            \
        for (std::size_t i = 0; i <= std::numeric_limits<U>::max(); ++i) {                                  \
            const In x = static_cast<In>(static_cast<U>(i));                                                 \
            const auto fast = convert(x);                                                                    \
            const auto slow = SL::ConvertSample<S, D>(x);                                                    \
            ASSERT_EQ(0, std::memcmp(&fast, &slow, sizeof fast)) << #fmt << " from " << int(x);              \
        }                                                                                                    \
    }
    // One block per format in the list, each taken as the destination.
    SL_SAMPLE_FORMATS(QM_CHECK_TABLE_)
#undef QM_CHECK_TABLE_
}

TEST(SampleConversion, FastPathsOfEightAndSixteenBitSourcesMatchTheFormulaForEveryInput) {
    // The static asserts pin the converter flags for two pairs, so a change that drops the table
    // or split path for them stops the build.
    static_assert(SL::CSampleConverter<EBitDepth::INTEGER16, EBitDepth::INTEGER8>::kTabled);
    static_assert(SL::CSampleConverter<EBitDepth::INTEGER16, EBitDepth::FLOAT64>::kSplit);
    ExpectTablesMatchFormula<EBitDepth::INTEGER8S>();
    ExpectTablesMatchFormula<EBitDepth::INTEGER8>();
    ExpectTablesMatchFormula<EBitDepth::INTEGER16>();
}

// Every 24-bit code is checked against the plain division, with the float expectation being the
// double quotient rounded to float; one FAIL at the first mismatch keeps the output to a single
// value.
TEST(SampleConversion, SplitReciprocalOfTwentyFourBitSourcesMatchesTheDivisionForEveryInput) {
    const SL::CSampleConverter<EBitDepth::INTEGER24, EBitDepth::FLOAT64> toDouble;
    const SL::CSampleConverter<EBitDepth::INTEGER24, EBitDepth::FLOAT32> toFloat;
    for (std::int32_t x = -8388608; x <= 8388607; ++x) {
        const double expected = static_cast<double>(x) / 8388607.0;
        if (toDouble(x) != expected || toFloat(x) != static_cast<float>(expected))
            FAIL() << x;
    }
    // Values a 24-bit channel holds beyond 24 bits go through the formula.
    for (std::int32_t x : {16777215, -16777216, 2147483647, -2147483647 - 1})
        EXPECT_EQ(toDouble(x), static_cast<double>(x) / 8388607.0) << x;
}

} // namespace
