/*
 * Keeps a maker message as wire bytes plus a six-entry section table, and sends every edit and
 * read of a part through the ML helpers so that the table and the bytes always change together.
 * SetData replaces the bytes only through Parse. The checksum methods compare the stored byte with
 * the value implied by the address and data.
 */
#include "framework/midi/OskMarvekMessage.h"

#include <string>

#include "framework/core/OskTextOut.h"

COskMarvekMessage::COskMarvekMessage() {
    Reset();
}

void COskMarvekMessage::Reset() {
    m_bytes = {0xF0, kOskMarvekManufacturerId, 0x7F, kOskMarvekDefaultModelId, kOskCommandDt1, 0xF7};
    // Reset restores the bytes and the default section table together, so the table keeps
    // describing these bytes.
    m_sections = ML::DefaultMarvekSections();
}

bool COskMarvekMessage::SetData(std::span<const std::uint8_t> bytes) {
    // The present address section's length serves as the address size, so data with a different
    // address width is refused.
    return Parse(bytes, static_cast<int>(m_sections[kAddress].length));
}

bool COskMarvekMessage::Parse(std::span<const std::uint8_t> bytes, int addressSize) {
    ML::CMarvekSections sections{};
    if (!ML::ParseMarvekSections(bytes, addressSize, sections))
        return false;
    m_bytes.assign(bytes.begin(), bytes.end());
    m_sections = sections;
    return true;
}

void COskMarvekMessage::SetSection(int index, std::span<const std::uint8_t> bytes) {
    ML::ReplaceMarvekSection(m_bytes, m_sections, index, bytes);
}

std::vector<std::uint8_t> COskMarvekMessage::SectionBytes(int index) const {
    return ML::MarvekSectionBytes(m_bytes, m_sections, index);
}

void COskMarvekMessage::SetDeviceId(std::uint8_t id) {
    const std::uint8_t one[1] = {id};
    SetSection(kDeviceId, one);
}

std::uint8_t COskMarvekMessage::Command() const {
    const CSection& section = m_sections[kCommandId];
    // A section can be longer than one byte, so its last byte is taken as the command.
    return section.length > 0 ? m_bytes[section.offset + section.length - 1] : 0;
}

std::uint8_t COskMarvekMessage::Checksum() const {
    return ML::MarvekChecksum(m_bytes, m_sections);
}

void COskMarvekMessage::UpdateChecksum() {
    const std::uint8_t checksum = Checksum();
    // FF marks a message with neither address nor data. The section is then emptied, so
    // StoredChecksum also yields FF and the two agree. Example: address 01 02 and data 03 sum to
    // 6, so the checksum is 7A and the total is 128.
    if (checksum == 0xFF) {
        SetSection(kChecksum, {});
    } else {
        const std::uint8_t one[1] = {checksum};
        SetSection(kChecksum, one);
    }
}

std::uint8_t COskMarvekMessage::StoredChecksum() const {
    const CSection& section = m_sections[kChecksum];
    return section.length > 0 ? m_bytes[section.offset] : 0xFF;
}

void COskMarvekMessage::Dump(COskTextOut& out) const {
    std::string text;
    ML::AppendMarvekAddressDump(text, Address(), Body());
    out.Write(text);
}
