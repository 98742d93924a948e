#pragma once
// The framework root object with the MIDI layer installed, built from a test script, with the log
// and the message box collected in memory and a MIDI clock that only moves when something waits.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/MessageTable.h"
#include "framework/core/OskFramework.h"
#include "framework/midi/OskMarvekMessage.h"
#include "framework/midi/OskMidiDevice.h"
#include "framework/midi/OskMidiPortManager.h"

namespace qmtest {

// A DT1 as the device would send it (4-byte address), with the checksum worked out here.
inline std::vector<std::uint8_t> Dt1(std::uint32_t address, const std::vector<std::uint8_t>& data,
                                     std::uint8_t device = 0x10,
                                     std::vector<std::uint8_t> model = {0x00, 0x2A}) {
    std::vector<std::uint8_t> bytes = {0xF0, kOskMarvekManufacturerId, device};
    // Byte by byte: an insert here leads GCC 12 to a false -Warray-bounds.
    for (std::uint8_t b : model)
        bytes.push_back(b);
    bytes.push_back(0x12);
    unsigned sum = 0;
    for (int shift = 21; shift >= 0; shift -= 7) {
        bytes.push_back(static_cast<std::uint8_t>(address >> shift & 0x7F));
        sum += address >> shift & 0x7F;
    }
    for (std::uint8_t b : data)
        sum += b;
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(static_cast<std::uint8_t>((128 - sum % 128) % 128));
    bytes.push_back(0xF7);
    return bytes;
}

// Time passes only by sleeping.
class DrivenClock : public IOskMidiClock {
public:
    std::int64_t NowMs() override { return now; }
    void SleepMs(int ms) override {
        now += ms;
        slept += ms;
    }
    std::int64_t now = 1000;
    std::int64_t slept = 0;
};

// Records the questions put to the user.
class MessageBox : public COskTextOut {
public:
    explicit MessageBox(std::vector<std::string>& asked) : m_asked(asked) {}
    int Ask(int, const std::string& text, int) override {
        m_asked.push_back(text);
        return kAnswerOk;
    }

private:
    std::vector<std::string>& m_asked;
};

class MidiFixture {
public:
    MidiFixture() {
        SetOskMidiClock(&clock);
        CMessageTable::Instance().LoadBuiltInMessages();
        COskFramework& framework = OskFramework();
        InstallOskMidiLayer(framework);
        m_log = new COskTextOutStringStream;
        framework.SetLogOut(m_log);
        framework.SetMessageOut(new MessageBox(asked));
    }
    ~MidiFixture() {
        OskFramework().DestroyManagers();
        SetOskMidiClock(nullptr);
    }
    MidiFixture(const MidiFixture&) = delete;
    MidiFixture& operator=(const MidiFixture&) = delete;

    bool Build(const std::string& script) {
        std::istringstream in(script);
        return OskFramework().ReadScript(in) && OskFramework().CreateManagers();
    }

    std::string Log() const { return m_log->Text(); }
    COskBufferManager& Buffers() { return OskFramework().BufferManager(); }
    COskMidiPortManager& Midi() { return static_cast<COskMidiPortManager&>(OskFramework().MidiManager()); }
    COskValue* Value(const std::string& name) {
        COskValue* value = nullptr;
        return Buffers().FindValue(name, value) ? value : nullptr;
    }
    COskStruct* Struct(const std::string& name) {
        COskStruct* found = nullptr;
        return Buffers().FindStruct(name, found) ? found : nullptr;
    }

    DrivenClock clock;
    std::vector<std::string> asked;

private:
    COskTextOutStringStream* m_log;
};

} // namespace qmtest
