#pragma once
// The sample library's entry point to the audio hardware, spoken in names: host APIs and their
// input and output devices are listed, checked and opened by name, never by index.
#include "sample/base/SampleAttribute.h"

#include <memory>
#include <string>
#include <vector>

namespace SL {

class IAudioDevice;
class IAudioOutDevice;

class IAudioDeviceFacade {
public:
    virtual ~IAudioDeviceFacade() = default;

    // All of these work on the current host API.
    virtual int InputDeviceCount() const = 0;
    virtual int OutputDeviceCount() const = 0;
    virtual std::vector<std::string> InputDeviceNames() const = 0;
    virtual std::vector<std::string> OutputDeviceNames() const = 0;
    virtual std::string DefaultInputDeviceName() const = 0;
    virtual std::string DefaultOutputDeviceName() const = 0;
    // Input devices are not made by this system: always empty.
    virtual std::unique_ptr<IAudioDevice> CreateInputDevice(const std::string& name) = 0;
    // Any name gives a device; whether it can play shows when it plays.
    virtual std::unique_ptr<IAudioOutDevice> CreateOutputDevice(const std::string& name) = 0;
    virtual std::unique_ptr<IAudioDevice> CreateDefaultInputDevice() = 0;
    virtual std::unique_ptr<IAudioOutDevice> CreateDefaultOutputDevice() = 0;
    virtual bool IsInputFormatSupported(const std::string& name, const CSampleAttribute& attribute) const = 0;
    virtual bool IsOutputFormatSupported(const std::string& name, const CSampleAttribute& attribute) const = 0;
};

} // namespace SL
