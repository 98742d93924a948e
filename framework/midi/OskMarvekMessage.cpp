#include "framework/midi/OskMarvekMessage.h"

#include <cstdio>
#include <string>

#include "framework/core/OskTextOut.h"
#include "midi/LongMessage.h"

namespace {

// Index just behind a run of 00 bytes and the first non-zero byte from `from`; 0 when the run
// reaches the end of the message.
std::size_t EndOfIdRun(std::span<const std::uint8_t> bytes, std::size_t from) {
    std::size_t i = from;
    while (i < bytes.size() && bytes[i] == 0)
        ++i;
    return i < bytes.size() ? i + 1 : 0;
}

} // namespace

COskMarvekMessage::COskMarvekMessage() {
    Reset();
}

void COskMarvekMessage::Reset() {
    m_bytes = {0xF0, kOskMarvekManufacturerId, 0x7F, kOskMarvekDefaultModelId, kOskCommandDt1, 0xF7};
    m_sections = {CSection{2, 1}, CSection{3, 1}, CSection{4, 1},
                  CSection{5, 0}, CSection{5, 0}, CSection{5, 0}};
}

bool COskMarvekMessage::SetData(std::span<const std::uint8_t> bytes) {
    return Parse(bytes, static_cast<int>(m_sections[kAddress].length));
}

bool COskMarvekMessage::Parse(std::span<const std::uint8_t> bytes, int addressSize) {
    const std::size_t n = bytes.size();
    if (addressSize < 0 || n < 6 || !ML::CLongMessage::IsValidData(bytes))
        return false;
    std::array<CSection, kSectionCount> sections{};
    sections[kDeviceId] = {2, 1};
    const std::size_t modelEnd = EndOfIdRun(bytes, 3);
    if (modelEnd == 0 || n - modelEnd < 2)
        return false;
    sections[kModelId] = {3, modelEnd - 3};
    const std::size_t commandEnd = EndOfIdRun(bytes, modelEnd);
    if (commandEnd == 0 || commandEnd > n - 1)
        return false;
    sections[kCommandId] = {modelEnd, commandEnd - modelEnd};
    const auto size = static_cast<std::size_t>(addressSize);
    if (commandEnd + size + (size > 0 ? 2 : 1) > n)
        return false;
    sections[kAddress] = {commandEnd, size};
    const std::size_t dataOffset = commandEnd + size;
    if (size == 0 && dataOffset == n - 1) {
        sections[kData] = {dataOffset, 0};
        sections[kChecksum] = {dataOffset, 0};
    } else {
        if (dataOffset + 2 > n)
            return false;
        const std::size_t dataLength = n - dataOffset - 2;
        sections[kData] = {dataOffset, dataLength};
        if (size > 0 || dataLength > 0)
            sections[kChecksum] = {n - 2, 1};
        else
            sections[kChecksum] = {dataOffset, 0};
    }
    m_bytes.assign(bytes.begin(), bytes.end());
    m_sections = sections;
    return true;
}

void COskMarvekMessage::SetSection(int index, std::span<const std::uint8_t> bytes) {
    if (index < 0 || index >= kSectionCount)
        return;
    CSection& section = m_sections[static_cast<std::size_t>(index)];
    const auto at = m_bytes.begin() + static_cast<std::ptrdiff_t>(section.offset);
    m_bytes.erase(at, at + static_cast<std::ptrdiff_t>(section.length));
    m_bytes.insert(m_bytes.begin() + static_cast<std::ptrdiff_t>(section.offset), bytes.begin(), bytes.end());
    const std::size_t oldLength = section.length;
    section.length = bytes.size();
    for (int later = index + 1; later < kSectionCount; ++later) {
        CSection& next = m_sections[static_cast<std::size_t>(later)];
        next.offset = next.offset + bytes.size() - oldLength;
    }
}

std::vector<std::uint8_t> COskMarvekMessage::SectionBytes(int index) const {
    if (index < 0 || index >= kSectionCount)
        return {};
    const CSection& section = m_sections[static_cast<std::size_t>(index)];
    const auto from = m_bytes.begin() + static_cast<std::ptrdiff_t>(section.offset);
    return {from, from + static_cast<std::ptrdiff_t>(section.length)};
}

void COskMarvekMessage::SetDeviceId(std::uint8_t id) {
    const std::uint8_t one[1] = {id};
    SetSection(kDeviceId, one);
}

std::uint8_t COskMarvekMessage::Command() const {
    const CSection& section = m_sections[kCommandId];
    return section.length > 0 ? m_bytes[section.offset + section.length - 1] : 0;
}

std::uint8_t COskMarvekMessage::Checksum() const {
    const CSection& address = m_sections[kAddress];
    const CSection& data = m_sections[kData];
    if (address.length == 0 && data.length == 0)
        return 0xFF;
    unsigned sum = 0;
    for (std::size_t i = 0; i < address.length; ++i)
        sum += m_bytes[address.offset + i];
    for (std::size_t i = 0; i < data.length; ++i)
        sum += m_bytes[data.offset + i];
    return static_cast<std::uint8_t>((0u - sum) & 0x7F);
}

void COskMarvekMessage::UpdateChecksum() {
    const std::uint8_t checksum = Checksum();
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
    std::string text = kOskDumpColumns;
    char piece[8];
    const std::vector<std::uint8_t> address = Address();
    for (std::uint8_t byte : address) {
        std::snprintf(piece, sizeof piece, "%02X ", byte);
        text += piece;
    }
    text += '\n';
    // With no address the data start in column 0.
    std::size_t column = address.empty() ? 0 : (address.back() & 0x0F);
    text.append(3 * column, ' ');
    for (std::uint8_t byte : Body()) {
        std::snprintf(piece, sizeof piece, "%02X ", byte);
        text += piece;
        if (column % 16 == 15)
            text += '\n';
        ++column;
    }
    if (column % 16 != 0)
        text += '\n';
    out.Write(text);
}
