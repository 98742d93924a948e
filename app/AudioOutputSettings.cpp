/*
 * Connects the audio settings to the real player. PlayerAudioOutput builds, once, an adapter that
 * sends host-API questions to the PortAudio facade and device questions to the player. Load and
 * save move the host API and device names between the profile and that adapter.
 * ApplyAudioOutputChoice stops, switches and stores, and RestartPlayerAfterSetup restarts preview
 * playback, reporting a failure as a message.
 */
#include "app/AudioOutputSettings.h"

#include <algorithm>
#include <exception>

#include "audio/PaAudioDeviceFacade.h"
#include "audio/Player.h"
#include "domain/Messages.h"
#include "domain/PreviewAudio.h"
#include "foundation/IniProfile.h"

namespace {

constexpr std::int32_t kAudioDeviceUnusable = 36;

// The player singleton over its PortAudio facade.
class CPlayerAudioOutput : public IAudioOutput {
public:
    // Holds references only; the adapter owns neither the player nor the facade.
    CPlayerAudioOutput(APlayer& player, SL::CPaAudioDeviceFacade& facade) : m_player(player), m_facade(facade) {}

    std::vector<std::string> HostApiNames() const override { return m_facade.HostApiNames(); }
    std::string HostApiName() const override { return m_facade.DriverName(); }
    bool SelectHostApi(const std::string& name) override { return m_facade.SelectHostApi(name); }
    std::vector<std::string> OutputDeviceNamesOf(const std::string& hostApi) const override {
        return m_facade.OutputDeviceNamesOf(hostApi);
    }
    std::string DefaultOutputDeviceName() const override { return m_facade.DefaultOutputDeviceName(); }
    // ALSA is Linux's own host API, as the player's first device already assumes.
    std::string PreferredHostApiName() const override { return m_facade.HostApiNameFromTypeId(paALSA); }
    std::string DeviceName() const override { return m_player.DeviceName(); }
    void SelectDevice(const std::string& name) override { m_player.SelectDevice(name); }
    void Stop() override { m_player.Stop(); }

private:
    APlayer& m_player;
    SL::CPaAudioDeviceFacade& m_facade;
};

bool Lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

IAudioOutput* PlayerAudioOutput() {
    // Built on the first call only. A facade of another type, or an exception while reaching the
    // player, leaves null for the rest of the run, and later calls do not retry.
    static std::unique_ptr<IAudioOutput> output = []() -> std::unique_ptr<IAudioOutput> {
        try {
            APlayer& player = APlayer::Instance();
            auto* facade = dynamic_cast<SL::CPaAudioDeviceFacade*>(player.Facade().get());
            if (!facade)
                return nullptr;
            return std::make_unique<CPlayerAudioOutput>(player, *facade);
        } catch (const std::exception&) {
            return nullptr;
        }
    }();
    return output.get();
}

void LoadAudioOutputSettings(IAudioOutput& output) {
    const std::string driver = GT::ProfileReadString(kAudioOutSection, kAudioOutDriverEntry, "");
    // An empty stored driver means a first start and falls back to the preferred host API. A
    // stored name that is gone leaves the current host API, since SelectHostApi then changes
    // nothing.
    output.SelectHostApi(driver.empty() ? output.PreferredHostApiName() : driver);
    const std::string device = GT::ProfileReadString(kAudioOutSection, kAudioOutDeviceEntry, "");
    // A device stored for a host API that is gone (or renamed) would open and then fail to play.
    const bool usable = !driver.empty() && !device.empty() &&
                        Lists(output.OutputDeviceNamesOf(output.HostApiName()), device);
    // Example: the stored device "X" is chosen only if the host API now in effect still lists it;
    // otherwise that host API's default device, which may be empty.
    output.SelectDevice(usable ? device : output.DefaultOutputDeviceName());
}

void SaveAudioOutputSettings(IAudioOutput& output) {
    GT::ProfileWriteString(kAudioOutSection, kAudioOutDriverEntry, output.HostApiName());
    GT::ProfileWriteString(kAudioOutSection, kAudioOutDeviceEntry, output.DeviceName());
}

// Searches from the end so the last duplicate wins. Example: names {A, B, A} with name A gives 2,
// and name C gives 0.
int NameSelectionIndex(const std::vector<std::string>& names, const std::string& name) {
    if (names.empty())
        return -1;
    for (std::size_t i = names.size(); i-- > 0;)
        if (names[i] == name)
            return static_cast<int>(i);
    return 0;
}

void ApplyAudioOutputChoice(IAudioOutput& output, const std::string& hostApi, const std::string& device) {
    // Playback stops before the host API changes.
    output.Stop();
    output.SelectHostApi(hostApi);
    output.SelectDevice(device);
    // The names stored are read back from the output, so a name it refused is not written; the one
    // still in effect is.
    SaveAudioOutputSettings(output);
}

bool RestartPlayerAfterSetup() {
    int status = 0;
    if (IPreviewAudio::Installed().StartPlayer(status))
        return true;
    // Whatever the reason (format refused, stream refused, no source), the user hears nothing.
    ShowMessage(kAudioDeviceUnusable);
    return false;
}
