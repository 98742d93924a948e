/*
 * Packs a status and two data bytes into one word and reads them back as kind, channel and data;
 * for wire bytes and the text dump it rebuilds the library's short message from the same three
 * bytes, the dump passing through a text-output adapter.
 */
#include "framework/midi/OskShortMessage.h"

#include "framework/midi/OskTextOutAdapter.h"
#include "midi/ShortMessage.h"

// The status fills the lowest byte, then data 1, then data 2, so 90 3C 64 hex packs to the word
// 0x00643C90.
COskShortMessage::COskShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    : m_word(status | (std::uint32_t{data1} << 8) | (std::uint32_t{data2} << 16)) {}

COskShortMessage::COskShortMessage(std::uint8_t kind, std::uint8_t channel, std::uint8_t data1,
                                   std::uint8_t data2)
    : COskShortMessage(static_cast<std::uint8_t>(kind | channel), data1, data2) {}

// Missing bytes count as 0, so an empty span gives an all-zero word; bytes after the third are
// ignored.
COskShortMessage::COskShortMessage(std::span<const std::uint8_t> bytes)
    : COskShortMessage(bytes.size() > 0 ? bytes[0] : 0, bytes.size() > 1 ? bytes[1] : 0,
                       bytes.size() > 2 ? bytes[2] : 0) {}

std::uint8_t COskShortMessage::Kind() const {
    // 93 hex gives kind 90 and F8 stays F8; a data byte such as 3C below 80 still gives 30.
    return Status() >= 0xF0 ? Status() : static_cast<std::uint8_t>(Status() & 0xF0);
}

int COskShortMessage::Channel() const {
    return Status() >= 0xF0 ? -1 : (Status() & 0x0F);
}

void COskShortMessage::Get(std::uint8_t& kind, int& channel, std::uint8_t& data1, std::uint8_t& data2) const {
    kind = Kind();
    channel = Channel();
    data1 = Data1();
    data2 = Data2();
}

// The library's message holds the same three bytes and knows their wire form and dump.
std::vector<std::uint8_t> COskShortMessage::Bytes() const {
    return ML::CShortMessage(Status(), Data1(), Data2()).Bytes();
}

void COskShortMessage::Dump(COskTextOut& out) const {
    COskTextOutAdapter adapter(out);
    ML::CShortMessage(Status(), Data1(), Data2()).Dump(adapter);
}
