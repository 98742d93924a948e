/*
 * Runs a blocking request-and-reply exchange over MIDI. Ask sets a waiting state and sends through
 * the output, then Await polls the input device. A handler called during that polling moves the
 * state to the matching done state. HandleDataSet and HandleUniversalMessage accept a reply only
 * in their own waiting state and only when it matches the address and length, or the sub-ID, that
 * Request or Identify recorded.
 */
#include "framework/midi/OskMidiRequester.h"

#include "framework/core/OskFramework.h"
#include "framework/core/OskStruct.h"
#include "framework/midi/OskMidiDevice.h"
#include "framework/midi/OskMidiPort.h"

namespace {
// The requester's warning in the message table.
constexpr std::int32_t kNoAnswerMessage = 2;
} // namespace

COskMidiRequester::COskMidiRequester(COskMidiInDevices& devices, int inputKey, COskMidiOut* output)
    : m_devices(devices), m_inputKey(inputKey), m_output(output) {}

bool COskMidiRequester::HandleUniversalMessage(const COskLongMessage& message) {
    const std::vector<std::uint8_t>& bytes = message.Data();
    // Byte 3 must lie before the final F7.
    if (m_state != kWaitingUniversal || bytes.size() < 5 || bytes[3] != m_expectedSubId)
        return false;
    m_state = kUniversalMatched;
    return true;
}

bool COskMidiRequester::HandleDataSet(const COskMarvekMessage& message) {
    if (m_state != kWaitingDataSet || message.Address() != m_expectedAddress ||
        static_cast<std::int64_t>(message.SectionAt(COskMarvekMessage::kData).length) != m_expectedLength)
        return false;
    m_state = kDataSetMatched;
    return true;
}

bool COskMidiRequester::Await(int done) {
    IOskMidiClock& clock = OskMidiClock();
    // Each try's time-out counts from just before its first poll.
    const std::int64_t sent = clock.NowMs();
    for (;;) {
        // The device is looked up on every pass, so a missing device simply waits out the
        // time-out.
        if (COskMidiInDevice* device = m_devices.Find(m_inputKey))
            device->Poll();
        if (m_state == done)
            return true;
        if (clock.NowMs() - sent >= m_timeoutMs)
            return false;
        clock.SleepMs(1);
    }
}

bool COskMidiRequester::Ask(int waiting, int done, const std::function<void()>& send) {
    // With the defaults of 2 tries and 3000 ms, about 6 s can pass before the warning. Zero tries
    // warns at once without sending anything.
    for (int attempt = 0; attempt < m_tries; ++attempt) {
        m_state = waiting;
        send();
        if (Await(done)) {
            m_state = kIdle;
            return true;
        }
    }
    WarnUserById(kNoAnswerMessage);
    m_state = kIdle;
    return false;
}

bool COskMidiRequester::Request(std::int32_t address, std::int32_t size) {
    // Without an input key or an output, this fails with no warning and no send.
    if (m_inputKey == 0 || !m_output)
        return false;
    // The expected address uses the output's address width, so it compares byte for byte with the
    // data set's address.
    m_expectedAddress = COskAddress(address).ToBytes(m_output->addressSize);
    m_expectedLength = size;
    return Ask(kWaitingDataSet, kDataSetMatched, [&] { m_output->SendRq1(address, size); });
}

bool COskMidiRequester::Identify(const COskLongMessage& message) {
    if (m_inputKey == 0 || !m_output)
        return false;
    const std::vector<std::uint8_t>& bytes = message.Data();
    // The expected sub-ID is byte 3, which must lie before the final F7.
    if (bytes.size() < 5)
        return false;
    m_expectedSubId = bytes[3];
    return Ask(kWaitingUniversal, kUniversalMatched, [&] { m_output->SendLong(message); });
}

// showProgress is not used here.
bool COskMidiRequester::RequestBuffer(COskBuffer& buffer, bool) {
    const COskAddressRange range = buffer.AbsoluteAddressRange();
    return Request(range.start, static_cast<std::int32_t>(range.Size()));
}

// Only leaf structs are requested; a struct with children is covered by its children alone. The
// walk stops at the first failure.
bool COskMidiRequester::RequestBufferTree(COskStruct& target, bool showProgress) {
    COskStructList* children = target.ChildStructs();
    if (children && !children->empty()) {
        for (auto& child : *children) {
            if (!RequestBufferTree(*child, showProgress))
                return false;
        }
        return true;
    }
    return RequestBuffer(target, showProgress);
}
