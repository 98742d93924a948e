/*
 * Implements a MIDI struct with 16 channel bundles. Each bundle holds a note list, 120 controller
 * values, 32 controller pairs and a received flag, all reading their bundle's channel number
 * through a pointer. AttachToParent numbers the channels and registers each value's definition
 * with the buffer manager, and FindValue resolves "ch[n].<name>" against those registered names.
 * Received channel messages update the values and report the changed ones; a value's Transmit
 * sends its note or control change through the output bound as the struct's sender. Pairs keep no
 * data and read and write their two controllers.
 */
#include "framework/midi/OskMidiStruct.h"

#include <algorithm>
#include <cstdio>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskText.h"
#include "framework/core/OskTextOut.h"
#include "framework/midi/OskMidiPort.h"

namespace {

// The result is cut at 31 characters; the formats here stay shorter.
std::string Format(const char* format, int number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// "ch[n]" with n from 0 to 15; -1 otherwise.
int ParseChannelComponent(std::string_view component) {
    // E.g. "ch[7]" gives 7. "ch[16]" is out of range, "ch[007]" has too many digits, and "ch[]"
    // has none, so each gives -1.
    if (component.size() < 4 || component.substr(0, 3) != "ch[" || component.back() != ']')
        return -1;
    const std::string_view digits = component.substr(3, component.size() - 4);
    if (digits.empty() || digits.size() > 2)
        return -1;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number < COskMidiStruct::kChannels ? number : -1;
}

} // namespace

bool COskMidiChannelValue::AttachToParent(COskStruct* parent) {
    m_parent = parent;
    return true;
}

// The channel source must be set first, or the name uses channel 0; e.g. channel 3, controller 10
// gives "ch[3].cc[10]". This fails when no buffer manager is reachable.
bool COskMidiChannelValue::Attach(COskStruct* parent, const std::string& name, std::int32_t type,
                                  std::int32_t maximum, std::int32_t minimum) {
    m_parent = parent;
    COskBufferManager* manager = GetBufferManager();
    if (!manager)
        return false;
    auto definition = std::make_unique<COskValueDefinition>();
    definition->name = Format("ch[%d].", ChannelNumber()) + name;
    definition->type = type;
    definition->minimum = minimum;
    definition->maximum = maximum;
    definition->defaultValue = 0;
    // If Add returns null, the value is left with a null definition and the attach reports
    // failure.
    const COskValueDefinition* stored = manager->ValueDefinitions().Add(std::move(definition));
    SetDefinition(stored);
    return stored != nullptr;
}

COskMidiOut* COskMidiChannelValue::Output() const {
    const auto* midi = dynamic_cast<const COskMidiStruct*>(m_parent);
    return midi ? midi->Output() : nullptr;
}

void COskMidiChannelValue::DumpWrapped(COskTextOut& out, const std::string& extra) const {
    out.Printf("<value>\n");
    out.Indent(4);
    COskValue::Dump(out);
    if (!extra.empty())
        out.Write(extra);
    out.Indent(-4);
    out.Printf("</value>\n");
}

COskMidiNoteValue::COskMidiNoteValue() {
    // A true flag means nothing to send, so a new note value sends nothing until a velocity
    // changes.
    m_pending.fill(true);
}

bool COskMidiNoteValue::AttachToParent(COskStruct* parent) {
    return Attach(parent, "note", kOskList, 127, -127);
}

void COskMidiNoteValue::Dump(COskTextOut& out) const {
    DumpWrapped(out, {});
}

// Keeps each note at most once in m_order, with the latest change last.
void COskMidiNoteValue::MoveToEnd(std::uint8_t note) {
    m_order.erase(std::remove(m_order.begin(), m_order.end(), note), m_order.end());
    m_order.push_back(note);
}

// A changed velocity clears the note's flag and moves the note to the end of the change order. An
// entry equal to the stored velocity sets the flag, which drops a change that was not yet sent.
// E.g. stored 0 and list[60] = 100 leads Transmit to send 0x90, note 60, data 100.
void COskMidiNoteValue::SetList(const std::vector<std::int32_t>& list) {
    const std::size_t count = std::min<std::size_t>(list.size(), 128);
    for (std::size_t i = 0; i < count; ++i) {
        const auto note = static_cast<std::uint8_t>(i);
        if (list[i] == m_velocity[i]) {
            m_pending[i] = true;
            continue;
        }
        MoveToEnd(note);
        m_pending[i] = false;
        m_velocity[i] = list[i];
    }
}

std::vector<std::int32_t> COskMidiNoteValue::GetList() const {
    return {m_velocity.begin(), m_velocity.end()};
}

bool COskMidiNoteValue::Transmit() {
    COskMidiOut* output = Output();
    if (!output)
        return false;
    const auto channel = static_cast<std::uint8_t>(ChannelNumber() & 0x0F);
    for (int note = 0; note < 128; ++note) {
        if (m_pending[note])
            continue;
        const std::int32_t velocity = m_velocity[note];
        // 64-bit magnitude: a stored velocity may be any 32-bit value.
        const std::int64_t magnitude = velocity > 0 ? velocity : -std::int64_t{velocity};
        const auto data = static_cast<std::uint8_t>(std::min<std::int64_t>(magnitude, 127));
        output->SendShort(
            COskShortMessage(velocity > 0 ? 0x90 : 0x80, channel, static_cast<std::uint8_t>(note), data));
        m_pending[note] = true;
    }
    return true;
}

// Pending flags are untouched, so a received note is not sent back by Transmit.
void COskMidiNoteValue::Receive(std::uint8_t note, std::int32_t velocity) {
    if (note >= 128)
        return;
    m_velocity[note] = velocity;
    MoveToEnd(note);
}

bool COskMidiCcValue::AttachToParent(COskStruct* parent) {
    return Attach(parent, Format("cc[%d]", m_controller), kOskInt1x7, 127);
}

void COskMidiCcValue::Dump(COskTextOut& out) const {
    char extra[64];
    std::snprintf(extra, sizeof extra, "<ccId>%d<ccId>\n<data>%d<data>\n", m_controller, m_data);
    DumpWrapped(out, extra);
}

// Sends 0xB0 with the channel, the controller number and the 7-bit data.
bool COskMidiCcValue::Transmit() {
    COskMidiOut* output = Output();
    if (!output)
        return false;
    output->SendShort(
        COskShortMessage(0xB0, static_cast<std::uint8_t>(ChannelNumber() & 0x0F), m_controller, m_data));
    return true;
}

void COskMidiCc2Value::Bind(int pair, COskMidiCcValue* most, COskMidiCcValue* least) {
    m_pair = pair;
    m_most = most;
    m_least = least;
}

bool COskMidiCc2Value::AttachToParent(COskStruct* parent) {
    return Attach(parent, Format("cc2[%d]", m_pair), kOskInt2x7, 0x3FFF);
}

void COskMidiCc2Value::Dump(COskTextOut& out) const {
    DumpWrapped(out, {});
}

// E.g. 1000 stores 7 (1000 >> 7) in the upper controller and 104 in the lower one, and GetInteger
// gives 7 * 128 + 104 = 1000 again. Bits above 0x3FFF are lost.
void COskMidiCc2Value::SetInteger(std::int32_t v) {
    if (!m_most || !m_least)
        return;
    m_most->SetInteger((v >> 7) & 0x7F);
    m_least->SetInteger(v & 0x7F);
}

std::int32_t COskMidiCc2Value::GetInteger() const {
    return m_most && m_least ? m_most->GetInteger() * 128 + m_least->GetInteger() : 0;
}

// The upper controller is sent first, and the lower one is skipped if that send fails.
bool COskMidiCc2Value::Transmit() {
    return m_most && m_least && m_most->Transmit() && m_least->Transmit();
}

bool COskMidiReceivedValue::AttachToParent(COskStruct* parent) {
    // The range is 0 to 1, but the value always reads 0 and stores nothing.
    return Attach(parent, "received", kOskInt1x7, 1);
}

void COskMidiReceivedValue::Dump(COskTextOut& out) const {
    DumpWrapped(out, {});
}

COskMidiStruct::COskMidiStruct() {
    // Each channel has its own allocation, so the channel-number and controller pointers handed
    // out in AttachToParent keep their targets for the struct's lifetime.
    for (auto& channel : m_channels)
        channel = std::make_unique<CChannel>();
}

COskMidiStruct::~COskMidiStruct() = default;

COskMidiOut* COskMidiStruct::Output() const {
    return dynamic_cast<COskMidiOut*>(Sender());
}

// Registers 16 × (1 + 120 + 32 + 1) = 2464 definitions. Controllers get their numbers before the
// pairs bind to them, and any failed registration stops the loop.
bool COskMidiStruct::AttachToParent(COskStruct*) {
    for (int c = 0; c < kChannels; ++c) {
        CChannel& channel = Channel(c);
        channel.number = c;
        channel.note.SetChannelSource(&channel.number);
        if (!channel.note.AttachToParent(this))
            return false;
        for (int i = 0; i < kControllers; ++i) {
            channel.controllers[i].SetChannelSource(&channel.number);
            channel.controllers[i].SetController(static_cast<std::uint8_t>(i));
            if (!channel.controllers[i].AttachToParent(this))
                return false;
        }
        for (int j = 0; j < kPairs; ++j) {
            channel.pairs[j].SetChannelSource(&channel.number);
            // E.g. pair 7 combines controllers 7 and 39.
            channel.pairs[j].Bind(j, &channel.controllers[j], &channel.controllers[j + 32]);
            if (!channel.pairs[j].AttachToParent(this))
                return false;
        }
        channel.received.SetChannelSource(&channel.number);
        if (!channel.received.AttachToParent(this))
            return false;
    }
    return true;
}

void COskMidiStruct::Dump(COskTextOut& out) const {
    out.Printf("<midiStruct>\n");
    out.Indent(4);
    out.Printf("<name>%s</name>\n", Name().c_str());
    for (const auto& channel : m_channels) {
        out.Printf("<value>\n");
        out.Indent(4);
        channel->note.Dump(out);
        for (const auto& controller : channel->controllers)
            controller.Dump(out);
        for (const auto& pair : channel->pairs)
            pair.Dump(out);
        out.Indent(-4);
        out.Printf("</value>\n");
    }
    out.Indent(-4);
    out.Printf("</midiStruct>\n");
}

bool COskMidiStruct::FindStruct(std::string_view name, COskStruct*& out) {
    if (name != Name())
        return false;
    out = this;
    return true;
}

// E.g. for "synth.ch[2].cc[7]", the struct prefix leaves "ch[2].cc[7]", which selects channel 2
// and the value name "cc[7]". That name is compared with the tail of each candidate's registered
// name after "ch[2].". The search order is note, controllers, pairs, then received.
bool COskMidiStruct::FindValue(std::string_view name, COskValue*& out) {
    std::string_view rest;
    if (!MatchNamePrefix(name, Name(), rest))
        return false;
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos)
        return false;
    const int number = ParseChannelComponent(rest.substr(0, dot));
    if (number < 0)
        return false;
    const std::string_view value = rest.substr(dot + 1);
    CChannel& channel = Channel(number);
    const std::string prefix = Format("ch[%d].", number);
    // A value not attached yet has no name and matches nothing.
    auto matches = [&](const COskValue& candidate) {
        const std::string_view own = candidate.Name();
        return own.size() >= prefix.size() && own.substr(prefix.size()) == value;
    };
    if (matches(channel.note)) {
        out = &channel.note;
        return true;
    }
    for (auto& controller : channel.controllers) {
        if (matches(controller)) {
            out = &controller;
            return true;
        }
    }
    for (auto& pair : channel.pairs) {
        if (matches(pair)) {
            out = &pair;
            return true;
        }
    }
    if (matches(channel.received)) {
        out = &channel.received;
        return true;
    }
    return false;
}

// Definition and sender are copied, and the clone attaches only when the source's values have
// definitions. Notes and controllers are copied, and pairs follow from their controllers. Because
// the clone starts at zero, every nonzero source note becomes pending in the clone, in note order.
std::unique_ptr<COskStruct> COskMidiStruct::Clone() const {
    auto clone = std::make_unique<COskMidiStruct>();
    clone->SetDefinition(Definition());
    clone->SetSender(Sender());
    if (m_channels[0]->note.Definition() && !clone->AttachToParent(nullptr))
        return clone;
    for (int c = 0; c < kChannels; ++c) {
        const CChannel& from = *m_channels[static_cast<std::size_t>(c)];
        CChannel& to = clone->Channel(c);
        to.note.SetList(from.note.GetList());
        for (int i = 0; i < kControllers; ++i)
            to.controllers[i].SetInteger(from.controllers[i].GetInteger());
    }
    return clone;
}

bool COskMidiStruct::ReceiveShortMessage(const COskShortMessage& message) {
    const std::uint8_t kind = message.Kind();
    // Status bytes from 0xF0 up are system messages and bytes below 0x80 are not status bytes, so
    // both are rejected, as are data bytes of 0x80 or above.
    if (kind >= 0xF0 || kind < 0x80 || message.Data1() >= 0x80 || message.Data2() >= 0x80)
        return false;
    CChannel& channel = Channel(message.Channel());
    COskValueList changed;
    switch (kind) {
    case 0x80:
        // Note off is stored as a negative velocity, e.g. 0x80, 60, 64 gives note 60 the value
        // -64.
        channel.note.Receive(message.Data1(), -static_cast<std::int32_t>(message.Data2()));
        changed.push_back(&channel.note);
        break;
    case 0x90:
        channel.note.Receive(message.Data1(), message.Data2());
        changed.push_back(&channel.note);
        break;
    case 0xB0: {
        const int controller = message.Data1();
        // Controllers 120 and above change no value, but the message still reports received.
        if (controller >= kControllers)
            break;
        channel.controllers[controller].SetInteger(message.Data2());
        changed.push_back(&channel.controllers[controller]);
        // A controller below 32 also resets its lower partner to 0, and any controller below 64
        // reports its pair, e.g. controller 39 reports pair 7.
        if (controller < 32) {
            channel.controllers[controller + 32].SetInteger(0);
            changed.push_back(&channel.controllers[controller + 32]);
        }
        if (controller < 64)
            changed.push_back(&channel.pairs[controller & 0x1F]);
        break;
    }
    default:
        break;
    }
    // Every accepted message reports received, including kinds that changed no value.
    changed.push_back(&channel.received);
    COskBufferManager* manager = GetBufferManager();
    // Without a buffer manager, nothing is reported and the result is false.
    return manager ? manager->NotifyValuesChanged(changed) : false;
}

void InstallOskMidiStructFactory() {
    SetMidiStructFactory([]() -> std::unique_ptr<COskStruct> { return std::make_unique<COskMidiStruct>(); });
}
