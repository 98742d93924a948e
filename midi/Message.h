#pragma once
// The base of the MIDI library's message values and the text sink their dumps write to.
// Messages keep their bytes in wire order; none of them throws.
#include <cstdint>
#include <string>

namespace ML {

// Where a message writes its dump: each dump is handed over as one finished text.
class ITextOut {
public:
    virtual ~ITextOut() = default;
    virtual void Write(const std::string& text) = 0;
};

class CMessage {
public:
    virtual ~CMessage() = default;
    virtual void Dump(ITextOut& out) const = 0;

protected:
    CMessage() = default;
    CMessage(const CMessage&) = default;
    CMessage& operator=(const CMessage&) = default;
};

// False for the system common and real-time statuses F1 to F6 and F8 to FF, true for every other byte.
bool IsMessageStatus(std::uint8_t status);

} // namespace ML
