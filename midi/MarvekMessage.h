#pragma once
// The maker's address-mapped system-exclusive message (RQ1 data request, DT1 data set): device id,
// model id, command id, address, data and a 7-bit checksum between F0 + manufacturer id and F7.
// The bytes stay in wire order; a table of six sections (offset and length) tells where each part
// lies. The layout helpers below are shared with the framework's form of the message.
#include "midi/LongMessage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ML {

inline constexpr std::uint8_t kMarvekManufacturerId = 0x7D;
inline constexpr std::uint8_t kMarvekDefaultModelId = 0x01;
inline constexpr std::uint8_t kMarvekCommandRq1 = 0x11;
inline constexpr std::uint8_t kMarvekCommandDt1 = 0x12;

struct CMarvekSection {
    std::size_t offset = 0;
    std::size_t length = 0;
};

enum EMarvekSection : int {
    kMarvekDeviceId = 0,
    kMarvekModelId = 1,
    kMarvekCommandId = 2,
    kMarvekAddress = 3,
    kMarvekData = 4,
    kMarvekChecksum = 5,
    kMarvekSectionCount = 6
};

using CMarvekSections = std::array<CMarvekSection, kMarvekSectionCount>;

// The sections of F0, id, 7F, model id, command id, F7: no address, data or checksum.
CMarvekSections DefaultMarvekSections();
// Finds the sections of a whole message with the given address size (0 to 4); false, leaving
// `sections` alone, when the bytes are not valid system-exclusive data of that layout.
bool ParseMarvekSections(std::span<const std::uint8_t> bytes, int addressSize, CMarvekSections& sections);
// Replaces a section's bytes and moves the offsets of the later sections; an index out of range
// changes nothing.
void ReplaceMarvekSection(std::vector<std::uint8_t>& bytes, CMarvekSections& sections, int index,
                          std::span<const std::uint8_t> replacement);
std::vector<std::uint8_t> MarvekSectionBytes(std::span<const std::uint8_t> bytes, const CMarvekSections& sections,
                                             int index);
// FF when address and data are both empty, else the 7-bit value that brings the sum of address,
// data and checksum to a multiple of 128.
std::uint8_t MarvekChecksum(std::span<const std::uint8_t> bytes, const CMarvekSections& sections);
// The column header, the address on one line and the data bytes under the column of their own
// address's low hex digit (column 0 when there is no address).
void AppendMarvekAddressDump(std::string& text, std::span<const std::uint8_t> address,
                             std::span<const std::uint8_t> data);

class CMarvekMessage : public CLongMessage {
public:
    // F0, manufacturer id, 7F, default model id, 12, F7.
    CMarvekMessage();

    void Reset() override;
    // The data section; the checksum is left as it is until UpdateChecksum.
    void SetBody(std::span<const std::uint8_t> body) override;
    std::vector<std::uint8_t> Body() const override;
    std::size_t BodySize() const override;
    // The device id section becomes the one given byte.
    void SetDeviceId(std::uint8_t id) override;
    std::uint8_t DeviceId() const override;
    // Replaces the message only when the bytes parse with the present address size, so that the
    // sections always lie inside the bytes; otherwise false and nothing changes.
    bool SetData(std::span<const std::uint8_t> bytes) override;
    // Header bytes, address and column-aligned data, then the stored checksum and F7.
    void Dump(ITextOut& out) const override;

    // Takes the message apart with the given address size (0 to 4); false, leaving the message
    // unchanged, when the bytes do not have the layout. The checksum is not tested here.
    bool Parse(std::span<const std::uint8_t> bytes, int addressSize);

    void SetSection(int index, std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> SectionBytes(int index) const;
    const CMarvekSection& SectionAt(int index) const { return m_sections[static_cast<std::size_t>(index)]; }

    // Empty bytes leave the model id or command id as it is.
    void SetModelId(std::span<const std::uint8_t> bytes);
    void SetCommandId(std::span<const std::uint8_t> bytes);
    void SetAddress(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> ModelId() const { return SectionBytes(kMarvekModelId); }
    std::vector<std::uint8_t> CommandId() const { return SectionBytes(kMarvekCommandId); }
    std::vector<std::uint8_t> Address() const { return SectionBytes(kMarvekAddress); }

    std::uint8_t Checksum() const;
    // Section 5 becomes the one checksum byte, or empty when there is none.
    void UpdateChecksum();
    // The checksum byte, FF when the message has none.
    std::uint8_t StoredChecksum() const;

private:
    CMarvekSections m_sections{};
};

} // namespace ML
