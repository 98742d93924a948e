/*
 * Drives playback for the application through one out device made by a facade. APlayer holds the
 * device and an origin frame from which Position measures the device's running position, and it
 * tells registered listeners of each start (0) and stop (1). CPlayer plays a synthesizer generator
 * and keeps the generator's sample counter in step with the origin on every reset, shift or scale.
 * Instance builds a single player over a PortAudio facade that prefers the ALSA host API, and
 * CPreview::Instance wires the preview into that player's generator.
 */
#include "audio/Player.h"

#include "audio/AudioDeviceBase.h"
#include "audio/PaAudioDeviceFacade.h"
#include "audio/SynthSampleIterator.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<APlayer::IListener*>& Listeners() {
    static std::vector<APlayer::IListener*> listeners;
    return listeners;
}

APlayer::CLogSink& Sink() {
    static APlayer::CLogSink sink;
    return sink;
}

SL::CSampleAttribute GeneratorAttribute() {
    return SL::CSampleAttribute(SL::EBitDepth::INTEGER16, 44100.0, 2, 0, GT::CEndianness::kLittleEndian);
}

} // namespace

APlayer::IListener::IListener() {
    Listeners().push_back(this);
}

APlayer::IListener::~IListener() {
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

void APlayer::IListener::OnPlayerStateChanged(int) {}

void APlayer::SetLogSink(CLogSink sink) {
    Sink() = std::move(sink);
}

const APlayer::CLogSink& APlayer::LogSink() {
    return Sink();
}

// The facade is constructed first, so as a static it is destroyed after the player, whose stream
// therefore ends while PortAudio still runs.
APlayer& APlayer::Instance() {
    static const std::shared_ptr<SL::IAudioDeviceFacade> facade = std::make_shared<SL::CPaAudioDeviceFacade>();
    static CPlayerWin player(facade);
    return player;
}

APlayer::APlayer(std::shared_ptr<SL::IAudioDeviceFacade> facade) {
    SetFacade(std::move(facade));
}

APlayer::~APlayer() {
    Stop();
    m_device.Store(nullptr);
}

// With no device name chosen yet, the default device is selected first. Mono sources are wrapped
// as 16-bit stereo and rewound. The origin is reset only after the device plays, so Position
// counts from 0; m_currentSource does not own the source.
bool APlayer::Play(std::shared_ptr<CSource> source) {
    if (m_deviceName.empty())
        SelectDefaultDevice();
    if (m_currentSource)
        Stop();
    const std::shared_ptr<SL::IAudioOutDevice> device = Device();
    if (!source || !device)
        return false;
    source = MakeStereoSource(std::move(source));
    source->Seek(0);
    if (!device->Play(source))
        return false;
    m_currentSource = source.get();
    ResetPosition();
    NotifyListeners(0);
    return true;
}

// Always resets the origin and tells listeners 1, even when nothing was playing.
bool APlayer::Stop() {
    const std::shared_ptr<SL::IAudioOutDevice> device = Device();
    const bool result = device ? device->Stop() : true;
    m_currentSource = nullptr;
    ResetPosition();
    NotifyListeners(1);
    return result;
}

bool APlayer::IsPlaying() const {
    const std::shared_ptr<SL::IAudioOutDevice> device = Device();
    return device && device->IsPlaying();
}

int APlayer::ResetPosition() {
    const std::shared_ptr<SL::IAudioOutDevice> device = Device();
    const int origin = device ? device->CurrentPosition() : 0;
    SetOrigin(origin);
    return origin;
}

int APlayer::Position() {
    const std::shared_ptr<SL::IAudioOutDevice> device = Device();
    if (!device)
        return 0;
    // Unsigned 32-bit arithmetic: a device behind the origin gives d - o + 2^31 - 1, no overflow.
    const auto d = static_cast<std::uint32_t>(device->CurrentPosition());
    const std::uint32_t o = m_origin.load();
    const std::uint32_t position = d >= o ? d - o : d - o + 2147483647u;
    return static_cast<int>(position);
}

// Raising the origin lowers Position: with the device at 1500, shifting origin 1000 by 200 takes
// Position from 500 to 300; negative frames wrap through the unsigned add.
int APlayer::ShiftPosition(int frames) {
    m_origin.fetch_add(static_cast<std::uint32_t>(frames));
    return frames;
}

int APlayer::ScalePosition(double ratio) {
    const auto origin = static_cast<std::int32_t>(Origin() * ratio);
    SetOrigin(origin);
    return origin;
}

// Stops playback and drops the old device before the facade changes. The new device is made for
// the default name without setting m_deviceName, so the first Play still calls
// SelectDefaultDevice.
void APlayer::SetFacade(std::shared_ptr<SL::IAudioDeviceFacade> facade) {
    if (const auto device = Device(); device && device->IsPlaying())
        Stop();
    m_device.Store(nullptr);
    m_facade = std::move(facade);
    if (!m_facade)
        return;
    const std::string name = m_facade->DefaultOutputDeviceName();
    if (const CLogSink& log = LogSink())
        log("deviceName='" + name + "' \n");
    m_device.Store(std::shared_ptr<SL::IAudioOutDevice>(m_facade->CreateOutputDevice(name)));
}

// When the name is unchanged and a device exists, nothing happens and playback continues;
// otherwise playback stops first, and a null device keeps the previous device and name.
void APlayer::SelectDevice(const std::string& name) {
    if (name == m_deviceName && Device())
        return;
    Stop();
    if (!m_facade)
        return;
    std::shared_ptr<SL::IAudioOutDevice> device(m_facade->CreateOutputDevice(name));
    if (!device)
        return;
    m_device.Store(std::move(device));
    m_deviceName = name;
}

void APlayer::SelectDefaultDevice() {
    if (!m_facade)
        return;
    if (const std::string name = m_facade->DefaultOutputDeviceName(); !name.empty())
        SelectDevice(name);
}

bool APlayer::IsFormatSupported(const CSource& source) const {
    const std::shared_ptr<SL::IAudioOutDevice> device = Device();
    return device && device->IsFormatSupported(source.Attribute());
}

std::shared_ptr<APlayer::CSource> APlayer::MakeStereoSource(std::shared_ptr<CSource> source) {
    if (source && source->Attribute().ChannelCount() == 1)
        return std::make_shared<SL::CSampleIteratorStereoDecorator<SL::EBitDepth::INTEGER16>>(std::move(source));
    return source;
}

// The value is always stored but reaches the device only when it derives from CAudioDeviceBase.
void APlayer::SetLatency(double seconds) {
    m_latency = seconds;
    if (auto* base = dynamic_cast<SL::CAudioDeviceBase*>(Device().get()))
        base->SetLatency(seconds);
}

// Loops over a copy, so a listener made or destroyed during a notification does not disturb the
// loop.
void APlayer::NotifyListeners(int state) {
    const std::vector<IListener*> listeners = Listeners();
    for (IListener* listener : listeners)
        listener->OnPlayerStateChanged(state);
}

CPlayer::CGenerator::CGenerator() : CSynthesizeGenerator(16, GeneratorAttribute()) {}

void CPlayer::CGenerator::OnBlockStart(std::int64_t startFrame, int frames, int) {
    if (CPreview* preview = m_preview.load())
        preview->OnBlock(startFrame, frames);
}

CPlayer::CPlayer(std::shared_ptr<SL::IAudioDeviceFacade> facade) : APlayer(std::move(facade)) {}

CPlayer::~CPlayer() {
    // The stream reads the generator: it ends before the generator goes.
    Stop();
}

// The modifier's scope closes before Play, so the reset is done before the stream reads the
// generator. When Play fails, the result code depends on whether the device takes the format.
bool CPlayer::Start(int* result) {
    {
        CSynthesizeGenerator::CModifier modifier(m_generator);
        modifier.Reset();
        modifier.RemoveAllVoices();
    }
    auto source = std::make_shared<CSynthesizeGenerator::CSampleIterator>(&m_generator);
    int code = kPlaying;
    bool started = false;
    if (!source)
        code = kNoSource;
    else if (Play(source))
        started = true;
    else
        code = IsFormatSupported(*source) ? kStreamRefused : kFormatRefused;
    if (result)
        *result = code;
    return started;
}

int CPlayer::ResetPosition() {
    const int origin = APlayer::ResetPosition();
    m_generator.SetSampleCounter(0);
    return origin;
}

// The origin and the generator's counter both move by frames, which keeps them in step.
int CPlayer::ShiftPosition(int frames) {
    APlayer::ShiftPosition(frames);
    m_generator.SetSampleCounter(m_generator.SampleCounter() + frames);
    return frames;
}

// Scales the origin and the counter alike: a ratio of 0.5 turns a counter of 88200 into 44100,
// which is the value returned.
int CPlayer::ScalePosition(double ratio) {
    SetOrigin(static_cast<std::int32_t>(Origin() * ratio));
    const auto counter = static_cast<std::int64_t>(static_cast<double>(m_generator.SampleCounter()) * ratio);
    m_generator.SetSampleCounter(counter);
    return static_cast<int>(counter);
}

CPlayerWin::CPlayerWin(std::shared_ptr<SL::IAudioDeviceFacade> facade) : CPlayer(std::move(facade)) {
    SelectDevice(PreferredOutputDeviceName());
}

// Starts from the current default. With a PortAudio facade that lists an ALSA host API, it makes
// ALSA the facade's current API for good and takes that API's default output.
std::string CPlayerWin::PreferredOutputDeviceName() {
    std::string name = Facade() ? Facade()->DefaultOutputDeviceName() : std::string();
    if (auto* pa = dynamic_cast<SL::CPaAudioDeviceFacade*>(Facade().get())) {
        const std::string alsa = pa->HostApiNameFromTypeId(paALSA);
        const std::vector<std::string> apis = pa->HostApiNames();
        if (!alsa.empty() && std::find(apis.begin(), apis.end(), alsa) != apis.end() && pa->SelectHostApi(alsa))
            name = pa->DefaultOutputDeviceNameOf(alsa);
    }
    return name;
}

CPreview& CPreview::Instance() {
    // The scheduler of the single player's synthesizer; at exit the stream stops before it goes.
    struct CWiring {
        explicit CWiring(CPlayer& p) : player(p), preview(p.Generator(), p) { player.Generator().SetPreview(&preview); }
        ~CWiring() {
            player.Stop();
            player.Generator().SetPreview(nullptr);
        }
        CPlayer& player;
        CPreview preview;
    };
    // This static is constructed after the player's statics, so it is destroyed before them: the
    // player stops and the preview is detached while both still exist.
    static CWiring wiring(static_cast<CPlayer&>(APlayer::Instance()));
    return wiring.preview;
}
