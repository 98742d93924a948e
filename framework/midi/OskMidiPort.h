#pragma once
// The script's named MIDI ports. An output turns value and struct transmissions into messages for
// its attached device and remembers the last one; an input checks and parses raw messages and
// routes them to its root structs, MIDI struct, requester, responder and thru output.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskMidiRequester.h"
#include "framework/core/OskStruct.h"
#include "framework/midi/OskLongMessage.h"
#include "framework/midi/OskMarvekMessage.h"
#include "framework/midi/OskShortMessage.h"

class COskMidiOutDevice;
class COskMidiRequester;
class COskMidiStruct;
class IOskBufferManager;

// What the ports have in common: names, ids and the structs they are bound to.
struct COskMidi {
    std::string name;
    std::uint8_t vendorId = kOskMarvekManufacturerId;
    std::uint8_t deviceId = 0x10;
    // The script's "modelID" replaces the default.
    std::vector<std::uint8_t> modelId{kOskMarvekDefaultModelId};
    std::int32_t addressSize = 4;
    std::vector<std::string> rootStructNames;
    std::string midiStructName;
};

class IOskMidiOut {
public:
    virtual ~IOskMidiOut() = default;
    virtual void SendShort(const COskShortMessage&) {}
    virtual void SendLong(const COskLongMessage&) {}
    virtual void SendMarvek(const COskMarvekMessage&) {}
    virtual void SendDt1(std::int32_t /*address*/, const std::vector<std::uint8_t>& /*data*/) {}
    virtual void SendRq1(std::int32_t /*address*/, std::int32_t /*size*/) {}
    virtual std::vector<std::uint8_t> LastMessage() const { return {}; }
};

class COskMidiOut : public COskMidi,
                    public IOskMidiOut,
                    public IOskDataSetSender,
                    public IOskDataRequestSender,
                    public IOskMessageSource {
public:
    COskMidiOut() = default;
    COskMidiOut(const COskMidiOut&) = delete;
    COskMidiOut& operator=(const COskMidiOut&) = delete;

    // The wire bytes go to the attached device, if any, and become the last message.
    void SendShort(const COskShortMessage& message) override;
    void SendLong(const COskLongMessage& message) override;
    void SendMarvek(const COskMarvekMessage& message) override;
    // A DT1 (RQ1) with the output's ids and address size.
    void SendDt1(std::int32_t address, const std::vector<std::uint8_t>& data) override;
    void SendRq1(std::int32_t address, std::int32_t size) override;
    std::vector<std::uint8_t> LastMessage() const override { return m_lastMessage; }

    void SendDataSet(std::int32_t address, const std::vector<std::uint8_t>& bytes) override {
        SendDt1(address, bytes);
    }
    void SendDataRequest(std::int32_t address, std::int32_t size) override { SendRq1(address, size); }

    // Not owned; none detaches.
    void AttachDevice(COskMidiOutDevice* device) { m_device = device; }
    COskMidiOutDevice* Device() const { return m_device; }
    std::string messageValueName;

private:
    void SendBytes(const std::vector<std::uint8_t>& bytes);

    COskMidiOutDevice* m_device = nullptr;
    std::vector<std::uint8_t> m_lastMessage;
};

// Answers data requests and identity requests addressed to this side; a platform layer's hook.
class IOskMidiRequestResponder {
public:
    virtual ~IOskMidiRequestResponder() = default;
    virtual void OnDataRequest(const COskMarvekMessage& message) = 0;
    virtual void OnIdentityRequest(const COskLongMessage& message) = 0;
};

class COskMidiIn : public COskMidi, public IOskMidiInput {
public:
    COskMidiIn();
    virtual ~COskMidiIn();
    COskMidiIn(const COskMidiIn&) = delete;
    COskMidiIn& operator=(const COskMidiIn&) = delete;

    // One raw message as it came from the device; anything that fails a check is dropped. True when
    // a root struct or the MIDI struct took it.
    virtual bool Receive(const std::vector<std::uint8_t>& bytes);

    std::string thruName;
    std::vector<IOskRootStruct*>& Receivers() { return m_receivers; }
    const std::vector<IOskRootStruct*>& Receivers() const { return m_receivers; }
    void SetMidiStruct(COskMidiStruct* midi) { m_midiStruct = midi; }
    COskMidiStruct* MidiStruct() const { return m_midiStruct; }
    void SetThru(COskMidiOut* thru) { m_thru = thru; }
    COskMidiOut* Thru() const { return m_thru; }
    void SetBufferManager(IOskBufferManager* manager) { m_bufferManager = manager; }
    // The input owns them.
    void SetRequester(std::unique_ptr<COskMidiRequester> requester);
    COskMidiRequester* Requester() const { return m_requester.get(); }
    IOskMidiRequester* BufferRequester() const override;
    void SetResponder(std::unique_ptr<IOskMidiRequestResponder> responder);
    IOskMidiRequestResponder* Responder() const { return m_responder.get(); }

private:
    bool ReceiveMarvek(const std::vector<std::uint8_t>& bytes);
    void Refresh();
    void PassThru(const std::vector<std::uint8_t>& bytes);

    std::vector<IOskRootStruct*> m_receivers;
    COskMidiStruct* m_midiStruct = nullptr;
    std::unique_ptr<COskMidiRequester> m_requester;
    std::unique_ptr<IOskMidiRequestResponder> m_responder;
    COskMidiOut* m_thru = nullptr;
    IOskBufferManager* m_bufferManager = nullptr;
};
