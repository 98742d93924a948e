#pragma once
// A channel or system message of one to three bytes: status, first and second data byte.
// The number of bytes on the wire follows from the status alone.
#include "midi/Message.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ML {

class CShortMessage : public CMessage {
public:
    CShortMessage() = default;
    explicit CShortMessage(std::uint8_t status, std::uint8_t data1 = 0, std::uint8_t data2 = 0);
    // Status = kind OR channel.
    CShortMessage(std::uint8_t kind, std::uint8_t channel, std::uint8_t data1, std::uint8_t data2);
    // The first byte, if present, is the status, the second data 1, the third data 2.
    explicit CShortMessage(std::span<const std::uint8_t> bytes);

    std::uint8_t Status() const { return m_status; }
    std::uint8_t Data1() const { return m_data1; }
    std::uint8_t Data2() const { return m_data2; }
    // A status of F0 or above is its own kind; below it the kind is the upper four bits.
    std::uint8_t Kind() const;
    // The lower four bits of a channel status; -1 for a status of F0 or above.
    int Channel() const;
    void Get(std::uint8_t& kind, int& channel, std::uint8_t& data1, std::uint8_t& data2) const;

    // Bytes on the wire for a status: 3, 2, 1, or 0 below 80 hex.
    static std::size_t WireLength(std::uint8_t status);
    std::vector<std::uint8_t> Bytes() const;

    // Each wire byte as "%02X ", then a line feed.
    void Dump(ITextOut& out) const override;

private:
    std::uint8_t m_status = 0;
    std::uint8_t m_data1 = 0;
    std::uint8_t m_data2 = 0;
};

} // namespace ML
