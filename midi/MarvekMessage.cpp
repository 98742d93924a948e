/*
 * Keeps a maker's address-mapped message as long-message bytes plus a table of six sections.
 * ParseMarvekSections finds the sections in whole bytes. ReplaceMarvekSection swaps one section's
 * bytes and shifts the offsets after it, and every CMarvekMessage setter goes through it, so
 * m_bytes and m_sections stay in step. No setter touches the checksum until UpdateChecksum
 * recomputes it. The bytes do not carry the address size, so SetAddress or Parse with a size must
 * come before SetData for a message that has an address.
 */
#include "midi/MarvekMessage.h"

#include <cstdio>

namespace ML {

namespace {

// Index just behind a run of 00 bytes and the first non-zero byte from `from`; 0 when the run
// reaches the end of the message.
std::size_t EndOfIdRun(std::span<const std::uint8_t> bytes, std::size_t from) {
    std::size_t i = from;
    while (i < bytes.size() && bytes[i] == 0)
        ++i;
    return i < bytes.size() ? i + 1 : 0;
}

void AppendHex(std::string& text, const char* format, std::uint8_t byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, format, byte);
    text += hex;
}

} // namespace

CMarvekSections DefaultMarvekSections() {
    return {CMarvekSection{2, 1}, CMarvekSection{3, 1}, CMarvekSection{4, 1},
            CMarvekSection{5, 0}, CMarvekSection{5, 0}, CMarvekSection{5, 0}};
}

bool ParseMarvekSections(std::span<const std::uint8_t> bytes, int addressSize, CMarvekSections& sections) {
    const std::size_t n = bytes.size();
    if (addressSize < 0 || n < 6 || !CLongMessage::IsValidData(bytes))
        return false;
    // The sections are filled in a local table and stored only at the end, so a failed parse
    // leaves the caller's table as it was.
    CMarvekSections found{};
    found[kMarvekDeviceId] = {2, 1};
    // Valid data ends in F7, which is non-zero, so the run stops there at the latest and returns
    // n. The size test then demands a command byte and F7 after the model id. For F0 7D 10 42 12 …
    // the run from 3 ends at 42 and yields 4, giving model {3, 1}.
    const std::size_t modelEnd = EndOfIdRun(bytes, 3);
    if (modelEnd == 0 || n - modelEnd < 2)
        return false;
    found[kMarvekModelId] = {3, modelEnd - 3};
    const std::size_t commandEnd = EndOfIdRun(bytes, modelEnd);
    // The command id must end before the final F7; a run that reaches F7 returns n and fails here.
    if (commandEnd == 0 || commandEnd > n - 1)
        return false;
    found[kMarvekCommandId] = {modelEnd, commandEnd - modelEnd};
    const auto size = static_cast<std::size_t>(addressSize);
    // An address needs a checksum byte and F7 behind it; without an address only F7 must follow.
    if (commandEnd + size + (size > 0 ? 2 : 1) > n)
        return false;
    found[kMarvekAddress] = {commandEnd, size};
    const std::size_t dataOffset = commandEnd + size;
    // With no address and nothing before F7, data and checksum are empty sections at the F7
    // position, as in the default layout.
    if (size == 0 && dataOffset == n - 1) {
        found[kMarvekData] = {dataOffset, 0};
        found[kMarvekChecksum] = {dataOffset, 0};
    } else {
        if (dataOffset + 2 > n)
            return false;
        // The byte before F7 is the checksum, and everything between the address and it is data.
        // Worked: F0 7D 10 42 12 40 00 7F 00 41 F7 with address size 3 has n 11, command {4, 1},
        // address {5, 3}, data {8, 1} and checksum {9, 1}.
        const std::size_t dataLength = n - dataOffset - 2;
        found[kMarvekData] = {dataOffset, dataLength};
        if (size > 0 || dataLength > 0)
            found[kMarvekChecksum] = {n - 2, 1};
        else
            found[kMarvekChecksum] = {dataOffset, 0};
    }
    sections = found;
    return true;
}

void ReplaceMarvekSection(std::vector<std::uint8_t>& bytes, CMarvekSections& sections, int index,
                          std::span<const std::uint8_t> replacement) {
    if (index < 0 || index >= kMarvekSectionCount)
        return;
    CMarvekSection& section = sections[static_cast<std::size_t>(index)];
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(section.offset);
    // The section must lie inside the bytes, as it does in every table from ParseMarvekSections or
    // DefaultMarvekSections.
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(section.length));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(section.offset), replacement.begin(), replacement.end());
    const std::size_t oldLength = section.length;
    section.length = replacement.size();
    for (int later = index + 1; later < kMarvekSectionCount; ++later) {
        CMarvekSection& next = sections[static_cast<std::size_t>(later)];
        // size_t arithmetic wraps on a shrink but lands on the right offset: replacing a 3-byte
        // address with 2 bytes moves data and checksum one byte forward. Empty later sections at
        // the same offset move too.
        next.offset = next.offset + replacement.size() - oldLength;
    }
}

std::vector<std::uint8_t> MarvekSectionBytes(std::span<const std::uint8_t> bytes, const CMarvekSections& sections,
                                             int index) {
    if (index < 0 || index >= kMarvekSectionCount)
        return {};
    const CMarvekSection& section = sections[static_cast<std::size_t>(index)];
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(section.offset);
    return {from, from + static_cast<std::ptrdiff_t>(section.length)};
}

std::uint8_t MarvekChecksum(std::span<const std::uint8_t> bytes, const CMarvekSections& sections) {
    const CMarvekSection& address = sections[kMarvekAddress];
    const CMarvekSection& data = sections[kMarvekData];
    if (address.length == 0 && data.length == 0)
        return 0xFF;
    unsigned sum = 0;
    for (std::size_t i = 0; i < address.length; ++i)
        sum += bytes[address.offset + i];
    for (std::size_t i = 0; i < data.length; ++i)
        sum += bytes[data.offset + i];
    // Unsigned negation masked to 7 bits gives (128 - sum % 128) % 128. For address 40 00 7F and
    // data 00 the sum is 191, 191 % 128 is 63, and the checksum is 65, which is 41 hex.
    return static_cast<std::uint8_t>((0u - sum) & 0x7F);
}

void AppendMarvekAddressDump(std::string& text, std::span<const std::uint8_t> address,
                             std::span<const std::uint8_t> data) {
    text += "+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F\n";
    for (std::uint8_t byte : address)
        AppendHex(text, "%02X ", byte);
    text += '\n';
    // Each "%02X " takes three characters, so the indent is three spaces per column. An address
    // ending in 7C starts the data in column 12 and breaks the line after the fourth data byte.
    std::size_t column = address.empty() ? 0 : (address.back() & 0x0F);
    text.append(3 * column, ' ');
    for (std::uint8_t byte : data) {
        AppendHex(text, "%02X ", byte);
        if (column % 16 == 15)
            text += '\n';
        ++column;
    }
    if (column % 16 != 0)
        text += '\n';
}

CMarvekMessage::CMarvekMessage() {
    Reset();
}

void CMarvekMessage::Reset() {
    // These bytes match DefaultMarvekSections: device {2, 1}, model {3, 1}, command {4, 1}, and
    // the empty address, data and checksum at offset 5, the F7.
    m_bytes = {0xF0, kMarvekManufacturerId, 0x7F, kMarvekDefaultModelId, kMarvekCommandDt1, 0xF7};
    m_sections = DefaultMarvekSections();
}

void CMarvekMessage::SetBody(std::span<const std::uint8_t> body) {
    SetSection(kMarvekData, body);
}

std::vector<std::uint8_t> CMarvekMessage::Body() const {
    return SectionBytes(kMarvekData);
}

std::size_t CMarvekMessage::BodySize() const {
    return m_sections[kMarvekData].length;
}

void CMarvekMessage::SetDeviceId(std::uint8_t id) {
    const std::uint8_t one[1] = {id};
    SetSection(kMarvekDeviceId, one);
}

std::uint8_t CMarvekMessage::DeviceId() const {
    // Every section lies before the final F7, so the offset is inside the bytes.
    return m_bytes[m_sections[kMarvekDeviceId].offset];
}

bool CMarvekMessage::SetData(std::span<const std::uint8_t> bytes) {
    // After Reset the address length is 0, so data carrying an address parses only once SetAddress
    // or Parse has set a size.
    return Parse(bytes, static_cast<int>(m_sections[kMarvekAddress].length));
}

bool CMarvekMessage::Parse(std::span<const std::uint8_t> bytes, int addressSize) {
    CMarvekSections sections{};
    if (!ParseMarvekSections(bytes, addressSize, sections))
        return false;
    m_bytes.assign(bytes.begin(), bytes.end());
    m_sections = sections;
    return true;
}

void CMarvekMessage::SetSection(int index, std::span<const std::uint8_t> bytes) {
    ReplaceMarvekSection(m_bytes, m_sections, index, bytes);
}

std::vector<std::uint8_t> CMarvekMessage::SectionBytes(int index) const {
    return MarvekSectionBytes(m_bytes, m_sections, index);
}

void CMarvekMessage::SetModelId(std::span<const std::uint8_t> bytes) {
    // ParseMarvekSections never yields an empty model or command id, and refusing empty bytes here
    // keeps that so.
    if (!bytes.empty())
        SetSection(kMarvekModelId, bytes);
}

void CMarvekMessage::SetCommandId(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty())
        SetSection(kMarvekCommandId, bytes);
}

void CMarvekMessage::SetAddress(std::span<const std::uint8_t> bytes) {
    SetSection(kMarvekAddress, bytes);
}

std::uint8_t CMarvekMessage::Checksum() const {
    return MarvekChecksum(m_bytes, m_sections);
}

void CMarvekMessage::UpdateChecksum() {
    const std::uint8_t checksum = Checksum();
    if (checksum == 0xFF) {
        // FF means there is no address and no data, so the checksum byte is removed. Because it is
        // the last section, no offsets move.
        SetSection(kMarvekChecksum, {});
    } else {
        const std::uint8_t one[1] = {checksum};
        SetSection(kMarvekChecksum, one);
    }
}

std::uint8_t CMarvekMessage::StoredChecksum() const {
    const CMarvekSection& section = m_sections[kMarvekChecksum];
    return section.length > 0 ? m_bytes[section.offset] : 0xFF;
}

void CMarvekMessage::Dump(ITextOut& out) const {
    std::string text;
    AppendHex(text, "%02X ", m_bytes[0]);
    AppendHex(text, "%02X ", m_bytes[1]);
    for (int index : {int{kMarvekDeviceId}, int{kMarvekModelId}, int{kMarvekCommandId}})
        for (std::uint8_t byte : SectionBytes(index))
            AppendHex(text, "%02X ", byte);
    text += '\n';
    AppendMarvekAddressDump(text, Address(), Body());
    // A missing checksum prints as FF even though no such byte is in the message.
    AppendHex(text, "%02X ", StoredChecksum());
    AppendHex(text, "%02X\n", m_bytes.back());
    out.Write(text);
}

} // namespace ML
