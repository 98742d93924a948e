#pragma once
// What the framework core asks of the MIDI layer, which implements these on its inputs and outputs:
// the last message an output sent, data requests, and reading device memory back and waiting.
#include <cstdint>
#include <vector>

class COskBuffer;
class COskStruct;

// A MIDI output as a message monitor sees it.
class IOskMessageSource {
public:
    virtual ~IOskMessageSource() = default;
    // The bytes of the last message sent; empty before the first.
    virtual std::vector<std::uint8_t> LastMessage() const = 0;
};

// A MIDI output as the data-request functor sees it (a root struct's sender may offer it).
class IOskDataRequestSender {
public:
    virtual ~IOskDataRequestSender() = default;
    // Sends a data request for `size` bytes from the absolute `address`.
    virtual void SendDataRequest(std::int32_t address, std::int32_t size) = 0;
};

// The requester of a MIDI input: asks the device for memory and waits until the answering data
// sets reached the root structs.
class IOskMidiRequester {
public:
    virtual ~IOskMidiRequester() = default;
    // True when the device answered the request for the absolute range.
    virtual bool Read(std::int32_t address, std::int32_t size) = 0;
    // One buffer's bytes.
    virtual bool RequestBuffer(COskBuffer& buffer, bool showProgress) = 0;
    // Each child struct in turn, recursively, or the struct itself when it has none; stops at the
    // first failure.
    virtual bool RequestBufferTree(COskStruct& target, bool showProgress) = 0;
};

// A MIDI input as the core sees it: the requester that reads device memory back through it.
class IOskMidiInput {
public:
    virtual ~IOskMidiInput() = default;
    // None when the input has no requester.
    virtual IOskMidiRequester* BufferRequester() const = 0;
};
