#pragma once
// Byte order of multi-byte values in files and buffers, the 80-bit extended reals of AIFF, and the
// byte-vector helpers of fixed-size records. Order 1 is the machine's own (little-endian); data in any
// other order (0 in practice, big-endian) are reversed byte-wise on the way in and out.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace GT {

static_assert(std::endian::native == std::endian::little, "byte order 1 is assumed to be the machine's own");

using ByteVector = std::vector<std::uint8_t>;

// The two byte-order constants.
class CEndianness {
public:
    static constexpr std::int32_t kBigEndian = 0;
    static constexpr std::int32_t kLittleEndian = 1;
};

class IEndianed : public CEndianness {
public:
    virtual ~IEndianed() = default;
    virtual void SetEndianness(std::int32_t order) = 0;
    virtual std::int32_t Endianness() const = 0;
    virtual bool IsBigEndian() const { return Endianness() == kBigEndian; }
    virtual bool IsLittleEndian() const { return Endianness() == kLittleEndian; }
};

// Holds one byte order; any value is stored unchecked.
class CEndianed : public IEndianed {
public:
    explicit CEndianed(std::int32_t order) : m_order(order) {}
    CEndianed(const CEndianed& other) = default;
    CEndianed& operator=(const CEndianed& other) {
        if (this != &other)
            m_order = other.m_order;
        return *this;
    }

    void SetEndianness(std::int32_t order) override { m_order = order; }
    std::int32_t Endianness() const override { return m_order; }

private:
    std::int32_t m_order;
};

// Stream helpers for numeric fields in the object's byte order; made on the spot for one chunk.
class CEndianedStreamUtilities : public CEndianed {
public:
    explicit CEndianedStreamUtilities(std::int32_t order) : CEndianed(order) {}

    // Reverses the run in place unless the order is little-endian.
    void AdjustByteOrder(void* bytes, std::size_t count) const;

    // Reads 10 bytes of an 80-bit extended real; after a failed read `value` is unchanged.
    std::istream& ReadExtended(std::istream& in, double& value) const;
    // Writes `value` as an 80-bit extended real (exact for every double).
    std::ostream& WriteExtended(std::ostream& out, const double& value) const;

    // 2- and 4-byte fields. The bytes are put in machine order only when the read succeeded;
    // after a failed read the field holds whatever bytes arrived, unreversed.
    std::istream& ReadUInt16(std::istream& in, std::uint16_t& field) const;
    std::istream& ReadUInt32(std::istream& in, std::uint32_t& field) const;
    std::ostream& WriteUInt16(std::ostream& out, std::uint16_t value) const;
    std::ostream& WriteUInt32(std::ostream& out, std::uint32_t value) const;
};

// The 10 bytes of an 80-bit extended real in machine order (64-bit significand with its explicit
// integer bit, then sign and 15-bit exponent), and back. Conversion to double rounds to nearest-even.
void DoubleToExtended(double value, std::uint8_t bytes[10]);
double ExtendedToDouble(const std::uint8_t bytes[10]);

// Plain byte reversal and exchange, with no byte-order test.
void ReverseBytes(void* first, std::size_t count);
void SwapBytes(std::uint8_t& a, std::uint8_t& b);

// The bytes combined into an integer; big-endian: the first byte is most significant. Each further
// byte shifts the value left by 8, so a long range keeps its last (big-endian) or first (little-endian)
// four or two bytes. An empty range gives 0.
std::uint32_t BytesToUInt32(std::span<const std::uint8_t> bytes, bool bigEndian);
std::uint16_t BytesToUInt16(std::span<const std::uint8_t> bytes, bool bigEndian);

std::string BytesToString(std::span<const std::uint8_t> bytes);
ByteVector StringToBytes(const std::string& text);

// Reads exactly bytes.size() bytes into the vector / writes all of them; true when the stream has
// neither failed nor gone bad afterwards. An empty vector touches nothing and gives true.
bool ReadBytes(std::istream& in, ByteVector& bytes);
bool WriteBytes(std::ostream& out, const ByteVector& bytes);

} // namespace GT
