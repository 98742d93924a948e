/*
 * Holds one system-exclusive message as its whole byte vector, starting as F0 00 F7. SetData
 * replaces the bytes only when the shared validity test passes, SetBody rebuilds the message
 * around the kept manufacturer byte, and Dump prints a hexadecimal table.
 */
#include "framework/midi/OskLongMessage.h"

#include <cstdio>
#include <string>

#include "framework/core/OskTextOut.h"
#include "midi/LongMessage.h"

const char kOskDumpColumns[] = "+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F\n";

COskLongMessage::COskLongMessage() : m_bytes{0xF0, 0x00, 0xF7} {}

void COskLongMessage::Reset() {
    m_bytes = {0xF0, 0x00, 0xF7};
}

bool COskLongMessage::SetData(std::span<const std::uint8_t> bytes) {
    if (!ML::CLongMessage::IsValidData(bytes))
        return false;
    m_bytes.assign(bytes.begin(), bytes.end());
    return true;
}

void COskLongMessage::SetBody(std::span<const std::uint8_t> body) {
    // Byte 1 is kept so that a new body does not lose the manufacturer id.
    const std::uint8_t manufacturer = m_bytes.size() > 1 ? m_bytes[1] : 0;
    m_bytes.assign({0xF0, manufacturer});
    m_bytes.insert(m_bytes.end(), body.begin(), body.end());
    m_bytes.push_back(0xF7);
}

void COskLongMessage::Dump(COskTextOut& out) const {
    std::string text = kOskDumpColumns;
    char piece[8];
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        std::snprintf(piece, sizeof piece, "%02X ", m_bytes[i]);
        text += piece;
        if (i % 16 == 15)
            text += '\n';
    }
    // A last partial row still ends its line: 20 bytes give a row of 16, a newline, then 4 bytes
    // and one more newline.
    if (m_bytes.size() % 16 != 0)
        text += '\n';
    out.Write(text);
}
