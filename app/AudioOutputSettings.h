#pragma once
// Where previews sound: the host API and output device the user chose, kept in the profile
// ("AudioOutConnection") and given back to the player at start-up. The player and its facade are
// reached through IAudioOutput, so the rules hold whatever device layer answers. A stored device is
// used only when the current host API still lists it; otherwise that host API's default device.
#include <memory>
#include <string>
#include <vector>

// The player and its device facade as the audio settings see them.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;

    // Host APIs with a non-empty name, in the device layer's order.
    virtual std::vector<std::string> HostApiNames() const = 0;
    // The current host API's name.
    virtual std::string HostApiName() const = 0;
    // False, changing nothing, when no host API has exactly that name.
    virtual bool SelectHostApi(const std::string& name) = 0;
    // The named host API's devices with output channels, in device order; empty when unknown.
    virtual std::vector<std::string> OutputDeviceNamesOf(const std::string& hostApi) const = 0;
    // The current host API's default output device; empty when it has none.
    virtual std::string DefaultOutputDeviceName() const = 0;
    // The host API of a first start, when nothing is stored; empty when the machine lacks it.
    virtual std::string PreferredHostApiName() const = 0;

    // The player's current device name.
    virtual std::string DeviceName() const = 0;
    // The same name changes nothing; another one stops playback and opens that device.
    virtual void SelectDevice(const std::string& name) = 0;
    virtual void Stop() = 0;
};

// The real player (APlayer::Instance) and its PortAudio facade; null when PortAudio cannot start.
IAudioOutput* PlayerAudioOutput();

inline constexpr const char* kAudioOutSection = "AudioOutConnection";
inline constexpr const char* kAudioOutDriverEntry = "AudioOutDriver";
inline constexpr const char* kAudioOutDeviceEntry = "AudioOutDevice";

// Start-up: the stored host API (or the preferred one), then the stored device when that host API
// lists it, else its default device.
void LoadAudioOutputSettings(IAudioOutput& output);
// The current host API and the player's device, into the profile.
void SaveAudioOutputSettings(IAudioOutput& output);

// The entry a name list selects for a name: the last entry equal to it (case-sensitive, whole
// text), else 0; -1 for an empty list.
int NameSelectionIndex(const std::vector<std::string>& names, const std::string& name);

// Applies a choice of the audio device dialog: the player stops, the host API and device change,
// and the names in effect are stored.
void ApplyAudioOutputChoice(IAudioOutput& output, const std::string& hostApi, const std::string& device);

// Starts the previews' player again after the audio set-up; message 36 for every failed start.
bool RestartPlayerAfterSetup();
