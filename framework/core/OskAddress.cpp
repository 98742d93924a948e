/*
 * Converts addresses between integers and byte groups (most significant first), parses script
 * addresses through the hex byte parser, and narrows or widens ranges in place.
 */
#include "framework/core/OskAddress.h"

#include <algorithm>

#include "framework/core/OskText.h"

namespace {

// Example with base 128: bytes 01 02 give 1 x 128 + 2 = 130. The unsigned sum wraps modulo 2^32
// when the bytes hold more than 32 bits.
std::uint32_t Accumulate(const std::vector<std::uint8_t>& bytes, std::uint32_t base) {
    std::uint32_t value = 0;
    for (std::uint8_t b : bytes)
        value = value * base + b;
    return value;
}

std::vector<std::uint8_t> Split(std::uint32_t value, int count, int bits) {
    count = std::clamp(count, 1, 4);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    // With bits 7 the mask is 0x7F, and each group is shifted down by bits times its distance from
    // the last group. Example: 130 with count 2 gives 01 02.
    const std::uint32_t mask = (1u << bits) - 1;
    for (int i = 0; i < count; ++i)
        bytes[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((value >> (bits * (count - 1 - i))) & mask);
    return bytes;
}

} // namespace

COskAddress COskAddress::FromBytes(const std::vector<std::uint8_t>& bytes) {
    return COskAddress(static_cast<std::int32_t>(Accumulate(bytes, 128)));
}

std::vector<std::uint8_t> COskAddress::ToBytes(int count) const {
    return Split(static_cast<std::uint32_t>(m_value), count, 7);
}

COskAddress COskAddress::FromBytes8(const std::vector<std::uint8_t>& bytes) {
    return COskAddress(static_cast<std::int32_t>(Accumulate(bytes, 256)));
}

std::vector<std::uint8_t> COskAddress::ToBytes8(int count) const {
    return Split(static_cast<std::uint32_t>(m_value), count, 8);
}

bool OskParseScriptAddress(const std::string& text, std::int32_t& value) {
    std::vector<std::uint8_t> bytes;
    OskParseHexBytes(text, bytes);
    // Five 7-bit groups would need 35 bits; returning here leaves `value` as it was.
    if (bytes.size() > 4)
        return false;
    value = COskAddress::FromBytes(bytes).Value();
    return true;
}

COskAddress COskAddress::operator+(std::int32_t offset) const {
    return COskAddress(OskWrapAdd(m_value, offset));
}

bool COskAddressRange::Intersect(const COskAddressRange& other) {
    start = std::max(start, other.start);
    end = std::min(end, other.end);
    // Equal bounds count as empty, so ranges that only touch give false. When the two ranges do
    // not meet, end stays below start.
    return start < end;
}

bool COskAddressRange::Unite(const COskAddressRange& other) {
    // Ranges that touch, with one's end equal to the other's start, are not apart. The result
    // spans both ranges, including any gap between them.
    const bool apart = end < other.start || other.end < start;
    start = std::min(start, other.start);
    end = std::max(end, other.end);
    return apart;
}
