/*
 * Implements the PortAudio device facade. Each query turns the stored host API name into an index
 * and scans PortAudio's device list afresh, keeping devices on that API that have channels in the
 * asked direction. The public methods only choose the host API name and direction; the anonymous
 * helpers do the scanning. PortAudio runs from the constructor, which silences ALSA and JACK
 * during start-up, to the destructor. Output devices are made by name without a check, and they
 * look up their PortAudio index through OutputDeviceIndex when they open a stream.
 */
#include "audio/PaAudioDeviceFacade.h"

#include <alsa/error.h>
#include <jack/jack.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "audio/PaAudioOutDevice.h"
#include "sample/base/BitDepth.h"

namespace SL {

namespace {

// While PortAudio lists devices, ALSA and JACK report every card and server they do not find; on a
// machine without sound those reports fill the terminal and read as failures, so they are dropped.
// JACK's later messages (a running server's) reach the terminal as JACK itself would write them.
std::atomic<bool> g_listingDevices{false};

// Installed as ALSA's error handler while devices are listed; it ignores every argument, so ALSA
// prints nothing.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// JACK keeps calling this after the listing ends, because the guard's destructor restores only
// ALSA's handler; from then on each message goes to stderr with a newline.
void JackMessage(const char* text) {
    if (!g_listingDevices)
        std::fprintf(stderr, "%s\n", text);
}

// Constructing the guard routes ALSA and JACK messages to the handlers above and raises the flag;
// destroying it lowers the flag and gives ALSA back its default handler.
class CQuietDeviceListing {
public:
    CQuietDeviceListing() {
        // Probing for JACK must not start a server; a user's own setting stays.
        setenv("JACK_NO_START_SERVER", "1", 0);
        jack_set_error_function(JackMessage);
        jack_set_info_function(JackMessage);
        snd_lib_error_set_handler(DropAlsaMessage);
        g_listingDevices = true;
    }
    ~CQuietDeviceListing() {
        g_listingDevices = false;
        snd_lib_error_set_handler(nullptr);
    }
    CQuietDeviceListing(const CQuietDeviceListing&) = delete;
    CQuietDeviceListing& operator=(const CQuietDeviceListing&) = delete;
};

enum class EDirection { kInput, kOutput };

// Empty for an invalid index, a placeholder API (paInDevelopment) or a nameless API, so such APIs
// are never listed and match only the empty name.
std::string HostApiName(PaHostApiIndex index) {
    const PaHostApiInfo* info = Pa_GetHostApiInfo(index);
    if (!info || info->type == paInDevelopment || !info->name)
        return {};
    return info->name;
}

// Searches in index order, so the first API with that name wins; -1 makes every helper below
// return an empty result.
PaHostApiIndex HostApiIndex(const std::string& name) {
    const PaHostApiIndex count = Pa_GetHostApiCount();
    // The placeholder API (type 0) answers to the empty name only.
    for (PaHostApiIndex i = 0; i < count; ++i)
        if (Pa_GetHostApiInfo(i) && HostApiName(i) == name)
            return i;
    return -1;
}

// A device counts only on the given API and only with at least one channel in the asked direction,
// so a duplex device appears in both lists.
bool Belongs(const PaDeviceInfo* info, PaHostApiIndex hostApi, EDirection direction) {
    if (!info || hostApi < 0 || info->hostApi != hostApi)
        return false;
    return (direction == EDirection::kInput ? info->maxInputChannels : info->maxOutputChannels) != 0;
}

// A nameless device is listed as an empty string, so the count includes it even though DeviceIndex
// can never find it.
std::vector<std::string> DeviceNames(PaHostApiIndex hostApi, EDirection direction) {
    std::vector<std::string> names;
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (Belongs(info, hostApi, direction))
            names.emplace_back(info->name ? info->name : "");
    }
    return names;
}

int DeviceCount(PaHostApiIndex hostApi, EDirection direction) {
    return static_cast<int>(DeviceNames(hostApi, direction).size());
}

// Returns the first match in PortAudio's order, so of two devices with the same name only the
// lower index can be reached.
int DeviceIndex(PaHostApiIndex hostApi, EDirection direction, const std::string& name) {
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (Belongs(info, hostApi, direction) && info->name && name == info->name)
            return i;
    }
    return -1;
}

// Empty when the API is unknown or has no default in that direction, which PortAudio reports as a
// negative index.
std::string DefaultDeviceName(PaHostApiIndex hostApi, EDirection direction) {
    if (hostApi < 0)
        return {};
    const PaHostApiInfo* api = Pa_GetHostApiInfo(hostApi);
    if (!api)
        return {};
    const PaDeviceIndex index = direction == EDirection::kInput ? api->defaultInputDevice : api->defaultOutputDevice;
    if (index < 0)
        return {};
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    return info && info->name ? info->name : "";
}

// A channel count from 1 up to the device's maximum passes the first check: a 2-channel device
// takes 1 or 2 but refuses 0 or 6.
bool IsFormatSupported(PaHostApiIndex hostApi, EDirection direction, const std::string& name,
                       const CSampleAttribute& attribute) {
    const int index = DeviceIndex(hostApi, direction, name);
    if (index < 0)
        return false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    const int channels = direction == EDirection::kInput ? info->maxInputChannels : info->maxOutputChannels;
    if (channels < attribute.ChannelCount() || attribute.ChannelCount() <= 0)
        return false;
    PaStreamParameters parameters{};
    parameters.device = index;
    parameters.channelCount = attribute.ChannelCount();
    parameters.sampleFormat = ToPaSampleFormat(static_cast<int>(attribute.BitDepth().Code()));
    parameters.suggestedLatency = 0.0;
    parameters.hostApiSpecificStreamInfo = nullptr;
    const PaError result = direction == EDirection::kInput
                               ? Pa_IsFormatSupported(&parameters, nullptr, attribute.SampleRate())
                               : Pa_IsFormatSupported(nullptr, &parameters, attribute.SampleRate());
    return result == paFormatIsSupported;
}

} // namespace

// Any code not listed here, unknown ones included, falls back to paInt16.
PaSampleFormat ToPaSampleFormat(int bitDepthCode) {
    switch (static_cast<unsigned>(bitDepthCode)) {
    case 0x10018u:
        return paInt24;
    case 0x10020u:
        return paInt32;
    case 0x20020u:
    case 0x20040u:
        return paFloat32;
    case 0x80010008u:
        return paUInt8;
    default:
        return paInt16;
    }
}

// Only Pa_Initialize, which probes every backend, runs inside the quiet scope; on failure
// PortAudio's error text becomes the CError message.
CPaAudioDeviceFacade::CPaAudioDeviceFacade() {
    PaError error;
    {
        const CQuietDeviceListing quiet;
        error = Pa_Initialize();
    }
    if (error != paNoError)
        throw CError(Pa_GetErrorText(error));
    m_hostApiName = DefaultHostApiName();
}

CPaAudioDeviceFacade::~CPaAudioDeviceFacade() {
    Pa_Terminate();
}

// The name must resolve now, but later queries resolve it again each time, so an API that
// disappears afterwards just gives empty results.
bool CPaAudioDeviceFacade::SelectHostApi(const std::string& name) {
    if (HostApiIndex(name) < 0)
        return false;
    m_hostApiName = name;
    return true;
}

std::vector<std::string> CPaAudioDeviceFacade::HostApiNames() const {
    std::vector<std::string> names;
    const PaHostApiIndex count = Pa_GetHostApiCount();
    for (PaHostApiIndex i = 0; i < count; ++i)
        if (std::string name = HostApiName(i); !name.empty())
            names.push_back(std::move(name));
    return names;
}

// The int is cast straight to PaHostApiTypeId; a type that is absent gives a negative index and so
// an empty name.
std::string CPaAudioDeviceFacade::HostApiNameFromTypeId(int typeId) const {
    const PaHostApiIndex index = Pa_HostApiTypeIdToHostApiIndex(static_cast<PaHostApiTypeId>(typeId));
    return index < 0 ? std::string() : HostApiName(index);
}

std::string CPaAudioDeviceFacade::DefaultHostApiName() const {
    const PaHostApiIndex index = Pa_GetDefaultHostApi();
    return index < 0 ? std::string() : HostApiName(index);
}

// The ...Of methods read any host API by name without changing the current one; an unknown name
// gives an empty list, an empty default name or zero.
std::vector<std::string> CPaAudioDeviceFacade::InputDeviceNamesOf(const std::string& hostApi) const {
    return DeviceNames(HostApiIndex(hostApi), EDirection::kInput);
}

std::vector<std::string> CPaAudioDeviceFacade::OutputDeviceNamesOf(const std::string& hostApi) const {
    return DeviceNames(HostApiIndex(hostApi), EDirection::kOutput);
}

std::string CPaAudioDeviceFacade::DefaultInputDeviceNameOf(const std::string& hostApi) const {
    return DefaultDeviceName(HostApiIndex(hostApi), EDirection::kInput);
}

std::string CPaAudioDeviceFacade::DefaultOutputDeviceNameOf(const std::string& hostApi) const {
    return DefaultDeviceName(HostApiIndex(hostApi), EDirection::kOutput);
}

int CPaAudioDeviceFacade::InputDeviceCountOf(const std::string& hostApi) const {
    return DeviceCount(HostApiIndex(hostApi), EDirection::kInput);
}

int CPaAudioDeviceFacade::OutputDeviceCountOf(const std::string& hostApi) const {
    return DeviceCount(HostApiIndex(hostApi), EDirection::kOutput);
}

// Output devices call this when they open a stream, so the index comes from the host API that is
// current at that moment.
int CPaAudioDeviceFacade::InputDeviceIndex(const std::string& name) const {
    return DeviceIndex(HostApiIndex(m_hostApiName), EDirection::kInput, name);
}

int CPaAudioDeviceFacade::OutputDeviceIndex(const std::string& name) const {
    return DeviceIndex(HostApiIndex(m_hostApiName), EDirection::kOutput, name);
}

int CPaAudioDeviceFacade::InputDeviceCount() const {
    return InputDeviceCountOf(m_hostApiName);
}

int CPaAudioDeviceFacade::OutputDeviceCount() const {
    return OutputDeviceCountOf(m_hostApiName);
}

std::vector<std::string> CPaAudioDeviceFacade::InputDeviceNames() const {
    return InputDeviceNamesOf(m_hostApiName);
}

std::vector<std::string> CPaAudioDeviceFacade::OutputDeviceNames() const {
    return OutputDeviceNamesOf(m_hostApiName);
}

std::string CPaAudioDeviceFacade::DefaultInputDeviceName() const {
    return DefaultInputDeviceNameOf(m_hostApiName);
}

std::string CPaAudioDeviceFacade::DefaultOutputDeviceName() const {
    return DefaultOutputDeviceNameOf(m_hostApiName);
}

std::unique_ptr<IAudioDevice> CPaAudioDeviceFacade::CreateInputDevice(const std::string&) {
    return nullptr;
}

// The name is not checked, and the device keeps this facade as a raw pointer, so the facade must
// outlive it; an unknown name shows only when the stream fails to open.
std::unique_ptr<IAudioOutDevice> CPaAudioDeviceFacade::CreateOutputDevice(const std::string& name) {
    return std::make_unique<CPaAudioOutDevice>(name, this);
}

std::unique_ptr<IAudioDevice> CPaAudioDeviceFacade::CreateDefaultInputDevice() {
    return CreateInputDevice(DefaultInputDeviceName());
}

// An empty default name still gives a device, one whose stream cannot open.
std::unique_ptr<IAudioOutDevice> CPaAudioDeviceFacade::CreateDefaultOutputDevice() {
    return CreateOutputDevice(DefaultOutputDeviceName());
}

bool CPaAudioDeviceFacade::IsInputFormatSupported(const std::string& name, const CSampleAttribute& attribute) const {
    return IsFormatSupported(HostApiIndex(m_hostApiName), EDirection::kInput, name, attribute);
}

bool CPaAudioDeviceFacade::IsOutputFormatSupported(const std::string& name, const CSampleAttribute& attribute) const {
    return IsFormatSupported(HostApiIndex(m_hostApiName), EDirection::kOutput, name, attribute);
}

} // namespace SL
