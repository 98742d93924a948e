#pragma once
// The two fixed chunk records of a Standard MIDI File, kept as their file bytes: the 14-byte
// header chunk ("MThd") and the 8-byte head of a track chunk ("MTrk"). All numbers are big-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ML {

// The value of `len` bytes (at most 4 count), most significant first.
std::uint32_t ReadBigEndian(const std::uint8_t* bytes, std::size_t len);
// Stores the low `len` bytes of the value, most significant first; returns `len`.
std::size_t WriteBigEndian(std::uint32_t value, std::uint8_t* buffer, std::size_t len);

class CSmfHeader {
public:
    static constexpr std::size_t kSize = 14;

    // "MThd", length 6, format 0, no tracks, division 96.
    CSmfHeader();

    bool HasMagic() const;
    bool HasValidLength() const { return Length() == 6; }
    std::uint32_t Length() const { return ReadBigEndian(&m_bytes[4], 4); }

    int Format() const { return static_cast<int>(ReadBigEndian(&m_bytes[8], 2)); }
    void SetFormat(int format);
    std::int16_t TrackCount() const { return static_cast<std::int16_t>(ReadBigEndian(&m_bytes[10], 2)); }
    void SetTrackCount(std::int16_t count);
    // Ticks per quarter note when positive; negative when the SMPTE bit is set.
    std::int16_t Division() const { return static_cast<std::int16_t>(ReadBigEndian(&m_bytes[12], 2)); }
    void SetDivision(std::int16_t division);
    bool IsSmpte() const { return (m_bytes[12] & 0x80) != 0; }
    std::uint8_t SmpteFormat() const { return m_bytes[12] & 0x7F; }
    void SetSmpteFormat(std::uint8_t format) { m_bytes[12] = format | 0x80; }
    std::uint8_t TicksPerFrame() const { return m_bytes[13]; }
    void SetTicksPerFrame(std::uint8_t ticks) { m_bytes[13] = ticks; }

    static constexpr std::size_t Size() { return kSize; }
    std::vector<std::uint8_t> ToBytes() const { return {m_bytes.begin(), m_bytes.end()}; }
    // Takes the first 14 bytes; false (nothing changed) when there are fewer.
    bool FromBytes(std::span<const std::uint8_t> bytes);

private:
    std::array<std::uint8_t, kSize> m_bytes{};
};

class CSmfTrackHeader {
public:
    static constexpr std::size_t kSize = 8;

    // "MTrk" with length 0.
    CSmfTrackHeader();

    bool HasMagic() const;
    std::uint32_t Length() const { return ReadBigEndian(&m_bytes[4], 4); }
    void SetLength(std::uint32_t length) { WriteBigEndian(length, &m_bytes[4], 4); }

    static constexpr std::size_t Size() { return kSize; }
    std::vector<std::uint8_t> ToBytes() const { return {m_bytes.begin(), m_bytes.end()}; }
    // Takes the first 8 bytes; false (nothing changed) when there are fewer.
    bool FromBytes(std::span<const std::uint8_t> bytes);

private:
    std::array<std::uint8_t, kSize> m_bytes{};
};

} // namespace ML
