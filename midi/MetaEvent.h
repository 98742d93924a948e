#pragma once
// A meta event of a Standard MIDI File: its type byte and its data bytes. The typed getters never
// read past the data: bytes the data do not hold read as 0.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ML {

// The seven text kinds; each has a setter and a getter that differ only in name.
#define ML_META_TEXT_KINDS(X) \
    X(Text)                   \
    X(Copyright)              \
    X(TrackName)              \
    X(InstrumentName)         \
    X(Lyric)                  \
    X(Marker)                 \
    X(CuePoint)

class CMetaEvent {
public:
    static constexpr std::int32_t kEndOfTrack = 0x2F;
    static constexpr std::int32_t kTempo = 0x51;
    static constexpr std::int32_t kTimeSignature = 0x58;

    CMetaEvent() = default;
    CMetaEvent(std::int32_t type, std::vector<std::uint8_t> data) : m_type(type), m_data(std::move(data)) {}

    // The meta type byte; -1 for an empty record.
    std::int32_t Type() const { return m_type; }
    void SetType(std::int32_t type) { m_type = type; }
    const std::vector<std::uint8_t>& Data() const { return m_data; }
    void SetData(std::vector<std::uint8_t> data) { m_data = std::move(data); }

    // Data setters size the data and fill it; none changes the type.
    void SetSequenceNumber(std::uint16_t number);
#define ML_META_TEXT_SETTER(Name) void Set##Name(const std::string& text) { SetString(text); }
    ML_META_TEXT_KINDS(ML_META_TEXT_SETTER)
#undef ML_META_TEXT_SETTER
    void SetByte(std::uint8_t value) { m_data.assign(1, value); }
    void SetTempo(std::uint32_t microsecondsPerQuarter);
    void SetSmpteOffset(const std::array<std::uint8_t, 5>& offset) { m_data.assign(offset.begin(), offset.end()); }
    void SetTimeSignature(const std::array<std::uint8_t, 4>& signature) { m_data.assign(signature.begin(), signature.end()); }
    void SetKeySignature(const std::array<std::uint8_t, 2>& key) { m_data.assign(key.begin(), key.end()); }

    std::uint8_t Byte() const { return At(0); }
    std::uint16_t SequenceNumber() const { return static_cast<std::uint16_t>(BigEndian(2)); }
    std::uint32_t Tempo() const { return BigEndian(3); }
    std::array<std::uint8_t, 5> SmpteOffset() const { return Prefix<5>(); }
    std::array<std::uint8_t, 4> TimeSignature() const { return Prefix<4>(); }
    std::array<std::uint8_t, 2> KeySignature() const { return Prefix<2>(); }
#define ML_META_TEXT_GETTER(Name) std::string Name() const { return String(); }
    ML_META_TEXT_KINDS(ML_META_TEXT_GETTER)
#undef ML_META_TEXT_GETTER

private:
    std::uint8_t At(std::size_t index) const { return index < m_data.size() ? m_data[index] : 0; }
    std::uint32_t BigEndian(std::size_t count) const;
    template <std::size_t N>
    std::array<std::uint8_t, N> Prefix() const {
        std::array<std::uint8_t, N> bytes{};
        for (std::size_t i = 0; i < N; ++i)
            bytes[i] = At(i);
        return bytes;
    }
    void SetString(const std::string& text) { m_data.assign(text.begin(), text.end()); }
    std::string String() const { return {m_data.begin(), m_data.end()}; }

    std::int32_t m_type = -1;
    std::vector<std::uint8_t> m_data;
};

} // namespace ML
