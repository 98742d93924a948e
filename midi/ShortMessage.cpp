/*
 * Builds short messages from a status and two data bytes and derives kind, channel and wire length
 * from the status alone. Bytes trims the three stored bytes to that length, and Dump prints what
 * Bytes returns.
 */
#include "midi/ShortMessage.h"

#include <cstdio>
#include <string>

namespace ML {

CShortMessage::CShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    : m_status(status), m_data1(data1), m_data2(data2) {}

CShortMessage::CShortMessage(std::uint8_t kind, std::uint8_t channel, std::uint8_t data1, std::uint8_t data2)
    : m_status(static_cast<std::uint8_t>(kind | channel)), m_data1(data1), m_data2(data2) {}

// Missing bytes stay 0, and bytes past the third are ignored.
CShortMessage::CShortMessage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > 0)
        m_status = bytes[0];
    if (bytes.size() > 1)
        m_data1 = bytes[1];
    if (bytes.size() > 2)
        m_data2 = bytes[2];
}

std::uint8_t CShortMessage::Kind() const {
    return m_status >= 0xF0 ? m_status : static_cast<std::uint8_t>(m_status & 0xF0);
}

int CShortMessage::Channel() const {
    return m_status >= 0xF0 ? -1 : (m_status & 0x0F);
}

void CShortMessage::Get(std::uint8_t& kind, int& channel, std::uint8_t& data1, std::uint8_t& data2) const {
    kind = Kind();
    channel = Channel();
    data1 = m_data1;
    data2 = m_data2;
}

std::size_t CShortMessage::WireLength(std::uint8_t status) {
    if (status < 0x80)
        return 0;
    // Channel statuses match on their upper four bits and system statuses match whole: B3 gives 3
    // bytes, and F0 or F6 to FF give 1.
    switch (status >= 0xF0 ? status : status & 0xF0) {
    case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0: case 0xF2:
        return 3;
    case 0xC0: case 0xD0: case 0xF1: case 0xF3:
        return 2;
    default:
        return 1;
    }
}

std::vector<std::uint8_t> CShortMessage::Bytes() const {
    const std::uint8_t all[3] = {m_status, m_data1, m_data2};
    return {all, all + WireLength(m_status)};
}

void CShortMessage::Dump(ITextOut& out) const {
    std::string text;
    char hex[8];
    for (std::uint8_t byte : Bytes()) {
        std::snprintf(hex, sizeof hex, "%02X ", byte);
        text += hex;
    }
    text += '\n';
    out.Write(text);
}

} // namespace ML
