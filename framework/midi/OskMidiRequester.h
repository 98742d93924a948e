#pragma once
// Asks the device for a range of its memory through a MIDI output and waits, polling the input
// device, until the answering data set has arrived; tries twice, each try timed out on the MIDI
// clock, and warns the user when no answer came. Its state is idle again after every request.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/OskMidiRequester.h"
#include "framework/midi/OskLongMessage.h"
#include "framework/midi/OskMarvekMessage.h"
#include "framework/midi/OskShortMessage.h"

class COskMidiInDevices;
class COskMidiOut;

class COskMidiRequester : public IOskMidiRequester {
public:
    enum State {
        kIdle = 0,
        kWaitingDataSet = 1,
        kDataSetMatched = 2,
        kWaitingUniversal = 3,
        kUniversalMatched = 4
    };

    // `devices` must outlive the requester; key 0 means no input device.
    COskMidiRequester(COskMidiInDevices& devices, int inputKey, COskMidiOut* output);

    virtual bool HandleShortMessage(const COskShortMessage&) { return true; }
    // A universal reply whose sub-ID (byte 3) is the expected one, while one is awaited.
    virtual bool HandleUniversalMessage(const COskLongMessage& message);
    // A data set for the expected address with the expected length, while one is awaited.
    virtual bool HandleDataSet(const COskMarvekMessage& message);
    // Sends the message and waits for the universal reply with its sub-ID.
    virtual bool Identify(const COskLongMessage& message);
    // Sends an RQ1 for the range and waits for its data set.
    virtual bool Request(std::int32_t address, std::int32_t size);

    bool Read(std::int32_t address, std::int32_t size) override { return Request(address, size); }
    bool RequestBuffer(COskBuffer& buffer, bool showProgress) override;
    bool RequestBufferTree(COskStruct& target, bool showProgress) override;

    int StateCode() const { return m_state; }
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    void SetTries(int tries) { m_tries = tries; }

private:
    // Polls until the state reaches `done` or the time-out has passed since the send.
    bool Await(int done);
    // Up to the number of tries: state `waiting`, send, await `done`; warns the user when no try
    // succeeded. The state is idle afterwards.
    bool Ask(int waiting, int done, const std::function<void()>& send);

    COskMidiInDevices& m_devices;
    int m_inputKey;
    COskMidiOut* m_output;
    int m_timeoutMs = 3000;
    int m_tries = 2;
    int m_state = kIdle;
    std::vector<std::uint8_t> m_expectedAddress;
    std::int64_t m_expectedLength = 0;
    std::uint8_t m_expectedSubId = 0;
};
