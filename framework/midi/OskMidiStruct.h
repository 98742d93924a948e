#pragma once
// A struct that mirrors the performance state of the 16 MIDI channels as framework values: per
// channel the sounding notes with their velocities, controllers 0 to 119, the 32 14-bit controller
// pairs and a received flag. Values are found as "<struct>.ch[n].<value>"; transmitting a value
// sends its channel message through the struct's MIDI output; received channel messages are
// written into the values and reported to the buffer manager.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskStruct.h"
#include "framework/core/OskValue.h"
#include "framework/midi/OskLongMessage.h"
#include "framework/midi/OskShortMessage.h"

class COskMidiStruct;
class COskMidiOut;

// The base of the channel values: knows its struct and its bundle's channel number.
class COskMidiChannelValue : public COskValue {
public:
    COskStruct* Parent() override { return m_parent; }
    const COskStruct* Parent() const override { return m_parent; }
    bool AttachToParent(COskStruct* parent) override;
    virtual void SetChannelSource(const std::int32_t* channel) { m_channel = channel; }

    std::int32_t ChannelNumber() const { return m_channel ? *m_channel : 0; }

protected:
    // Keeps the parent and registers a definition "ch[n].<name>" of the type and range.
    bool Attach(COskStruct* parent, const std::string& name, std::int32_t type, std::int32_t maximum,
                std::int32_t minimum = 0);
    COskMidiOut* Output() const;
    // "<value>", the plain value dump indented, then `extra` lines, "</value>".
    void DumpWrapped(COskTextOut& out, const std::string& extra) const;

private:
    COskStruct* m_parent = nullptr;
    const std::int32_t* m_channel = nullptr;
};

class COskMidiNoteValue : public COskMidiChannelValue {
public:
    COskMidiNoteValue();
    bool AttachToParent(COskStruct* parent) override;
    void Dump(COskTextOut& out) const override;
    // At most 128 velocities; notes beyond a shorter list keep theirs.
    void SetList(const std::vector<std::int32_t>& list) override;
    std::vector<std::int32_t> GetList() const override;
    // Every note whose change is pending, in note order.
    bool Transmit() override;

    // A received note on (velocity) or note off (minus the release velocity); the note is not sent.
    void Receive(std::uint8_t note, std::int32_t velocity);
    std::int32_t Velocity(std::uint8_t note) const { return note < 128 ? m_velocity[note] : 0; }
    const std::vector<std::uint8_t>& ChangeOrder() const { return m_order; }

private:
    void MoveToEnd(std::uint8_t note);

    std::array<std::int32_t, 128> m_velocity{};
    std::array<bool, 128> m_pending{};
    std::vector<std::uint8_t> m_order;
};

class COskMidiCcValue : public COskMidiChannelValue {
public:
    void SetController(std::uint8_t controller) { m_controller = controller; }
    std::uint8_t Controller() const { return m_controller; }
    bool AttachToParent(COskStruct* parent) override;
    void Dump(COskTextOut& out) const override;
    void SetInteger(std::int32_t v) override { m_data = static_cast<std::uint8_t>(v & 0x7F); }
    std::int32_t GetInteger() const override { return m_data; }
    bool Transmit() override;

private:
    std::uint8_t m_controller = 0;
    std::uint8_t m_data = 0;
};

// Pair j: controller j holds the upper 7 bits, controller j + 32 the lower 7.
class COskMidiCc2Value : public COskMidiChannelValue {
public:
    void Bind(int pair, COskMidiCcValue* most, COskMidiCcValue* least);
    bool AttachToParent(COskStruct* parent) override;
    void Dump(COskTextOut& out) const override;
    void SetInteger(std::int32_t v) override;
    std::int32_t GetInteger() const override;
    bool Transmit() override;

private:
    int m_pair = 0;
    COskMidiCcValue* m_most = nullptr;
    COskMidiCcValue* m_least = nullptr;
};

class COskMidiReceivedValue : public COskMidiChannelValue {
public:
    bool AttachToParent(COskStruct* parent) override;
    void Dump(COskTextOut& out) const override;
    void SetInteger(std::int32_t) override {}
    std::int32_t GetInteger() const override { return 0; }
    bool Transmit() override { return true; }
};

class COskMidiStruct : public COskRootStruct, public IOskMidiStruct {
public:
    static constexpr int kChannels = 16;
    static constexpr int kControllers = 120;
    static constexpr int kPairs = 32;

    struct CChannel {
        std::int32_t number = 0;
        COskMidiNoteValue note;
        std::array<COskMidiCcValue, kControllers> controllers;
        std::array<COskMidiCc2Value, kPairs> pairs;
        COskMidiReceivedValue received;
    };

    COskMidiStruct();
    ~COskMidiStruct() override;

    int Kind() const override { return kMidi; }
    bool AttachToParent(COskStruct* parent) override;
    void Dump(COskTextOut& out) const override;
    bool ReceiveData(const COskAddressRange&, std::span<const std::uint8_t>, COskValueList&) override {
        return false;
    }
    bool Receive(const std::vector<std::uint8_t>&, const std::vector<std::uint8_t>&) override {
        return false;
    }
    bool FindValue(std::string_view name, COskValue*& out) override;
    bool FindStruct(std::string_view name, COskStruct*& out) override;
    bool Transmit() override { return false; }
    std::unique_ptr<COskStruct> Clone() const override;

    // A channel message from a MIDI input; false for system messages and data bytes of 80 or above.
    virtual bool ReceiveShortMessage(const COskShortMessage& message);
    // Universal system-exclusive messages change nothing.
    virtual bool ReceiveLongMessage(const COskLongMessage&) { return true; }

    CChannel& Channel(int index) { return *m_channels[static_cast<std::size_t>(index)]; }
    // The output bound as this struct's sender; none without one.
    COskMidiOut* Output() const;

private:
    std::array<std::unique_ptr<CChannel>, kChannels> m_channels;
};

// Makes the framework build "midiStruct" elements as COskMidiStruct.
void InstallOskMidiStructFactory();
