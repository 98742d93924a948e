/*
 * Holds a system-exclusive message as one byte vector: F0, a manufacturer byte, the body and F7.
 * The constructor, Reset, SetBody and SetData all keep at least three bytes with F0 first and F7
 * last, which Body, BodySize and the byte accessors rely on. Index accessors leave the framing
 * bytes alone and answer 0 outside the body.
 */
#include "midi/LongMessage.h"

#include <cstdio>
#include <string>

namespace ML {

namespace {

// Eight characters hold the longest output here, two hex digits and a separator, plus the
// terminator.
void AppendHex(std::string& text, const char* format, std::uint8_t byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, format, byte);
    text += hex;
}

} // namespace

CLongMessage::CLongMessage() : m_bytes{0xF0, 0x00, 0xF7} {}

void CLongMessage::Reset() {
    m_bytes = {0xF0, 0x00, 0xF7};
}

// Replaces everything between the manufacturer byte and F7 while keeping that byte.
void CLongMessage::SetBody(std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(body.size() + 3);
    bytes.push_back(0xF0);
    bytes.push_back(m_bytes[1]);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(0xF7);
    m_bytes = std::move(bytes);
}

std::vector<std::uint8_t> CLongMessage::Body() const {
    return {m_bytes.begin() + 2, m_bytes.end() - 1};
}

std::size_t CLongMessage::BodySize() const {
    return m_bytes.size() - 3;
}

// The device id is the first body byte, at index 2; with an empty body it reads 0 and setting it
// does nothing.
void CLongMessage::SetDeviceId(std::uint8_t id) {
    SetBodyByte(2, id);
}

std::uint8_t CLongMessage::DeviceId() const {
    return BodyByte(2);
}

// F0 7E F7 passes; F0 F7 is too short, and any inner byte of 80 or above fails.
bool CLongMessage::IsValidData(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3 || bytes.front() != 0xF0 || bytes.back() != 0xF7)
        return false;
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

bool CLongMessage::SetData(std::span<const std::uint8_t> bytes) {
    if (!IsValidData(bytes))
        return false;
    m_bytes.assign(bytes.begin(), bytes.end());
    return true;
}

const std::vector<std::uint8_t>& CLongMessage::Data() const {
    return m_bytes;
}

// Values of 80 and above are ignored, so the manufacturer byte stays a valid data byte.
void CLongMessage::SetManufacturerId(std::uint8_t id) {
    if (id < 0x80)
        m_bytes[1] = id;
}

// The index counts from F0, so 2 is the first body byte, and F0, the manufacturer byte and F7 read
// as 0 and can never be set.
std::uint8_t CLongMessage::BodyByte(std::size_t index) const {
    return index >= 2 && index + 1 < m_bytes.size() ? m_bytes[index] : 0;
}

void CLongMessage::SetBodyByte(std::size_t index, std::uint8_t value) {
    if (index >= 2 && index + 1 < m_bytes.size())
        m_bytes[index] = value;
}

// F0 and F7 each get a line of their own around the inner bytes, which follow a column header as
// "%02X " with a line feed after every offset that is 15 modulo 16.
void CLongMessage::Dump(ITextOut& out) const {
    std::string text;
    AppendHex(text, "%02X\n", m_bytes.front());
    text += "+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F\n";
    for (std::size_t offset = 1; offset + 1 < m_bytes.size(); ++offset) {
        AppendHex(text, "%02X ", m_bytes[offset]);
        if (offset % 16 == 15)
            text += '\n';
    }
    if (m_bytes.size() % 16 != 0)
        text += '\n';
    AppendHex(text, "%02X\n", m_bytes.back());
    out.Write(text);
}

} // namespace ML
