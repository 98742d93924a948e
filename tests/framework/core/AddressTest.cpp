/*
 * Checks converting addresses to and from device bytes, both in 7-bit groups and in 8-bit groups,
 * along with half-open address ranges. In 7-bit form each byte adds seven bits to the value, so
 * 0x10, 0x00, 0x01 gives 16 * 128 * 128 + 1 = 262145. The range tests treat the end as excluded,
 * so ranges that only touch do not overlap.
 */
#include <gtest/gtest.h>

#include "framework/core/OskAddress.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Address, SevenBitGroups) {
    EXPECT_EQ(COskAddress::FromBytes({0x10, 0x00, 0x01}).Value(), 262145);
    EXPECT_EQ(COskAddress::FromBytes({}).Value(), 0);
    EXPECT_EQ(COskAddress::FromBytes({0x01, 0x00, 0x00, 0x00}).Value(), 2097152);
    EXPECT_EQ(COskAddress::FromBytes({0x00, 0x00, 0x01, 0x00}).Value(), 128);
    EXPECT_EQ(COskAddress::FromBytes({0x01, 0xFF}).Value(), 128 + 255); // not masked
    // 0x12345 is 74565; taking base-128 digits gives 4, 70, 69, which are 0x04, 0x46, 0x45.
    EXPECT_EQ(COskAddress(0x12345).ToBytes(3), (Bytes{0x04, 0x46, 0x45}));
    // Asking for fewer groups drops the high ones and keeps the low ones.
    EXPECT_EQ(COskAddress(0x12345).ToBytes(2), (Bytes{0x46, 0x45}));
    EXPECT_EQ(COskAddress(0x0FFFFFFF).ToBytes(4), (Bytes{0x7F, 0x7F, 0x7F, 0x7F}));
    // A group count of 0 still yields one byte here, the low seven bits of 0x1FF.
    EXPECT_EQ(COskAddress(0x1FF).ToBytes(0), (Bytes{0x7F}));
    EXPECT_EQ((COskAddress(10) + 5).Value(), 15);
}

TEST(Address, EightBitGroups) {
    EXPECT_EQ(COskAddress::FromBytes8({0x12, 0x34}).Value(), 0x1234);
    EXPECT_EQ(COskAddress(0x12345678).ToBytes8(4), (Bytes{0x12, 0x34, 0x56, 0x78}));
    // In the 8-bit form, too, a short count keeps the low bytes.
    EXPECT_EQ(COskAddress(0x12345678).ToBytes8(2), (Bytes{0x56, 0x78}));
}

TEST(Address, TooManyGroupsWrapWithoutOverflow) {
    // Five or more groups do not fit 32 bits: the value wraps (the sanitizer would catch overflow).
    const std::int32_t v = COskAddress::FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).Value();
    std::uint64_t expected = 0;
    for (int i = 0; i < 6; ++i)
        expected = expected * 128 + 0xFF;
    EXPECT_EQ(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(expected));
    EXPECT_EQ(OskWrapAdd(INT32_MAX, 1), INT32_MIN);
}

TEST(AddressRange, Operations) {
    COskAddressRange a(10, 20);
    EXPECT_EQ(a.Size(), 10);
    EXPECT_TRUE(a.Contains(10));
    EXPECT_FALSE(a.Contains(20));
    EXPECT_TRUE(a.ContainsRange({10, 20}));
    EXPECT_FALSE(a.ContainsRange({9, 20}));
    EXPECT_FALSE(a.Overlaps({20, 30}));
    EXPECT_TRUE(a.Overlaps({19, 30}));

    COskAddressRange u = a;
    // Touching ranges still unite into 10..30, but the false return marks that they did not
    // overlap.
    EXPECT_FALSE(u.Unite({20, 30}));
    EXPECT_EQ(u, COskAddressRange(10, 30));
    u = a;
    EXPECT_TRUE(u.Unite({25, 30}));
    EXPECT_EQ(u, COskAddressRange(10, 30));

    COskAddressRange i = a;
    EXPECT_FALSE(i.Intersect({20, 30}));
    // Intersecting ranges that only touch leaves the empty range 20..20 and returns false.
    EXPECT_EQ(i, COskAddressRange(20, 20));
    i = a;
    EXPECT_TRUE(i.Intersect({15, 30}));
    EXPECT_EQ(i, COskAddressRange(15, 20));

    EXPECT_TRUE(COskAddressRange(0, 16).FitsIn(16));
    EXPECT_FALSE(COskAddressRange(8, 17).FitsIn(16));
    // A negative start does not fit, even though the size is within 16.
    EXPECT_FALSE(COskAddressRange(-4, 4).FitsIn(16));
    EXPECT_FALSE(COskAddressRange(INT32_MAX - 2, INT32_MIN).FitsIn(16)); // a wrapped end
}

} // namespace
