/*
 * Supplies the process-wide MIDI clock and lock, each either a registered object or a built-in
 * default, along with the owning device lists. It also provides in-memory devices: a scripted
 * input that delivers queued messages on Poll, and a memory device that stores DT1 data and
 * answers RQ1 by scheduling a DT1 on that scripted input. Replies therefore reach a port through
 * its normal Receive path.
 */
#include "framework/midi/OskMidiDevice.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "framework/core/OskAddress.h"
#include "framework/midi/OskMarvekMessage.h"
#include "framework/midi/OskMidiPort.h"

namespace {

class CSteadyClock : public IOskMidiClock {
public:
    std::int64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

CSteadyClock g_steadyClock;
IOskMidiClock* g_clock = nullptr;
COskMutex g_defaultMutex;
COskMutex* g_mutex = nullptr;

} // namespace

IOskMidiClock& OskMidiClock() {
    // A null registration falls back to the steady clock, so callers always get a usable clock.
    return g_clock ? *g_clock : g_steadyClock;
}
void SetOskMidiClock(IOskMidiClock* clock) {
    g_clock = clock;
}

bool COskMidiInDevice::HasKey(int key) const {
    return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
}

COskMidiInDevice* COskMidiInDevices::Add(std::unique_ptr<COskMidiInDevice> device) {
    m_devices.push_back(std::move(device));
    return m_devices.back().get();
}

COskMidiInDevice* COskMidiInDevices::Find(int key) const {
    for (const auto& device : m_devices) {
        if (device->HasKey(key))
            return device.get();
    }
    return nullptr;
}

COskMidiOutDevice* COskMidiOutDevices::Add(std::unique_ptr<COskMidiOutDevice> device) {
    m_devices.push_back(std::move(device));
    return m_devices.back().get();
}

void COskMidiScriptedInDevice::Schedule(std::vector<std::uint8_t> bytes, int delayMs) {
    m_queue.push_back({OskMidiClock().NowMs() + delayMs, std::move(bytes)});
}

void COskMidiScriptedInDevice::Poll() {
    const std::int64_t now = OskMidiClock().NowMs();
    // Delivery stops at the first entry that is not yet due, so entries leave in the order they
    // were scheduled even when a later one is due sooner.
    while (!m_queue.empty() && m_queue.front().due <= now) {
        // The entry is moved out and popped before delivery, so the target may schedule new
        // entries while it handles this one.
        const std::vector<std::uint8_t> bytes = std::move(m_queue.front().bytes);
        m_queue.pop_front();
        if (m_target)
            m_target->Receive(bytes);
    }
}

COskMidiMemoryDevice::COskMidiMemoryDevice(COskMidiScriptedInDevice& answers, std::uint8_t deviceId,
                                           std::vector<std::uint8_t> modelId, int addressSize)
    : m_answers(answers), m_deviceId(deviceId), m_modelId(std::move(modelId)), m_addressSize(addressSize) {}

void COskMidiMemoryDevice::Store(std::int32_t address, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        m_memory[OskWrapAdd(address, static_cast<std::int32_t>(i))] = bytes[i];
}

std::uint8_t COskMidiMemoryDevice::At(std::int32_t address) const {
    const auto found = m_memory.find(address);
    return found == m_memory.end() ? 0 : found->second;
}

void COskMidiMemoryDevice::Send(const std::vector<std::uint8_t>& bytes) {
    // Every message is recorded first, including those ignored below.
    COskMidiRecordingOutDevice::Send(bytes);
    COskMarvekMessage message;
    // Device id 7F is accepted as well as the device's own. A message with neither address nor
    // data passes the checksum test because both sides are FF.
    if (!message.Parse(bytes, m_addressSize) || message.ManufacturerId() != kOskMarvekManufacturerId ||
        message.ModelId() != m_modelId || (message.DeviceId() != m_deviceId && message.DeviceId() != 0x7F) ||
        message.StoredChecksum() != message.Checksum())
        return;
    const std::int32_t address = COskAddress::FromBytes(message.Address()).Value();
    if (message.CommandId() == std::vector<std::uint8_t>{kOskCommandDt1}) {
        Store(address, message.Body());
        return;
    }
    if (message.CommandId() != std::vector<std::uint8_t>{kOskCommandRq1})
        return;
    // Requests are counted even while the device is silent.
    ++m_requests;
    if (m_silent)
        return;
    const std::int32_t size = COskAddress::FromBytes(message.Body()).Value();
    std::vector<std::uint8_t> data;
    // The answer is capped at 0x10000 bytes, and each address is formed with OskWrapAdd, as in
    // Store.
    for (std::int32_t i = 0; i < size && i < 0x10000; ++i)
        data.push_back(At(OskWrapAdd(address, i)));
    // A default message already carries the DT1 command and the maker's manufacturer id. Only
    // device id, model, address and data are set, and the checksum comes last because it covers
    // the address and data.
    COskMarvekMessage answer;
    answer.SetDeviceId(m_deviceId);
    answer.SetSection(COskMarvekMessage::kModelId, m_modelId);
    answer.SetSection(COskMarvekMessage::kAddress, message.Address());
    answer.SetSection(COskMarvekMessage::kData, data);
    answer.UpdateChecksum();
    m_answers.Schedule(answer.Data(), m_answerDelay);
}

bool COskMidiSender::Send(std::int32_t address, const std::vector<std::uint8_t>& data) {
    if (m_target)
        m_target->SendDt1(address, data);
    // The pause runs even without a target, and the result is always true.
    OskMidiClock().SleepMs(20);
    return true;
}

COskMutex& COskMutex::Instance() {
    return g_mutex ? *g_mutex : g_defaultMutex;
}
void COskMutex::Register(COskMutex* mutex) {
    g_mutex = mutex;
}
