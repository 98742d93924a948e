#pragma once
// A system-exclusive message held whole, F0 first and F7 last; byte 1 is the manufacturer id.
// The content is always valid system-exclusive data: F0 00 F7 by default.
#include <cstdint>
#include <span>
#include <vector>

class COskTextOut;

class COskLongMessage {
public:
    COskLongMessage();
    virtual ~COskLongMessage() = default;
    COskLongMessage(const COskLongMessage&) = default;
    COskLongMessage& operator=(const COskLongMessage&) = default;

    // Content F0 00 F7.
    virtual void Reset();
    // Replaces the whole message when the bytes are at least 3 long, begin with F0, end with F7 and
    // hold only bytes below 80 hex between; otherwise false and nothing changes.
    virtual bool SetData(std::span<const std::uint8_t> bytes);

    const std::vector<std::uint8_t>& Data() const { return m_bytes; }
    // The message becomes F0, the existing byte 1, the given bytes, F7.
    void SetBody(std::span<const std::uint8_t> body);
    // The column header, then every byte as "%02X ", sixteen to a line.
    void Dump(COskTextOut& out) const;

protected:
    std::vector<std::uint8_t> m_bytes;
};

// The column header of the hexadecimal dumps.
extern const char kOskDumpColumns[];
