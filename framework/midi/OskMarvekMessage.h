#pragma once
// The maker's address-mapped system-exclusive message: a data request (RQ1) or data set (DT1)
// with device id, model id, command id, address, data and a 7-bit checksum. The bytes stay in
// wire order; a table of six sections (offset and length) tells where each part lies.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/midi/OskLongMessage.h"
#include "midi/MarvekMessage.h"

// The maker's one-byte manufacturer id and its default model id byte.
inline constexpr std::uint8_t kOskMarvekManufacturerId = 0x7D;
inline constexpr std::uint8_t kOskMarvekDefaultModelId = 0x01;
inline constexpr std::uint8_t kOskCommandRq1 = 0x11;
inline constexpr std::uint8_t kOskCommandDt1 = 0x12;

class COskMarvekMessage : public COskLongMessage {
public:
    enum Section {
        kDeviceId = 0,
        kModelId = 1,
        kCommandId = 2,
        kAddress = 3,
        kData = 4,
        kChecksum = 5,
        kSectionCount = 6
    };
    using CSection = ML::CMarvekSection;

    // F0, manufacturer id, 7F, default model id, 12, F7.
    COskMarvekMessage();

    void Reset() override;
    // Replaces the message only when the bytes parse with the present address size, so that the
    // sections always lie inside the bytes; otherwise false and nothing changes.
    bool SetData(std::span<const std::uint8_t> bytes) override;
    // Takes the message apart with the given address size (0 to 4); false, leaving the message
    // unchanged, when the bytes do not have the layout. The checksum is not tested here.
    virtual bool Parse(std::span<const std::uint8_t> bytes, int addressSize);

    // Replaces a section's bytes and moves the later sections.
    void SetSection(int index, std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> SectionBytes(int index) const;
    const CSection& SectionAt(int index) const { return m_sections[static_cast<std::size_t>(index)]; }

    std::uint8_t ManufacturerId() const { return m_bytes[1]; }
    void SetManufacturerId(std::uint8_t id) { m_bytes[1] = id; }
    std::uint8_t DeviceId() const { return m_bytes[m_sections[kDeviceId].offset]; }
    void SetDeviceId(std::uint8_t id);
    std::vector<std::uint8_t> ModelId() const { return SectionBytes(kModelId); }
    std::vector<std::uint8_t> CommandId() const { return SectionBytes(kCommandId); }
    std::vector<std::uint8_t> Address() const { return SectionBytes(kAddress); }
    std::vector<std::uint8_t> Body() const { return SectionBytes(kData); }
    // The last byte of the command id section (0 when it is empty).
    std::uint8_t Command() const;

    // FF when address and data are both empty, else the 7-bit value that brings the sum of address,
    // data and checksum to a multiple of 128.
    std::uint8_t Checksum() const;
    // Section 5 becomes the one checksum byte, or empty when there is none.
    void UpdateChecksum();
    // The checksum byte, FF when the message has none.
    std::uint8_t StoredChecksum() const;

    // Address on one line, data bytes aligned under the column of their address's low digit.
    void Dump(COskTextOut& out) const;

private:
    ML::CMarvekSections m_sections{};
};
