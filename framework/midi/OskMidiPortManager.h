#pragma once
// The framework's MIDI manager: builds the script's MIDI inputs and outputs from their definitions,
// binds them to root structs, MIDI structs, thru outputs and message monitors, and owns the ports
// (at stable addresses) and the input and output devices until Clear.
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskMidiManager.h"
#include "framework/midi/OskMidiDevice.h"
#include "framework/midi/OskMidiPort.h"

class COskFramework;

class COskMidiPortManager : public COskMidiManager {
public:
    // Registers itself as the one MIDI manager.
    COskMidiPortManager();
    ~COskMidiPortManager() override;

    // The registered manager; none while there is none.
    static COskMidiPortManager* Instance();

    bool Create(COskBufferManager& buffers) override;
    // Definitions, ports and devices go.
    void Clear() override;
    void Dump(COskTextOut& out) const override;
    std::vector<IOskMidiInput*> InputsOfRoot(const IOskRootStruct& root) const override;
    IOskMidiRequester* FirstInputRequester(bool& hasInput) override;

    const std::vector<std::unique_ptr<COskMidiIn>>& Inputs() const { return m_inputs; }
    const std::vector<std::unique_ptr<COskMidiOut>>& Outputs() const { return m_outputs; }
    COskMidiInDevices& InputDevices() { return m_inputDevices; }
    COskMidiOutDevices& OutputDevices() { return m_outputDevices; }
    std::vector<COskMidiOut*> OutputsOfDevice(const COskMidiOutDevice* device) const;
    COskMidiOut* FindOutput(const std::string& name) const;
    // The first input with the root struct among its receivers.
    COskMidiIn* FindInputOf(const IOskRootStruct* root) const;

private:
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool ReadCommon(COskMidi& port, COskScriptAttributes& attributes);
    void LogLeftOver(const std::string& owner, const COskScriptAttributes& left);
    bool BindInput(COskMidiIn& input);
    bool BindOutput(COskMidiOut& output);

    COskBufferManager* m_buffers = nullptr;
    std::vector<std::unique_ptr<COskMidiIn>> m_inputs;
    std::vector<std::unique_ptr<COskMidiOut>> m_outputs;
    COskMidiInDevices m_inputDevices;
    COskMidiOutDevices m_outputDevices;
};

// Installs the MIDI manager and the MIDI struct factory in the framework root object.
void InstallOskMidiLayer(COskFramework& framework);
