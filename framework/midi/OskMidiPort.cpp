/*
 * Turns port sends into wire bytes and routes received bytes. Every send goes through SendBytes,
 * which hands the bytes to the attached device and keeps a copy as the last message; DT1 and RQ1
 * messages are assembled from the port's ids and address size. Receive sorts a raw message by its
 * first byte: maker messages go to ReceiveMarvek, while universal system-exclusive and channel
 * messages go to the MIDI struct. A taken message refreshes the views before the requester and the
 * thru output see it.
 */
#include "framework/midi/OskMidiPort.h"

#include "framework/core/OskAddress.h"
#include "framework/core/OskBufferManager.h"
#include "framework/midi/OskMidiDevice.h"
#include "framework/midi/OskMidiRequester.h"
#include "framework/midi/OskMidiStruct.h"
#include "midi/LongMessage.h"

void COskMidiOut::SendBytes(const std::vector<std::uint8_t>& bytes) {
    if (m_device)
        m_device->Send(bytes);
    // The last message is kept even when no device is attached.
    m_lastMessage = bytes;
}

void COskMidiOut::SendShort(const COskShortMessage& message) {
    SendBytes(message.Bytes());
}
void COskMidiOut::SendLong(const COskLongMessage& message) {
    SendBytes(message.Data());
}
void COskMidiOut::SendMarvek(const COskMarvekMessage& message) {
    SendBytes(message.Data());
}

namespace {

COskMarvekMessage Assemble(const COskMidi& port, std::uint8_t command, std::int32_t address,
                           const std::vector<std::uint8_t>& data) {
    // Starts from the default message and overwrites each section; the checksum is set last
    // because it is computed from the final address and data.
    COskMarvekMessage message;
    message.SetManufacturerId(port.vendorId);
    message.SetDeviceId(port.deviceId);
    message.SetSection(COskMarvekMessage::kModelId, port.modelId);
    const std::uint8_t commandId[1] = {command};
    message.SetSection(COskMarvekMessage::kCommandId, commandId);
    message.SetSection(COskMarvekMessage::kAddress, COskAddress(address).ToBytes(port.addressSize));
    message.SetSection(COskMarvekMessage::kData, data);
    message.UpdateChecksum();
    return message;
}

} // namespace

void COskMidiOut::SendDt1(std::int32_t address, const std::vector<std::uint8_t>& data) {
    SendMarvek(Assemble(*this, kOskCommandDt1, address, data));
}

void COskMidiOut::SendRq1(std::int32_t address, std::int32_t size) {
    // The size is encoded with the same width as the address.
    SendMarvek(Assemble(*this, kOskCommandRq1, address, COskAddress(size).ToBytes(addressSize)));
}

COskMidiIn::COskMidiIn() = default;
COskMidiIn::~COskMidiIn() = default;

void COskMidiIn::SetRequester(std::unique_ptr<COskMidiRequester> requester) {
    m_requester = std::move(requester);
}

IOskMidiRequester* COskMidiIn::BufferRequester() const { return m_requester.get(); }

void COskMidiIn::SetResponder(std::unique_ptr<IOskMidiRequestResponder> responder) {
    m_responder = std::move(responder);
}

void COskMidiIn::Refresh() {
    if (m_bufferManager) {
        m_bufferManager->RefreshViews();
        m_bufferManager->ClearChanges();
    }
}

void COskMidiIn::PassThru(const std::vector<std::uint8_t>& bytes) {
    if (m_thru && m_thru->Device())
        m_thru->Device()->Send(bytes);
}

bool COskMidiIn::ReceiveMarvek(const std::vector<std::uint8_t>& bytes) {
    COskMarvekMessage message;
    if (!message.Parse(bytes, addressSize))
        return false;
    // A message for another manufacturer or model, or any device id other than the port's exact
    // one, is dropped without reaching the thru output.
    if (message.ManufacturerId() != vendorId || message.ModelId() != modelId ||
        message.DeviceId() != deviceId)
        return false;
    const std::vector<std::uint8_t> command = message.CommandId();
    if (command == std::vector<std::uint8_t>{kOskCommandRq1}) {
        if (m_responder)
            m_responder->OnDataRequest(message);
        // A data request never counts as taken and is not passed thru.
        return false;
    }
    if (command != std::vector<std::uint8_t>{kOskCommandDt1} ||
        message.StoredChecksum() != message.Checksum())
        return false;
    const std::vector<std::uint8_t> address = message.Address();
    const std::vector<std::uint8_t> data = message.Body();
    bool taken = false;
    // Every root struct is offered the data, not just the first one to take it, and the views
    // refresh after each one that does.
    for (IOskRootStruct* receiver : m_receivers) {
        if (receiver->Receive(address, data)) {
            taken = true;
            Refresh();
        }
    }
    // The requester sees each checked data set whether or not a struct took it.
    if (m_requester)
        m_requester->HandleDataSet(message);
    PassThru(bytes);
    return taken;
}

namespace {

// Bytes a channel message takes with its status: one data byte for program change and channel
// pressure, two for the others.
std::size_t ChannelMessageSize(std::uint8_t status) {
    return (status & 0xE0) == 0xC0 ? 2 : 3;
}

} // namespace

bool COskMidiIn::Receive(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || bytes[0] < 0x80)
        return false;
    const std::uint8_t first = bytes[0];
    if (first == 0xF0) {
        if (bytes.size() < 2)
            return false;
        // Maker messages go to ReceiveMarvek before the generic validity test.
        if (bytes[1] == kOskMarvekManufacturerId)
            return ReceiveMarvek(bytes);
        if (!ML::CLongMessage::IsValidData(bytes))
            return false;
        COskLongMessage message;
        message.SetData(bytes);
        // A message matching this pattern goes only to the responder as an identity request; it is
        // neither offered to the MIDI struct nor passed thru.
        if (bytes[1] == 0x7E && bytes.size() >= 6 && bytes[3] == 0x06 && bytes[4] == 0x01) {
            if (m_responder)
                m_responder->OnIdentityRequest(message);
            return false;
        }
        // Only the universal ids 7E and 7F go on; messages from other manufacturers are dropped
        // without passing thru.
        if (bytes[1] != 0x7E && bytes[1] != 0x7F)
            return false;
        bool taken = false;
        if (m_midiStruct && m_midiStruct->ReceiveLongMessage(message)) {
            taken = true;
            Refresh();
        }
        if (m_requester)
            m_requester->HandleUniversalMessage(message);
        PassThru(bytes);
        return taken;
    }
    bool taken = false;
    if (first < 0xF8) {
        // A channel message cut short of its data bytes is dropped whole.
        if (first < 0xF0 && bytes.size() < ChannelMessageSize(first))
            return false;
        const COskShortMessage message(
            std::span<const std::uint8_t>(bytes.data(), std::min<std::size_t>(bytes.size(), 3)));
        if (m_midiStruct && m_midiStruct->ReceiveShortMessage(message)) {
            taken = true;
            Refresh();
        }
        if (m_requester)
            m_requester->HandleShortMessage(message);
    }
    // Real-time bytes from F8 up reach only the thru output.
    PassThru(bytes);
    return taken;
}
