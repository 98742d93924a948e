#pragma once
// A channel or system message of one to three bytes packed into one 32-bit word: the status in
// bits 0-7, the first data byte in bits 8-15, the second in bits 16-23.
#include <cstdint>
#include <span>
#include <vector>

class COskTextOut;

class COskShortMessage {
public:
    COskShortMessage() = default;
    explicit COskShortMessage(std::uint8_t status, std::uint8_t data1 = 0, std::uint8_t data2 = 0);
    // Status = kind OR channel.
    COskShortMessage(std::uint8_t kind, std::uint8_t channel, std::uint8_t data1, std::uint8_t data2);
    // The first byte, if present, is the status, the second data 1, the third data 2.
    explicit COskShortMessage(std::span<const std::uint8_t> bytes);

    std::uint32_t Word() const { return m_word; }
    std::uint8_t Status() const { return static_cast<std::uint8_t>(m_word); }
    std::uint8_t Data1() const { return static_cast<std::uint8_t>(m_word >> 8); }
    std::uint8_t Data2() const { return static_cast<std::uint8_t>(m_word >> 16); }
    // A status of F0 or above is its own kind; below it the kind is the upper four bits.
    std::uint8_t Kind() const;
    // The lower four bits of a channel status; -1 for a status of F0 or above.
    int Channel() const;
    void Get(std::uint8_t& kind, int& channel, std::uint8_t& data1, std::uint8_t& data2) const;

    // The wire bytes: 3, 2 or 1 by kind, none below 80 hex.
    std::vector<std::uint8_t> Bytes() const;
    // Each wire byte as "%02X ", then a line feed.
    void Dump(COskTextOut& out) const;

private:
    std::uint32_t m_word = 0;
};
