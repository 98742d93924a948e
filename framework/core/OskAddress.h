#pragma once
// Device addresses and sizes in 7-bit byte groups (most significant first), and address ranges with
// exclusive ends. Arithmetic wraps as 32-bit two's complement instead of overflowing.
#include <cstdint>
#include <string>
#include <vector>

class COskAddress {
public:
    COskAddress() = default;
    explicit COskAddress(std::int32_t value) : m_value(value) {}

    std::int32_t Value() const { return m_value; }

    // value = value x 128 + byte for each byte; bytes are taken whole (not masked to 7 bits).
    static COskAddress FromBytes(const std::vector<std::uint8_t>& bytes);
    // `count` 7-bit groups (1 to 4; less than 1 counts as 1), most significant first.
    std::vector<std::uint8_t> ToBytes(int count) const;
    // The same with 8-bit groups.
    static COskAddress FromBytes8(const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> ToBytes8(int count) const;

    COskAddress operator+(std::int32_t offset) const;
    bool operator==(const COskAddress&) const = default;

private:
    std::int32_t m_value = 0;
};

// An address or size as the script writes it, hex 7-bit groups; false, with the value untouched, for
// more than four groups (which would wrap).
bool OskParseScriptAddress(const std::string& text, std::int32_t& value);

// Adds as unsigned 32-bit arithmetic (no overflow).
inline std::int32_t OskWrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

class COskAddressRange {
public:
    COskAddressRange() = default;
    COskAddressRange(std::int32_t start, std::int32_t end) : start(start), end(end) {}

    std::int64_t Size() const { return static_cast<std::int64_t>(end) - start; }
    bool Contains(std::int32_t address) const { return start <= address && address < end; }
    bool ContainsRange(const COskAddressRange& other) const {
        return start <= other.start && other.end <= end;
    }
    bool Overlaps(const COskAddressRange& other) const { return start < other.end && other.start < end; }
    // This range becomes the intersection; true when it is not empty.
    bool Intersect(const COskAddressRange& other);
    // This range becomes the union; true when the two were disjoint and not adjacent.
    bool Unite(const COskAddressRange& other);
    // 0 <= start <= end <= size: the range lies inside a parent of that size.
    bool FitsIn(std::int64_t size) const { return 0 <= start && start <= end && end <= size; }

    bool operator==(const COskAddressRange&) const = default;
    auto operator<=>(const COskAddressRange&) const = default;

    std::int32_t start = 0;
    std::int32_t end = 0;
};
