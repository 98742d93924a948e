/*
 * Implements the big-endian byte helpers and the two SMF chunk records. Each record keeps its
 * fields in a fixed byte array and encodes or decodes them on every access.
 */
#include "midi/SmfHeader.h"

#include "foundation/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace ML {

std::uint32_t ReadBigEndian(const std::uint8_t* bytes, std::size_t len) {
    return GT::BytesToUInt32({bytes, len}, true);
}

std::size_t WriteBigEndian(std::uint32_t value, std::uint8_t* buffer, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i) {
        // Bytes are filled from the top down: value 0x1234 with len 2 gives shifts 8 and 0, so
        // 0x12 then 0x34; any position whose shift reaches 32 gets 0.
        const std::size_t shift = 8 * (len - 1 - i);
        buffer[i] = shift < 32 ? static_cast<std::uint8_t>(value >> shift) : 0;
    }
    return len;
}

CSmfHeader::CSmfHeader() {
    std::memcpy(m_bytes.data(), "MThd", 4);
    // Format and track count stay 0 from the zeroed array, so only the length and the division
    // need writing.
    WriteBigEndian(6, &m_bytes[4], 4);
    SetDivision(96);
}

bool CSmfHeader::HasMagic() const {
    return std::memcmp(m_bytes.data(), "MThd", 4) == 0;
}

void CSmfHeader::SetFormat(int format) {
    WriteBigEndian(static_cast<std::uint32_t>(format), &m_bytes[8], 2);
}

void CSmfHeader::SetTrackCount(std::int16_t count) {
    // Going through uint16 keeps the bit pattern, so a count of -1 is stored as FF FF.
    WriteBigEndian(static_cast<std::uint16_t>(count), &m_bytes[10], 2);
}

void CSmfHeader::SetDivision(std::int16_t division) {
    WriteBigEndian(static_cast<std::uint16_t>(division), &m_bytes[12], 2);
}

bool CSmfHeader::FromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSize)
        return false;
    std::copy_n(bytes.begin(), kSize, m_bytes.begin());
    return true;
}

CSmfTrackHeader::CSmfTrackHeader() {
    std::memcpy(m_bytes.data(), "MTrk", 4);
}

bool CSmfTrackHeader::HasMagic() const {
    return std::memcmp(m_bytes.data(), "MTrk", 4) == 0;
}

bool CSmfTrackHeader::FromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSize)
        return false;
    std::copy_n(bytes.begin(), kSize, m_bytes.begin());
    return true;
}

} // namespace ML
