#pragma once
// Holds the script's midiIn and midiOut definitions and the MIDI inputs and outputs built from
// them; the framework's MIDI layer builds them (Create).
#include <vector>

#include "framework/core/OskScriptDefinition.h"

class COskBuffer;
class COskBufferManager;
class IOskMidiInput;
class IOskMidiRequester;
class IOskRootStruct;
class COskTextOut;

class COskMidiManager {
public:
    virtual ~COskMidiManager() = default;

    std::vector<COskScriptDefinition>& InputDefinitions() { return m_inputDefinitions; }
    std::vector<COskScriptDefinition>& OutputDefinitions() { return m_outputDefinitions; }
    void SetLog(COskTextOut* log) { m_log = log; }
    COskTextOut* Log() const { return m_log; }

    // Builds the MIDI inputs and outputs; false after a message to the log.
    virtual bool Create(COskBufferManager&) { return true; }
    virtual void Clear() {
        m_inputDefinitions.clear();
        m_outputDefinitions.clear();
    }
    virtual void Dump(COskTextOut&) const {}

    // The MIDI inputs whose bound root structs hold the root, in input order.
    virtual std::vector<IOskMidiInput*> InputsOfRoot(const IOskRootStruct&) const { return {}; }
    // The requester of the first MIDI input that feeds the buffer's root struct; none without one.
    virtual IOskMidiRequester* FindBufferRequester(const COskBuffer& buffer);
    // The first MIDI input's requester (none when it has none); `hasInput` tells whether there is
    // any MIDI input at all.
    virtual IOskMidiRequester* FirstInputRequester(bool& hasInput) {
        hasInput = false;
        return nullptr;
    }

private:
    std::vector<COskScriptDefinition> m_inputDefinitions;
    std::vector<COskScriptDefinition> m_outputDefinitions;
    COskTextOut* m_log = nullptr;
};
