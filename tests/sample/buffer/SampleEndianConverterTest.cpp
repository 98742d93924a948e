// Single samples of the six buffer formats between stored bytes and native values, in both byte
// orders and the unused order 2.
#include "sample/buffer/SampleEndianConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using SL::CSampleEndianConverter;
using SL::EBitDepth;
using Bytes = std::vector<std::uint8_t>;

// Builds a converter for the given order and decodes one sample from the start of the bytes.
template <EBitDepth N> typename CSampleEndianConverter<N>::T Decode(std::int32_t order, Bytes bytes) {
    return CSampleEndianConverter<N>(order).Decode(bytes.data());
}

template <EBitDepth N> Bytes Encode(std::int32_t order, typename CSampleEndianConverter<N>::T value) {
    // Prefilling with 0xAA makes any byte Encode leaves unwritten visible in the result.
    Bytes bytes(CSampleEndianConverter<N>::K, 0xAA);
    CSampleEndianConverter<N>(order).Encode(value, bytes.data());
    return bytes;
}

TEST(SampleEndianConverter, Integer24PacksByOrderAndSignExtends) {
    // Order 0 packs 80 00 01 as 0x800001, which is sign-extended to 0x800001 − 0x1000000 =
    // −8388607. Order 1 reads 0x010080 = 65664.
    EXPECT_EQ(Decode<EBitDepth::INTEGER24>(0, {0x80, 0x00, 0x01}), -8388607);
    EXPECT_EQ(Decode<EBitDepth::INTEGER24>(1, {0x80, 0x00, 0x01}), 65664);
    EXPECT_EQ(Decode<EBitDepth::INTEGER24>(0, {0xFF, 0xFF, 0xFE}), -2);
    // Little-endian FF FF FE is 0xFEFFFF, and sign extension gives −65537.
    EXPECT_EQ(Decode<EBitDepth::INTEGER24>(1, {0xFF, 0xFF, 0xFE}), -65537);
    EXPECT_EQ(Decode<EBitDepth::INTEGER24>(1, {0xFF, 0xFF, 0x7F}), 8388607);
    EXPECT_EQ(Decode<EBitDepth::INTEGER24>(1, {0x00, 0x00, 0x80}), -8388608);
    // Any order but 0 is little-endian for the packing.
    EXPECT_EQ(Decode<EBitDepth::INTEGER24>(2, {0x80, 0x00, 0x01}), 65664);

    // Only the low 24 bits, 0x234567, are stored; the 0x01 byte is dropped.
    EXPECT_EQ(Encode<EBitDepth::INTEGER24>(1, 0x01234567), (Bytes{0x67, 0x45, 0x23}));
    EXPECT_EQ(Encode<EBitDepth::INTEGER24>(0, 0x01234567), (Bytes{0x23, 0x45, 0x67}));
    EXPECT_EQ(Encode<EBitDepth::INTEGER24>(0, -2), (Bytes{0xFF, 0xFF, 0xFE}));
}

TEST(SampleEndianConverter, MultiByteFormatsSwapUnlessNative) {
    EXPECT_EQ(Decode<EBitDepth::INTEGER16>(0, {0x12, 0x34}), 0x1234);
    EXPECT_EQ(Decode<EBitDepth::INTEGER16>(1, {0x12, 0x34}), 0x3412);
    EXPECT_EQ(Decode<EBitDepth::INTEGER16>(2, {0x12, 0x34}), 0x1234); // any order but 1 swaps
    // Order 0 reads big-endian, giving 0x80000001 as a negative int32.
    EXPECT_EQ(Decode<EBitDepth::INTEGER32>(0, {0x80, 0x00, 0x00, 0x01}), static_cast<std::int32_t>(0x80000001));
    EXPECT_EQ(Decode<EBitDepth::FLOAT32>(0, {0x3F, 0x80, 0x00, 0x00}), 1.0f);
    // Order 1 reads the float's bytes least significant first.
    EXPECT_EQ(Decode<EBitDepth::FLOAT32>(1, {0x00, 0x00, 0x80, 0xBF}), -1.0f);
    EXPECT_EQ(Decode<EBitDepth::FLOAT64>(0, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}), 1.0);
    EXPECT_EQ(Encode<EBitDepth::FLOAT64>(0, -2.0), (Bytes{0xC0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Encode<EBitDepth::INTEGER16>(0, 0x1234), (Bytes{0x12, 0x34}));
    EXPECT_EQ(Encode<EBitDepth::INTEGER32>(1, 0x01020304), (Bytes{0x04, 0x03, 0x02, 0x01}));
    // Convert is its own inverse.
    const CSampleEndianConverter<EBitDepth::INTEGER32> big(0);
    EXPECT_EQ(big.Convert(big.Convert(-123456789)), -123456789);
    EXPECT_EQ(SL::ByteSwapDouble(SL::ByteSwapDouble(3.25)), 3.25);
}

TEST(SampleEndianConverter, Integer8PassesUnchanged) {
    for (const std::int32_t order : {0, 1}) {
        // A single byte needs no swap, and 0x80 decodes to 128 with no sign extension, whatever
        // the order.
        EXPECT_EQ(Decode<EBitDepth::INTEGER8>(order, {0x80}), 128);
        EXPECT_EQ(Encode<EBitDepth::INTEGER8>(order, 0xFE), Bytes{0xFE});
    }
}

} // namespace
