#pragma once
// A system-exclusive message held whole, F0 first and F7 last; byte 1 is the manufacturer id and
// the bytes between it and the final F7 are the body. The content is always a valid message:
// F0 00 F7 by default, and accessors never reach outside the bytes.
#include "midi/Message.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ML {

class CLongMessage : public CMessage {
public:
    CLongMessage();

    virtual void Reset();
    // The message becomes F0, the existing byte 1, the given bytes, F7.
    virtual void SetBody(std::span<const std::uint8_t> body);
    virtual std::vector<std::uint8_t> Body() const;
    virtual std::size_t BodySize() const;
    virtual void SetDeviceId(std::uint8_t id);
    virtual std::uint8_t DeviceId() const;
    // Replaces the whole message when the bytes are valid system-exclusive data (at least 3 bytes,
    // F0 first, F7 last, every byte between below 80 hex); otherwise false and nothing changes.
    virtual bool SetData(std::span<const std::uint8_t> bytes);
    virtual const std::vector<std::uint8_t>& Data() const;
    void Dump(ITextOut& out) const override;

    static bool IsValidData(std::span<const std::uint8_t> bytes);

    std::uint8_t ManufacturerId() const { return m_bytes[1]; }
    // Stores only ids below 80 hex.
    void SetManufacturerId(std::uint8_t id);
    // Bytes 3 and 4: read as 0 and left alone when they are not part of the body.
    std::uint8_t Byte3() const { return BodyByte(3); }
    void SetByte3(std::uint8_t value) { SetBodyByte(3, value); }
    std::uint8_t Byte4() const { return BodyByte(4); }
    void SetByte4(std::uint8_t value) { SetBodyByte(4, value); }

protected:
    std::uint8_t BodyByte(std::size_t index) const;
    void SetBodyByte(std::size_t index, std::uint8_t value);

    std::vector<std::uint8_t> m_bytes;
};

} // namespace ML
