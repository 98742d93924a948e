/*
 * Builds MIDI input and output ports from script definitions, binds them to the buffer manager's
 * structs, and undoes those bindings in Clear. Create copies each definition's attributes and lets
 * ReadCommon and the port's own keys consume them. Any attribute left over is rejected. Binding
 * starts only after every port exists, inputs before outputs, so an input's thru name can name any
 * output. Outputs become the senders of root structs and MIDI structs, and Clear resets those
 * senders while the buffer manager is still known. A file-scope pointer holds the most recently
 * constructed manager for Instance.
 */
#include "framework/midi/OskMidiPortManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskText.h"
#include "framework/core/OskTextOut.h"
#include "framework/midi/OskMidiRequester.h"
#include "framework/midi/OskMidiStruct.h"

namespace {

// The constructor sets this and a later construction replaces it; the destructor clears it only
// while it still points at that object.
COskMidiPortManager* g_instance = nullptr;

// Takes every attribute of that name out of the list, in order.
std::vector<std::string> TakeAll(COskScriptAttributes& attributes, const char* name) {
    std::vector<std::string> values;
    // erase returns the next element, so the iterator moves on by hand only when nothing was
    // removed. Values come back in list order, so callers that assign in a loop keep the last
    // occurrence.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == name) {
            values.push_back(it->value);
            it = attributes.erase(it);
        } else {
            ++it;
        }
    }
    return values;
}

} // namespace

COskMidiPortManager::COskMidiPortManager() {
    g_instance = this;
}

COskMidiPortManager::~COskMidiPortManager() {
    // The buffer manager may be gone already: drop the ports without unbinding.
    m_buffers = nullptr;
    // With m_buffers already null, Clear skips resetting struct senders but still destroys the
    // ports and empties both device lists.
    Clear();
    if (g_instance == this)
        g_instance = nullptr;
}

COskMidiPortManager* COskMidiPortManager::Instance() {
    return g_instance;
}

void COskMidiPortManager::Log(const char* format, ...) {
    // Without a log, messages are dropped.
    COskTextOut* log = COskMidiManager::Log();
    if (!log)
        return;
    va_list args;
    va_start(args, format);
    log->VPrintf(format, args);
    va_end(args);
}

void COskMidiPortManager::LogLeftOver(const std::string& owner, const COskScriptAttributes& left) {
    // Prints the unconsumed attribute names on one line, e.g. "Midi X unknown tags. : foo, bar, ".
    Log("Midi %s unknown tags. : ", owner.c_str());
    for (const COskScriptAttribute& attribute : left)
        Log("%s, ", attribute.name.c_str());
    Log("\n");
}

// Consumes only the keys that inputs and outputs share and leaves the rest for the caller. For
// repeated "name", "modelID" or "midiStructRef", the last one wins, while root struct names
// accumulate. "addressSize" is read last, so on its failure every other shared key has already
// been taken.
bool COskMidiPortManager::ReadCommon(COskMidi& port, COskScriptAttributes& attributes) {
    for (const std::string& value : TakeAll(attributes, "name"))
        port.name = value;
    for (const std::string& value : TakeAll(attributes, "modelID")) {
        // Each occurrence starts from an empty model ID, so only the last occurrence's bytes
        // remain.
        port.modelId.clear();
        OskParseHexBytes(value, port.modelId);
    }
    for (auto it = attributes.begin(); it != attributes.end();) {
        // Both spellings feed one list in their order of appearance, e.g. rootStruct=A,
        // rootStructRef=B gives {A, B}.
        if (it->name == "rootStructRef" || it->name == "rootStruct") {
            port.rootStructNames.push_back(it->value);
            it = attributes.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& value : TakeAll(attributes, "midiStructRef"))
        port.midiStructName = value;
    for (const std::string& value : TakeAll(attributes, "addressSize")) {
        std::int32_t size = 0;
        if (!OskParseLong(value, size)) {
            Log("MIDI %s addressSize is invalid. : %s\n", port.name.c_str(), value.c_str());
            return false;
        }
        // E.g. "3" is kept; "0" or "5" fails, and so does any text OskParseLong rejects.
        if (size < 1 || size > 4) {
            Log("MIDI %s addressSize must be 1 through 4.\n", port.name.c_str());
            return false;
        }
        port.addressSize = size;
    }
    return true;
}

// m_buffers is stored first because the bind steps look every name up through it. On the first
// failure this returns false and keeps the ports built so far; Clear removes them.
bool COskMidiPortManager::Create(COskBufferManager& buffers) {
    m_buffers = &buffers;
    for (const COskScriptDefinition& definition : InputDefinitions()) {
        auto input = std::make_unique<COskMidiIn>();
        // A copy, so consuming attributes leaves the definition itself unchanged.
        COskScriptAttributes left = definition.attributes;
        if (!ReadCommon(*input, left)) {
            Log("Unable to convert element definitions %s to MIDI in.\n", definition.type.c_str());
            return false;
        }
        for (const std::string& value : TakeAll(left, "midiOutRef"))
            input->thruName = value;
        // Every key still present is unknown for this port kind, e.g. "midiMessageValueRef" on an
        // input, and creation fails.
        if (!left.empty()) {
            LogLeftOver(input->name, left);
            return false;
        }
        input->SetBufferManager(&buffers);
        m_inputs.push_back(std::move(input));
    }
    for (const COskScriptDefinition& definition : OutputDefinitions()) {
        auto output = std::make_unique<COskMidiOut>();
        COskScriptAttributes left = definition.attributes;
        if (!ReadCommon(*output, left)) {
            Log("Unable to convert element definitions %s to MIDI out.\n", definition.type.c_str());
            return false;
        }
        for (const std::string& value : TakeAll(left, "midiMessageValueRef"))
            output->messageValueName = value;
        if (!left.empty()) {
            LogLeftOver(output->name, left);
            return false;
        }
        m_outputs.push_back(std::move(output));
    }
    // Binding starts only once every output exists, so an input's thru output is found whatever
    // order the definitions came in.
    for (auto& input : m_inputs) {
        if (!BindInput(*input)) {
            Log("Unable to create MIDI in %s.\n", input->name.c_str());
            return false;
        }
    }
    for (auto& output : m_outputs) {
        if (!BindOutput(*output)) {
            Log("Unable to create MIDI out %s.\n", output->name.c_str());
            return false;
        }
    }
    return true;
}

// Each root struct name appends a receiver in order, and one root may receive from several inputs.
// A MIDI struct found under the name but not of type COskMidiStruct is treated as not found.
bool COskMidiPortManager::BindInput(COskMidiIn& input) {
    for (const std::string& name : input.rootStructNames) {
        IOskRootStruct* root = nullptr;
        if (!m_buffers->FindRootStruct(name, root) || !root) {
            Log("Unable to convert root struct name %s to struct.\n", name.c_str());
            return false;
        }
        input.Receivers().push_back(root);
    }
    if (!input.midiStructName.empty()) {
        IOskMidiStruct* found = nullptr;
        auto* midi = m_buffers->FindMidiStruct(input.midiStructName, found)
                         ? dynamic_cast<COskMidiStruct*>(found)
                         : nullptr;
        if (!midi) {
            Log("Unable to convert MIDI struct name %s to struct.\n", input.midiStructName.c_str());
            return false;
        }
        input.SetMidiStruct(midi);
    }
    if (!input.thruName.empty()) {
        COskMidiOut* thru = FindOutput(input.thruName);
        if (!thru) {
            Log("Unable to convert MIDI output name %s to MIDI output.\n", input.thruName.c_str());
            return false;
        }
        input.SetThru(thru);
    }
    return true;
}

bool COskMidiPortManager::BindOutput(COskMidiOut& output) {
    for (const std::string& name : output.rootStructNames) {
        IOskRootStruct* root = nullptr;
        if (!m_buffers->FindRootStruct(name, root) || !root) {
            Log("Unable to convert root struct name %s to struct.\n", name.c_str());
            return false;
        }
        // A root struct takes only one sender. A second output naming it fails, and so does one
        // output listing the same name twice, since the first listing already set the sender.
        if (root->Sender()) {
            Log("Unable to associate root struct %s to plural MIDI outputs.\n", name.c_str());
            return false;
        }
        root->SetSender(&output);
    }
    if (!output.midiStructName.empty()) {
        IOskMidiStruct* found = nullptr;
        auto* midi = m_buffers->FindMidiStruct(output.midiStructName, found)
                         ? dynamic_cast<COskMidiStruct*>(found)
                         : nullptr;
        if (!midi) {
            Log("Unable to convert MIDI struct name %s to struct.\n", output.midiStructName.c_str());
            return false;
        }
        // A later output naming the same MIDI struct replaces the earlier sender.
        midi->SetSender(&output);
    }
    // A monitor is added only when a name was given, and failing to add it fails the binding.
    if (!output.messageValueName.empty() && !m_buffers->AddMessageMonitor(&output, output.messageValueName)) {
        Log("Unable to create MIDI message value operator %s.\n", output.messageValueName.c_str());
        return false;
    }
    return true;
}

// A sender is reset only while it still points at this output, so a struct bound to another sender
// keeps it. Ports are destroyed only after that, and without a buffer manager the reset is
// skipped.
void COskMidiPortManager::Clear() {
    COskMidiManager::Clear();
    // Structs may still point at the outputs: unbind before they go.
    if (m_buffers) {
        for (auto& output : m_outputs) {
            for (const std::string& name : output->rootStructNames) {
                IOskRootStruct* root = nullptr;
                if (m_buffers->FindRootStruct(name, root) && root && root->Sender() == output.get())
                    root->SetSender(nullptr);
            }
            IOskMidiStruct* found = nullptr;
            if (!output->midiStructName.empty() && m_buffers->FindMidiStruct(output->midiStructName, found)) {
                if (auto* midi = dynamic_cast<COskMidiStruct*>(found); midi && midi->Sender() == output.get())
                    midi->SetSender(nullptr);
            }
        }
    }
    m_inputs.clear();
    m_outputs.clear();
    m_inputDevices.Clear();
    m_outputDevices.Clear();
    // A later Clear, such as the one in the destructor, then finds nothing to reset, and Create
    // must be called again.
    m_buffers = nullptr;
}

// Writes one line per port, e.g. "In1, venderId=65, deviceId=16, modelId=41 10 , addressSize=4".
// Port lines sit 4 columns deeper than the headings, which sit 4 deeper than the caller's indent.
void COskMidiPortManager::Dump(COskTextOut& out) const {
    auto line = [&out](const COskMidi& port) {
        std::string text = port.name + ", ";
        char piece[48];
        std::snprintf(piece, sizeof piece, "venderId=%d, deviceId=%d, modelId=", port.vendorId,
                      port.deviceId);
        text += piece;
        for (std::uint8_t byte : port.modelId) {
            std::snprintf(piece, sizeof piece, "%02X ", byte);
            text += piece;
        }
        std::snprintf(piece, sizeof piece, ", addressSize=%d\n", static_cast<int>(port.addressSize));
        text += piece;
        out.Indent(4);
        out.Write(text);
        out.Indent(-4);
    };
    out.Indent(4);
    out.Printf("<!-- MIDI inputs -->\n");
    for (const auto& input : m_inputs)
        line(*input);
    out.Printf("<!-- MIDI outputs -->\n");
    for (const auto& output : m_outputs)
        line(*output);
    out.Indent(-4);
}

COskMidiIn* COskMidiPortManager::FindInputOf(const IOskRootStruct* root) const {
    for (const auto& input : m_inputs) {
        for (const IOskRootStruct* receiver : input->Receivers()) {
            if (receiver == root)
                return input.get();
        }
    }
    return nullptr;
}

// Each input appears at most once, even if it lists the root several times.
std::vector<IOskMidiInput*> COskMidiPortManager::InputsOfRoot(const IOskRootStruct& root) const {
    std::vector<IOskMidiInput*> inputs;
    for (const auto& input : m_inputs) {
        const auto& receivers = input->Receivers();
        if (std::find(receivers.begin(), receivers.end(), &root) != receivers.end())
            inputs.push_back(input.get());
    }
    return inputs;
}

// Only the first input's requester is offered. hasInput still reports whether any input exists, so
// callers can tell "no inputs" from a null requester.
IOskMidiRequester* COskMidiPortManager::FirstInputRequester(bool& hasInput) {
    hasInput = !m_inputs.empty();
    return hasInput ? m_inputs.front()->Requester() : nullptr;
}

// A null device matches the outputs whose Device() is null.
std::vector<COskMidiOut*> COskMidiPortManager::OutputsOfDevice(const COskMidiOutDevice* device) const {
    std::vector<COskMidiOut*> found;
    for (const auto& output : m_outputs) {
        if (output->Device() == device)
            found.push_back(output.get());
    }
    return found;
}

// With duplicate names, the port created first wins.
COskMidiOut* COskMidiPortManager::FindOutput(const std::string& name) const {
    for (const auto& output : m_outputs) {
        if (output->name == name)
            return output.get();
    }
    return nullptr;
}

void InstallOskMidiLayer(COskFramework& framework) {
    InstallOskMidiStructFactory();
    framework.SetMidiManager(std::make_unique<COskMidiPortManager>());
}
