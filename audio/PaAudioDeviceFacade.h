#pragma once
// The audio device facade over PortAudio: PortAudio runs from construction to destruction, the
// current host API is kept by name, and every query asks PortAudio afresh (no cached lists).
#include "audio/AudioDeviceFacade.h"

#include <portaudio.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace SL {

// The PortAudio sample format a stream of the given SL::CBitDepth code is opened with.
PaSampleFormat ToPaSampleFormat(int bitDepthCode);

class CPaAudioDeviceFacade : public IAudioDeviceFacade {
public:
    // PortAudio failed to start; the message is PortAudio's error text.
    class CError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Starts PortAudio (throws CError on failure); the default host API becomes current.
    CPaAudioDeviceFacade();
    ~CPaAudioDeviceFacade() override;
    CPaAudioDeviceFacade(const CPaAudioDeviceFacade&) = delete;
    CPaAudioDeviceFacade& operator=(const CPaAudioDeviceFacade&) = delete;

    std::string DriverName() const { return m_hostApiName; }
    // False, keeping the current host API, when no host API has exactly that name.
    bool SelectHostApi(const std::string& name);
    // Every host API's name in index order; PortAudio's placeholder API (type 0) is left out.
    std::vector<std::string> HostApiNames() const;
    // Empty when PortAudio has no host API of that type.
    std::string HostApiNameFromTypeId(int typeId) const;
    std::string DefaultHostApiName() const;

    std::vector<std::string> InputDeviceNamesOf(const std::string& hostApi) const;
    std::vector<std::string> OutputDeviceNamesOf(const std::string& hostApi) const;
    std::string DefaultInputDeviceNameOf(const std::string& hostApi) const;
    std::string DefaultOutputDeviceNameOf(const std::string& hostApi) const;
    int InputDeviceCountOf(const std::string& hostApi) const;
    int OutputDeviceCountOf(const std::string& hostApi) const;
    // PortAudio index of the named device of the current host API; -1 when there is none.
    int InputDeviceIndex(const std::string& name) const;
    int OutputDeviceIndex(const std::string& name) const;

    int InputDeviceCount() const override;
    int OutputDeviceCount() const override;
    std::vector<std::string> InputDeviceNames() const override;
    std::vector<std::string> OutputDeviceNames() const override;
    std::string DefaultInputDeviceName() const override;
    std::string DefaultOutputDeviceName() const override;
    std::unique_ptr<IAudioDevice> CreateInputDevice(const std::string& name) override;
    std::unique_ptr<IAudioOutDevice> CreateOutputDevice(const std::string& name) override;
    std::unique_ptr<IAudioDevice> CreateDefaultInputDevice() override;
    std::unique_ptr<IAudioOutDevice> CreateDefaultOutputDevice() override;
    bool IsInputFormatSupported(const std::string& name, const CSampleAttribute& attribute) const override;
    bool IsOutputFormatSupported(const std::string& name, const CSampleAttribute& attribute) const override;

private:
    std::string m_hostApiName;
};

} // namespace SL
