/*
 * Converts doubles to and from the 10-byte 80-bit extended format, and reads and writes integer
 * and extended fields in an object's byte order through standard streams. Values are first built
 * in machine (little-endian) layout, and AdjustByteOrder then reverses them when the object's
 * order is anything but little-endian. Reading goes the other way: read, adjust, convert. The
 * anonymous helpers pack a 64-bit significand into bytes and drop low bits with
 * round-to-nearest-even. The remaining free functions turn byte ranges into integers and strings
 * and move whole byte vectors through streams.
 */
#include "foundation/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>

namespace GT {

namespace {

// Exponent bias of the 15-bit extended exponent field.
constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;

// bytes[0] is least significant: the loop ORs bytes[0] in last, into the low byte. For example,
// {0x01, 0, 0, 0, 0, 0, 0, 0} gives 1.
std::uint64_t LoadUInt64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Inverse of LoadUInt64: byte i takes bits 8*i to 8*i+7.
void StoreUInt64(std::uint64_t value, std::uint8_t* bytes) {
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// magnitudeBits must leave bit 63 clear, because only the sign is ORed there.
double FromBits(bool negative, std::uint64_t magnitudeBits) {
    const std::uint64_t bits = magnitudeBits | (negative ? (std::uint64_t{1} << 63) : 0);
    return std::bit_cast<double>(bits);
}

// Drops the low `shift` bits of `value` rounding to nearest, ties to even (shift may exceed 63).
std::uint64_t ShiftRightRounded(std::uint64_t value, int shift) {
    if (shift <= 0)
        return value;
    if (shift > 64)
        return 0;
    // A shift of 64 is undefined for a 64-bit operand in C++, so that case is spelled out.
    const std::uint64_t kept = shift == 64 ? 0 : value >> shift;
    const std::uint64_t dropped = shift == 64 ? value : value & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    // For example, 0b1011 shifted by 2 keeps 2, drops 3 > half 2, and gives 3. 0b1010 drops
    // exactly 2 with an even kept value and stays 2. 0b110 drops 2 with odd kept 1 and gives 2.
    if (dropped > half || (dropped == half && (kept & 1)))
        return kept + 1;
    return kept;
}

} // namespace

void ReverseBytes(void* first, std::size_t count) {
    auto* bytes = static_cast<std::uint8_t*>(first);
    std::reverse(bytes, bytes + count);
}

void SwapBytes(std::uint8_t& a, std::uint8_t& b) {
    std::swap(a, b);
}

// Exact: the 52 fraction bits of a double fit under the explicit integer bit at bit 63.
void DoubleToExtended(double value, std::uint8_t bytes[10]) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

    std::uint64_t mantissa = 0;
    int biased = 0;
    // Infinity and NaN: all-ones exponent, integer bit set, fraction moved to the top. Infinity
    // thus gives mantissa 0x8000000000000000.
    if (exponent == 0x7FF) {
        biased = 0x7FFF;
        mantissa = (std::uint64_t{1} << 63) | (fraction << 11);
    } else if (exponent == 0) {
        if (fraction != 0) {
            // Subnormal double: normalised in the wider exponent range.
            const int leading = std::countl_zero(fraction);
            mantissa = fraction << leading;
            // The value is fraction * 2^-1074. For example, fraction 1 has leading 63, so the
            // mantissa is 2^63 and the exponent is -1074, biased 15309.
            biased = (63 - leading) - 1074 + kExtendedBias;
        }
    } else {
        mantissa = (std::uint64_t{1} << 63) | (fraction << 11);
        // For example, 1.0 has exponent field 1023, which becomes 16383 with mantissa 2^63.
        biased = exponent - kDoubleBias + kExtendedBias;
    }
    StoreUInt64(mantissa, bytes);
    const std::uint16_t signExponent = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased);
    // The sign and exponent word goes in little-endian order after the significand.
    bytes[8] = static_cast<std::uint8_t>(signExponent & 0xFF);
    bytes[9] = static_cast<std::uint8_t>(signExponent >> 8);
}

double ExtendedToDouble(const std::uint8_t bytes[10]) {
    std::uint64_t mantissa = LoadUInt64(bytes);
    const std::uint16_t signExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    const bool negative = (signExponent & 0x8000) != 0;
    const int biased = signExponent & 0x7FFF;
    constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << 52;

    if (biased == 0x7FFF) {
        // The integer bit is ignored here, so a zero fraction means infinity whether or not that
        // bit is set.
        if ((mantissa << 1) == 0)
            return FromBits(negative, kInfinityBits);
        // NaN: keep the payload's top bits and make it quiet.
        return FromBits(negative, kInfinityBits | (std::uint64_t{1} << 51) | ((mantissa << 1) >> 12));
    }
    // Any zero significand below the top exponent is a signed zero, whatever its exponent.
    if (mantissa == 0)
        return FromBits(negative, 0);

    // value = mantissa * 2^(exponent - 63); the denormal exponent 0 counts as 1.
    int exponent = (biased == 0 ? 1 : biased) - kExtendedBias;
    // Normalising handles inputs without the integer bit. For example, biased 16383 with mantissa
    // 2^62 shifts by 1 and gives exponent -1, which is 0.5.
    const int leading = std::countl_zero(mantissa);
    mantissa <<= leading;
    exponent -= leading;

    // 1023 is the largest unbiased double exponent.
    if (exponent > kDoubleBias)
        return FromBits(negative, kInfinityBits);
    if (exponent >= 1 - kDoubleBias) {
        // Keeps 53 bits (the integer bit plus 52 fraction bits) and rounds off the low 11.
        std::uint64_t significand = ShiftRightRounded(mantissa, 11);
        // An all-ones mantissa rounds up to 2^53, so it is halved and the exponent moves up by
        // one.
        if (significand >> 53) {
            significand >>= 1;
            ++exponent;
            if (exponent > kDoubleBias)
                return FromBits(negative, kInfinityBits);
        }
        const std::uint64_t field = static_cast<std::uint64_t>(exponent + kDoubleBias);
        // The integer bit is masked off because a double leaves it implicit.
        return FromBits(negative, (field << 52) | (significand & ((std::uint64_t{1} << 52) - 1)));
    }
    // Subnormal result (rounding up to the smallest normal gives the right bits too).
    const int shift = 11 + (1 - kDoubleBias - exponent);
    return FromBits(negative, ShiftRightRounded(mantissa, shift));
}

// Any order other than 1 reverses, so an unexpected value such as 2 is handled as big-endian.
void CEndianedStreamUtilities::AdjustByteOrder(void* bytes, std::size_t count) const {
    if (Endianness() != kLittleEndian)
        ReverseBytes(bytes, count);
}

std::istream& CEndianedStreamUtilities::ReadExtended(std::istream& in, double& value) const {
    std::uint8_t bytes[10];
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    if (!in)
        return in;
    // In big-endian data the sign and exponent come first; reversing moves them to bytes 8 and 9.
    AdjustByteOrder(bytes, sizeof bytes);
    value = ExtendedToDouble(bytes);
    return in;
}

std::ostream& CEndianedStreamUtilities::WriteExtended(std::ostream& out, const double& value) const {
    std::uint8_t bytes[10];
    DoubleToExtended(value, bytes);
    AdjustByteOrder(bytes, sizeof bytes);
    return out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::istream& CEndianedStreamUtilities::ReadUInt16(std::istream& in, std::uint16_t& field) const {
    in.read(reinterpret_cast<char*>(&field), sizeof field);
    if (in)
        AdjustByteOrder(&field, sizeof field);
    return in;
}

std::istream& CEndianedStreamUtilities::ReadUInt32(std::istream& in, std::uint32_t& field) const {
    in.read(reinterpret_cast<char*>(&field), sizeof field);
    if (in)
        AdjustByteOrder(&field, sizeof field);
    return in;
}

std::ostream& CEndianedStreamUtilities::WriteUInt16(std::ostream& out, std::uint16_t value) const {
    // value is a by-value copy, so reversing it in place leaves the caller's variable alone.
    AdjustByteOrder(&value, sizeof value);
    return out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

std::ostream& CEndianedStreamUtilities::WriteUInt32(std::ostream& out, std::uint32_t value) const {
    AdjustByteOrder(&value, sizeof value);
    return out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

std::uint32_t BytesToUInt32(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::uint32_t value = 0;
    if (bigEndian) {
        // For example, {0x12, 0x34} gives 0x1234 here and 0x3412 in the little-endian branch.
        for (std::uint8_t b : bytes)
            value = (value << 8) | b;
    } else {
        for (auto it = bytes.rbegin(); it != bytes.rend(); ++it)
            value = (value << 8) | *it;
    }
    return value;
}

std::uint16_t BytesToUInt16(std::span<const std::uint8_t> bytes, bool bigEndian) {
    // Keeps the low 16 bits. For example, big-endian {1, 2, 3} gives 0x010203, which becomes
    // 0x0203.
    return static_cast<std::uint16_t>(BytesToUInt32(bytes, bigEndian));
}

std::string BytesToString(std::span<const std::uint8_t> bytes) {
    // Copies byte for byte, so embedded zero bytes are kept.
    return std::string(bytes.begin(), bytes.end());
}

ByteVector StringToBytes(const std::string& text) {
    return ByteVector(text.begin(), text.end());
}

bool ReadBytes(std::istream& in, ByteVector& bytes) {
    if (bytes.empty())
        return true;
    // On a short read, istream::read writes only the bytes that arrived; the rest of the vector
    // keeps its old contents.
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return !in.fail() && !in.bad();
}

bool WriteBytes(std::ostream& out, const ByteVector& bytes) {
    if (bytes.empty())
        return true;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return !out.fail() && !out.bad();
}

} // namespace GT
