/*
 * Pins down the sample conversions: rounding with clamping, truncating clamps to integer types,
 * float clamps taking float or double arguments, and scaling integer samples to reals around a
 * zero point. In every case tested here, NaN goes to the larger bound and each infinity to its
 * nearer bound.
 */
#include "sample/channel/SampleRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using SL::EBitDepth;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::nan("");

// RoundToSignedChar rounds halves away from zero (2.5 to 3, -2.5 to -3) and then clamps to ±127,
// so -128.0 gives -127, not the type's minimum.
TEST(SampleRounding, RoundAndClampToSignedChar) {
    const struct {
        double x;
        int expected;
    } cases[] = {
        {0.5, 1},        {-0.5, -1},   {2.5, 3},       {-2.5, -3},     {1.49, 1},
        {-0.4, 0},       {127.5, 127}, {-127.5, -127}, {-128.0, -127}, {300.0, 127},
        {-1000.0, -127}, {kInf, 127},  {-kInf, -127},  {kNan, 127},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SL::RoundToSignedChar(c.x), c.expected) << c.x;

    // Rounding comes before clamping: 5.5 rounds to 6 and clamps to 3, and -0.6 rounds to -1 and
    // clamps to 0.
    EXPECT_EQ(SL::rounding::RoundAndClamp<signed char>(5.5, 0, 3), 3);
    EXPECT_EQ(SL::rounding::RoundAndClamp<signed char>(-0.6, 0, 3), 0) << "rounds to -1 first";
    EXPECT_EQ(SL::rounding::RoundAndClamp<signed char>(kNan, 0, 3), 3);
}

TEST(SampleRounding, ClampToIntegerTypesTruncates) {
    // Below the range the low end, above it or NaN the high end, otherwise truncated toward zero;
    // the bounds may come in either order.
    const struct {
        double x;
        int expected;
    } signedChar[] = {{-3.7, -3}, {3.99, 3}, {250.0, 100}, {-250.0, -100}, {kNan, 100}, {kInf, 100}, {-kInf, -100}};
    for (const auto& c : signedChar) {
        EXPECT_EQ(SL::ClampToSignedChar(c.x, -100, 100), c.expected) << c.x;
        EXPECT_EQ(SL::ClampToSignedChar(c.x, 100, -100), c.expected) << c.x;
    }
    EXPECT_EQ(SL::ClampToShort(-40000.0, -32767, 32767), -32767);
    // 32766.9 truncates to 32766 instead of rounding up to 32767.
    EXPECT_EQ(SL::ClampToShort(32766.9, -32767, 32767), 32766);
    // With the bounds given as 5 and -5, NaN still takes the larger bound, 5.
    EXPECT_EQ(SL::ClampToShort(kNan, 5, -5), 5);
    EXPECT_EQ(SL::ClampToShort(-0.9, -5, 5), 0);
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(SL::ClampToLong(3.0e9, lo, hi), hi);
    EXPECT_EQ(SL::ClampToLong(-3.0e9, lo, hi), lo);
    // 2147483646.99 truncates rather than rounding to INT32_MAX. On the next line, with the bounds
    // reversed, -2147483647.5 truncates toward zero and lands inside the range.
    EXPECT_EQ(SL::ClampToLong(2147483646.99, lo, hi), 2147483646);
    EXPECT_EQ(SL::ClampToLong(-2147483647.5, hi, lo), -2147483647);
    EXPECT_EQ(SL::ClampToLong(kNan, lo, hi), hi);
    // A low bound of 1 lifts -1.0 to 1, not 0.
    EXPECT_EQ(SL::ClampToUnsignedChar(-1.0, 1, 255), 1);
    EXPECT_EQ(SL::ClampToUnsignedChar(300.0, 1, 255), 255);
    EXPECT_EQ(SL::ClampToUnsignedChar(127.9, 1, 255), 127);
    EXPECT_EQ(SL::ClampToUnsignedChar(kNan, 0, 200), 200);
}

TEST(SampleRounding, ClampToFloat) {
    EXPECT_EQ(SL::ClampToFloat(2.0f, -1.0f, 1.0f), 1.0f);
    EXPECT_EQ(SL::ClampToFloat(-2.0f, -1.0f, 1.0f), -1.0f);
    // A float NaN takes the upper bound, just as the integer clamps do.
    EXPECT_EQ(SL::ClampToFloat(std::nanf(""), -1.0f, 1.0f), 1.0f);
    EXPECT_EQ(SL::ClampToFloat(0.25f, -1.0f, 1.0f), 0.25f);
    // Double bounds are narrowed first: 0.1 becomes the float nearest 0.1.
    EXPECT_EQ(SL::ClampToFloat(0.5f, 0.0, 0.1), 0.1f);
    // A double value is compared in double: just above the float bound still counts as above.
    EXPECT_EQ(SL::ClampToFloat(1e300, -1.0f, 3.0f), 3.0f);
    EXPECT_EQ(SL::ClampToFloat(-1e300, -1.0f, 3.0f), -1.0f);
    // A double inside the bounds is narrowed to the nearest float.
    EXPECT_EQ(SL::ClampToFloat(0.1, -1.0f, 1.0f), 0.1f);
}

// NormalizeSample gives (x - zero) / (max - zero). INTEGER8 has zero 128, so 255 maps to 1 and 0
// maps to -128/127. Signed formats take zero 0, so their minimum falls just below -1.
TEST(SampleRounding, ScaleAndNormalizeIntegerSamples) {
    EXPECT_EQ(SL::NormalizeSample<EBitDepth::INTEGER8>(128), 0.0);
    EXPECT_EQ(SL::NormalizeSample<EBitDepth::INTEGER8>(255), 1.0);
    EXPECT_EQ(SL::NormalizeSample<EBitDepth::INTEGER8>(0), -128.0 / 127.0);
    EXPECT_EQ(SL::NormalizeSample<EBitDepth::INTEGER8S>(-128), -128.0 / 127.0);
    EXPECT_EQ(SL::NormalizeSample<EBitDepth::INTEGER16>(-32768), -32768.0 / 32767.0);
    EXPECT_EQ(SL::NormalizeSample<EBitDepth::INTEGER24>(-8388608), -8388608.0 / 8388607.0);
    EXPECT_EQ(SL::NormalizeSample<EBitDepth::INTEGER32>(std::numeric_limits<std::int32_t>::min()),
              -2147483648.0 / 2147483647.0);
    EXPECT_EQ(SL::NormalizeSample<EBitDepth::INTEGER32>(std::numeric_limits<std::int32_t>::max()), 1.0);
    // ScaleIntegerToReal takes the zero point and the maximum explicitly: 64 with zero 128 and
    // maximum 255 gives (64 - 128) / 127.
    EXPECT_EQ((SL::ScaleIntegerToReal<short, float>(16384, 0, 32767)), static_cast<float>(16384.0 / 32767.0));
    EXPECT_EQ((SL::ScaleIntegerToReal<unsigned char, double>(64, 128, 255)), -64.0 / 127.0);
}

} // namespace
