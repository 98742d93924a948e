// The device layer on a real PortAudio stream over ALSA's null device: listing and checking
// devices, a finite source that plays, drains and is dropped by the runner, refused formats and
// devices, listeners, and the player started on it and without any device.
#include "AlsaNullFixture.h"
#include "AudioFixture.h"

#include "audio/PaAudioDeviceFacade.h"
#include "audio/PaAudioOutDevice.h"
#include "audio/Player.h"
#include "audio/Previewer.h"

#include <algorithm>
#include <atomic>

using namespace audiotest;

namespace {

// Interleaved 16-bit samples of a fixed length.
template <SL::EBitDepth N> class CountingSource : public SL::ITypedInputSampleIterator<N> {
public:
    using T = typename SL::ITypedInputSampleIterator<N>::T;
    // m_total counts samples, not frames: 4410 frames of two channels give 8820 samples, so
    // IsValid turns false after 8820 calls to Next.
    CountingSource(std::int32_t frames, int channels)
        : m_total(std::int64_t{frames} * channels), m_attribute(N, 44100.0, channels, frames) {}
    bool IsValid() const override { return m_read < m_total; }
    void Next() override { ++m_read; }
    const SL::CSampleAttribute& Attribute() const override { return m_attribute; }
    std::int32_t TranslateIndex(std::int32_t index) const override { return index; }
    T Value() override { return T(1); }
    // Seek turns a frame into a sample count by multiplying by the channel count, so one stereo
    // frame moves m_read by two. The frame is returned as asked, with no clamping to the length.
    std::int32_t Seek(std::int32_t frame) override {
        m_read = std::int64_t{frame} * m_attribute.ChannelCount();
        return frame;
    }
    // Position divides the samples read by the channel count and so counts only whole frames: 8821
    // samples of stereo read are frame 4410.
    std::int32_t Position() const override { return static_cast<std::int32_t>(m_read / m_attribute.ChannelCount()); }
    // Next runs on the stream's thread while the test polls Read from its own thread, which is why
    // the counter is atomic.
    std::int64_t Read() const { return m_read.load(); }

private:
    std::int64_t m_total;
    std::atomic<std::int64_t> m_read{0};
    SL::CSampleAttribute m_attribute;
};

using Source16 = CountingSource<SL::EBitDepth::INTEGER16>;

// Stereo 16-bit at 44100 Hz with a frame count of zero; the null default device accepts this
// format.
SL::CSampleAttribute Stereo16() {
    return SL::CSampleAttribute(SL::EBitDepth::INTEGER16, 44100.0, 2, 0);
}

class AudioDeviceTest : public AlsaNullTest {};

} // namespace

// Host APIs and devices are looked up by their full names. A failed SelectHostApi("AL") leaves
// "ALSA" selected, and "defaul" is not found as a prefix of "default".
TEST_F(AudioDeviceTest, FacadeListsHostApisAndTheNullDevice) {
    SL::CPaAudioDeviceFacade facade;
    const std::vector<std::string> apis = facade.HostApiNames();
    ASSERT_NE(std::find(apis.begin(), apis.end(), "ALSA"), apis.end());
    ASSERT_TRUE(facade.SelectHostApi("ALSA"));
    EXPECT_EQ(facade.DriverName(), "ALSA");
    EXPECT_FALSE(facade.SelectHostApi("AL"));
    EXPECT_EQ(facade.DriverName(), "ALSA");
    EXPECT_TRUE(facade.HostApiNameFromTypeId(1).empty()); // no DirectSound here

    const std::vector<std::string> outputs = facade.OutputDeviceNames();
    ASSERT_NE(std::find(outputs.begin(), outputs.end(), "default"), outputs.end());
    EXPECT_EQ(facade.OutputDeviceCount(), static_cast<int>(outputs.size()));
    EXPECT_EQ(facade.OutputDeviceNamesOf("ALSA"), outputs);
    EXPECT_TRUE(facade.OutputDeviceNamesOf("nope").empty());
    EXPECT_EQ(facade.DefaultOutputDeviceName(), "default");
    EXPECT_GE(facade.OutputDeviceIndex("default"), 0);
    EXPECT_EQ(facade.OutputDeviceIndex("defaul"), -1); // names compare in full

    // Format checks depend on the device and the attribute: 100000 channels is refused on the
    // default device, and any format is refused on an unknown name.
    EXPECT_TRUE(facade.IsOutputFormatSupported("default", Stereo16()));
    EXPECT_FALSE(facade.IsOutputFormatSupported("default",
                                                 SL::CSampleAttribute(SL::EBitDepth::INTEGER16, 44100.0, 100000, 0)));
    EXPECT_FALSE(facade.IsOutputFormatSupported("no such device", Stereo16()));
    EXPECT_EQ(facade.CreateInputDevice("default"), nullptr);
    EXPECT_EQ(facade.CreateDefaultInputDevice(), nullptr);
    // An unknown output name still gives a device object, so callers have to rely on format checks
    // or on the result of Play rather than on a null pointer.
    EXPECT_NE(facade.CreateOutputDevice("no such device"), nullptr);

    // The last code has its top bit set, so it is written unsigned and cast to int to reach the
    // int parameter.
    EXPECT_EQ(SL::ToPaSampleFormat(0x10010), paInt16);
    EXPECT_EQ(SL::ToPaSampleFormat(0x20040), paFloat32);
    EXPECT_EQ(SL::ToPaSampleFormat(static_cast<int>(0x80010008u)), paUInt8);
}

// The listener is registered twice, and the test only asks that the counted events arrive at least
// once. The count is atomic because it is read on the test thread after the wait.
TEST_F(AudioDeviceTest, FiniteSourcePlaysDrainsAndIsDropped) {
    SL::CPaAudioDeviceFacade facade;
    struct Listener : SL::IAudioDeviceEventListener {
        std::atomic<int> outputs{0};
        void OnAudioDeviceEvent(const GT::CEvent& event) override {
            if (static_cast<const SL::CAudioDeviceEvent&>(event).Kind() == 1)
                ++outputs;
        }
    };
    auto listener = std::make_shared<Listener>();
    const std::unique_ptr<SL::IAudioOutDevice> device = facade.CreateDefaultOutputDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->Stop()); // idle
    EXPECT_EQ(device->CurrentPosition(), 0);
    device->AddListener(listener);
    device->AddListener(listener); // once

    auto source = std::make_shared<Source16>(4410, 2);
    ASSERT_TRUE(device->Play(source));
    // A second Play while a stream runs is refused, and the first source keeps playing. The null
    // device drains the 4410 frames quickly, and WaitFor bounds the wait at five seconds.
    EXPECT_FALSE(device->Play(std::make_shared<Source16>(10, 2))); // already playing
    ASSERT_TRUE(WaitFor([&] { return !device->IsPlaying(); }));
    // Once drained, every sample was read exactly once: 4410 × 2 = 8820. The device position falls
    // back to 0. FrameCounter is static on the base class and not tied to this device, so only a
    // lower bound is checked.
    EXPECT_EQ(source->Read(), 4410 * 2);
    EXPECT_EQ(device->CurrentPosition(), 0);
    EXPECT_GT(listener->outputs.load(), 0);
    EXPECT_GE(SL::CPaAudioDeviceBase::FrameCounter(), 4410);
}

// A FLOAT64 source is refused before any stream starts. A FLOAT32 source plays to its end, 441 × 2
// = 882 samples.
TEST_F(AudioDeviceTest, FormatsWhoseBuffersPortAudioSizesDifferentlyAreRefused) {
    SL::CPaAudioDeviceFacade facade;
    const std::unique_ptr<SL::IAudioOutDevice> device = facade.CreateDefaultOutputDevice();
    EXPECT_FALSE(device->Play(std::make_shared<CountingSource<SL::EBitDepth::FLOAT64>>(100, 2)));
    EXPECT_FALSE(device->IsPlaying());
    auto floats = std::make_shared<CountingSource<SL::EBitDepth::FLOAT32>>(441, 2);
    ASSERT_TRUE(device->Play(floats));
    ASSERT_TRUE(WaitFor([&] { return !device->IsPlaying(); }));
    EXPECT_EQ(floats->Read(), 441 * 2);
}

TEST_F(AudioDeviceTest, TransactionOnAMissingDeviceIsNotOpen) {
    SL::CPaAudioDeviceFacade facade;
    SL::CPaAudioOutDevice device("default", &facade);
    // The transaction is built directly on a CPaAudioOutDevice. When it fails to open, Start
    // returns false and IsFinished stays false, so callers check IsOpen before waiting for the
    // finish.
    SL::CPaAudioDeviceBase::CTransaction transaction(&device, 100000, std::make_shared<Source16>(10, 2));
    EXPECT_FALSE(transaction.IsOpen());
    EXPECT_FALSE(transaction.Start());
    EXPECT_FALSE(transaction.IsFinished());
}

TEST_F(AudioDeviceTest, StoppingAnEndlessStreamIsImmediate) {
    SL::CPaAudioDeviceFacade facade;
    const std::unique_ptr<SL::IAudioOutDevice> device = facade.CreateDefaultOutputDevice();
    // Two billion frames will not run out during the test. The wait for more than 44100 samples,
    // about 22050 stereo frames, proves the stream is running before Stop is called.
    auto source = std::make_shared<Source16>(2000000000, 2);
    ASSERT_TRUE(device->Play(source));
    ASSERT_TRUE(WaitFor([&] { return source->Read() > 44100; }));
    EXPECT_TRUE(device->IsPlaying());
    EXPECT_GT(device->CurrentPosition(), 0);
    EXPECT_TRUE(device->Stop());
    EXPECT_FALSE(device->IsPlaying());
    const std::int64_t read = source->Read();
    // If the count does not move during the sleep, Stop returned only after the stream stopped
    // reading from the source.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(source->Read(), read);
}

// The player takes the facade's default device. Start reports its outcome through the code
// pointer, Position passes 4410 frames on the null device, and Stop resets Position to 0. After an
// unknown name is selected, Start fails with kFormatRefused.
TEST_F(AudioDeviceTest, PlayerStartsTheSynthesizerAndFailsWithoutADevice) {
    auto facade = std::make_shared<SL::CPaAudioDeviceFacade>();
    CPlayerWin player(facade);
    EXPECT_EQ(player.DeviceName(), "default");
    int code = -1;
    ASSERT_TRUE(player.Start(&code));
    EXPECT_EQ(code, CPlayer::kPlaying);
    ASSERT_TRUE(WaitFor([&] { return player.Position() > 4410; }));
    EXPECT_TRUE(player.Stop());
    EXPECT_EQ(player.Position(), 0);

    player.SelectDevice("no such device");
    EXPECT_FALSE(player.Start(&code));
    EXPECT_EQ(code, CPlayer::kFormatRefused);
}

TEST_F(AudioDeviceTest, PreviewPlaysThroughThePlayersSynthesizer) {
    auto facade = std::make_shared<SL::CPaAudioDeviceFacade>();
    CPlayerWin player(facade);
    CPreview preview(player.Generator(), player);
    player.Generator().SetPreview(&preview);
    CTones tones;
    preview.SetDrumKit(MakeKit(tones, {36}, 64, 0.5));
    auto pattern = std::make_shared<CPattern>();
    pattern->Events().push_back({0, 10, 36, 127});
    CPatternPreviewer previewer(preview);
    previewer.SetPattern(pattern);
    int code = -1;
    ASSERT_TRUE(player.Start(&code));
    ASSERT_TRUE(previewer.Start(1200));
    // Several chunks go by: cycles are scheduled on the callback thread.
    ASSERT_TRUE(WaitFor([&] { return previewer.ChunkStart() >= 96; }));
    EXPECT_GE(previewer.PlayPosition(), 0);
    previewer.Stop();
    player.Stop();
    // The preview is cleared only after the stream has stopped, so the generator holds no pointer
    // to the local preview. The tone store is cleared by hand because this fixture does not clear
    // it after each test.
    player.Generator().SetPreview(nullptr);
    CBufferedWaveSamples::Instance().Clear();
}
