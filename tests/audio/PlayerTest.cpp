// The player front over a scripted device, and its sample sources: the position arithmetic, device
// selection, play and stop with their listener calls, the start codes, the 16-bit rounding of the
// synthesizer stream and the mono-to-stereo decorator.
#include "AudioFixture.h"

#include "audio/Player.h"
#include "audio/SynthSampleIterator.h"

using namespace audiotest;

namespace {

// A device that plays whatever it accepts and reports the position it is told.
class FakeDevice : public SL::IAudioOutDevice {
public:
    // The fake supports only stereo, and only when it is built to accept: the facade builds "good"
    // that way and "mute" not.
    FakeDevice(std::string name, bool accepts) : m_name(std::move(name)), m_accepts(accepts) {}
    std::string Name() const override { return m_name; }
    bool IsFormatSupported(const SL::CSampleAttribute& attribute) const override {
        return m_accepts && attribute.ChannelCount() == 2;
    }
    // The scripted position shows only while playing; after Stop it reads 0.
    int CurrentPosition() override { return playing ? position : 0; }
    void AddListener(const std::shared_ptr<SL::IAudioDeviceEventListener>&) override {}
    // Play refuses while already playing, on an unsupported format, or when refuseStream is set.
    // Otherwise it keeps the source so tests can inspect what the player handed over, and the
    // assignment sets the flag and returns true.
    bool Play(const std::shared_ptr<SL::IInputSampleIterator>& s) override {
        if (playing || !IsFormatSupported(s->Attribute()) || refuseStream)
            return false;
        source = s;
        return playing = true;
    }
    bool IsPlaying() const override { return playing; }
    bool Stop() override {
        playing = false;
        source.reset();
        return true;
    }

    int position = 0;
    bool playing = false;
    bool refuseStream = false;
    std::shared_ptr<SL::IInputSampleIterator> source;

private:
    std::string m_name;
    bool m_accepts;
};

// There are two output devices and "good" is the default. Each CreateOutputDevice call records the
// newest device and bumps a count, so tests can tell whether the player built a new one.
class FakeFacade : public SL::IAudioDeviceFacade {
public:
    int InputDeviceCount() const override { return 0; }
    int OutputDeviceCount() const override { return 2; }
    std::vector<std::string> InputDeviceNames() const override { return {}; }
    std::vector<std::string> OutputDeviceNames() const override { return {"good", "mute"}; }
    std::string DefaultInputDeviceName() const override { return {}; }
    std::string DefaultOutputDeviceName() const override { return "good"; }
    std::unique_ptr<SL::IAudioDevice> CreateInputDevice(const std::string&) override { return nullptr; }
    std::unique_ptr<SL::IAudioOutDevice> CreateOutputDevice(const std::string& name) override {
        auto device = std::make_unique<FakeDevice>(name, name == "good");
        last = device.get();
        ++created;
        return device;
    }
    std::unique_ptr<SL::IAudioDevice> CreateDefaultInputDevice() override { return nullptr; }
    std::unique_ptr<SL::IAudioOutDevice> CreateDefaultOutputDevice() override {
        return CreateOutputDevice(DefaultOutputDeviceName());
    }
    bool IsInputFormatSupported(const std::string&, const SL::CSampleAttribute&) const override { return false; }
    // Support is decided by the name alone; the attribute is ignored.
    bool IsOutputFormatSupported(const std::string& name, const SL::CSampleAttribute&) const override {
        return name == "good";
    }
    FakeDevice* last = nullptr;
    int created = 0;
};

// A 16-bit mono source over fixed values.
class ValuesSource : public SL::ITypedInputSampleIterator<SL::EBitDepth::INTEGER16> {
public:
    // A mono 16-bit source whose frame count equals the number of values.
    explicit ValuesSource(std::vector<std::int16_t> values)
        : m_values(std::move(values)),
          m_attribute(SL::EBitDepth::INTEGER16, 44100.0, 1, static_cast<std::int32_t>(m_values.size())) {}
    bool IsValid() const override { return m_index < m_values.size(); }
    void Next() override { ++m_index; }
    const SL::CSampleAttribute& Attribute() const override { return m_attribute; }
    // TranslateIndex is const, so the index it receives is kept in a mutable member for the
    // decorator test to read.
    std::int32_t TranslateIndex(std::int32_t index) const override {
        lastTranslated = index;
        return index;
    }
    std::int16_t Value() override { return m_values[m_index]; }
    std::int32_t Seek(std::int32_t frame) override {
        m_index = static_cast<std::size_t>(frame);
        return frame;
    }
    std::int32_t Position() const override { return static_cast<std::int32_t>(m_index); }
    mutable std::int32_t lastTranslated = 0;

private:
    std::vector<std::int16_t> m_values;
    std::size_t m_index = 0;
    SL::CSampleAttribute m_attribute;
};

// A generator handing out fixed values.
class FixedGenerator : public ASynthWaveGenerator {
public:
    // The values fill one stereo block, so the block is values.size() / 2 frames long. Generate
    // copies all of them every time, so each block repeats the same values.
    explicit FixedGenerator(std::vector<double> values)
        : ASynthWaveGenerator(StereoOutput(), static_cast<int>(values.size() / 2)), m_values(std::move(values)) {}

protected:
    void Generate(std::mutex&, double* buffer, int, int) override {
        std::copy(m_values.begin(), m_values.end(), buffer);
    }

private:
    std::vector<double> m_values;
};

struct StateListener : APlayer::IListener {
    std::vector<int> states;
    void OnPlayerStateChanged(int state) override { states.push_back(state); }
};

} // namespace

// ResetPosition takes the current device position as the origin. From origin 10, a device position
// of 5 gives 5 - 10 + 2^31 - 1.
TEST(Player, PositionCountsFromTheOriginInUnsigned32BitArithmetic) {
    auto facade = std::make_shared<FakeFacade>();
    CPlayer player(facade);
    EXPECT_EQ(player.Position(), 0);
    ASSERT_TRUE(player.Play(std::make_shared<ValuesSource>(std::vector<std::int16_t>{1, 2})));
    FakeDevice* device = facade->last;
    device->position = 10;
    player.ResetPosition();
    device->position = 5;
    EXPECT_EQ(player.Position(), 2147483642); // 5 - 10 + 2^31 - 1
    device->position = 7;
    player.ResetPosition();
    device->position = 0;
    EXPECT_EQ(player.ScalePosition(1.0), 0); // counter 0
    // The qualified call reaches APlayer's ScalePosition, which gives a different result here from
    // CPlayer's, 3 against 0.
    EXPECT_EQ(player.APlayer::ScalePosition(0.5), 3);
    // Even when the device position sits at the lowest int, the player's position stays
    // non-negative.
    device->position = -2147483647 - 1; // a device position that wrapped
    EXPECT_GE(player.Position(), 0);
    player.Stop();
    EXPECT_EQ(player.Position(), 0);
}

TEST(Player, SettingAFacadeLogsItsDefaultDeviceThroughTheLogSink) {
    std::vector<std::string> lines;
    // The sink is static and process-wide. It must be reset before lines goes out of scope,
    // because the lambda holds it by reference. Only the first player, built while the sink is
    // set, logs a line.
    APlayer::SetLogSink([&](const std::string& line) { lines.push_back(line); });
    {
        CPlayer player(std::make_shared<FakeFacade>());
    }
    APlayer::SetLogSink(nullptr);
    CPlayer unlogged(std::make_shared<FakeFacade>());
    EXPECT_EQ(lines, (std::vector<std::string>{"deviceName='good' \n"}));
}

TEST(Player, SelectingAndPlayingDevices) {
    auto facade = std::make_shared<FakeFacade>();
    StateListener listener;
    CPlayer player(facade);
    EXPECT_TRUE(player.DeviceName().empty());
    // The first Play selects the default device; a mono source plays on both channels.
    ASSERT_TRUE(player.Play(std::make_shared<ValuesSource>(std::vector<std::int16_t>{10, 20})));
    EXPECT_EQ(player.DeviceName(), "good");
    FakeDevice* device = facade->last;
    ASSERT_EQ(device->source->Attribute().ChannelCount(), 2);
    // Play while playing stops first.
    ASSERT_TRUE(player.Play(std::make_shared<ValuesSource>(std::vector<std::int16_t>{1})));
    EXPECT_EQ(listener.states, (std::vector<int>{1, 0, 1, 0})); // selecting the device stops first
    // The same name neither stops nor replaces the device.
    const int created = facade->created;
    // Selecting the current name makes no new device and keeps playing. Selecting another name
    // stops playback and replaces the device.
    player.SelectDevice("good");
    EXPECT_EQ(facade->created, created);
    EXPECT_TRUE(player.IsPlaying());
    // Another name stops and does not restart.
    player.SelectDevice("mute");
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.DeviceName(), "mute");

    int code = -1;
    // The "mute" device refuses the stereo format, so Start reports kFormatRefused. A stream
    // refused by an accepted device is reported as kStreamRefused instead.
    EXPECT_FALSE(player.Start(&code));
    EXPECT_EQ(code, CPlayer::kFormatRefused);
    player.SelectDevice("good");
    // SelectDevice("good") made a new device just before, so last is the one the player now holds.
    facade->last->refuseStream = true;
    EXPECT_FALSE(player.Start(&code));
    EXPECT_EQ(code, CPlayer::kStreamRefused);
    facade->last->refuseStream = false;
    EXPECT_TRUE(player.Start(&code));
    EXPECT_EQ(code, CPlayer::kPlaying);
    // A null code pointer is accepted, and Start while already playing still returns true.
    EXPECT_TRUE(player.Start(nullptr));
}

// Values beyond the 16-bit range clamp to ±32767, and 2.5 and -2.5 round away from zero to 3 and
// -3. The fifth Value opens a new block, which repeats 40000 and so gives 32767 again. Seek(5)
// returns 0 and Position stays 0, since this stream has no position to seek.
TEST(PlayerSources, SynthesizerStreamRoundsToSixteenBits) {
    FixedGenerator generator({40000.0, -40000.0, 2.5, -2.5});
    ASynthSampleIterator<SL::EBitDepth::INTEGER16> it(&generator);
    const std::int16_t expected[] = {32767, -32767, 3, -3, 32767};
    for (std::int16_t value : expected)
        EXPECT_EQ(it.Value(), value); // every Value is a new sample; Next does nothing
    it.Next();
    EXPECT_TRUE(it.IsValid());
    EXPECT_EQ(it.Seek(5), 0);
    EXPECT_EQ(it.Position(), 0);
}

// The decorator reports two channels and gives each mono sample twice. TranslateIndex halves the
// index with integer division toward zero, so 7 becomes 3 and -3 becomes -1.
TEST(PlayerSources, StereoDecoratorDeliversEverySampleTwice) {
    auto mono = std::make_shared<ValuesSource>(std::vector<std::int16_t>{10, 20});
    SL::CSampleIteratorStereoDecorator<SL::EBitDepth::INTEGER16> stereo(mono);
    EXPECT_EQ(stereo.Attribute().ChannelCount(), 2);
    std::vector<std::int16_t> out;
    for (; stereo.IsValid(); stereo.Next())
        out.push_back(stereo.Value());
    EXPECT_EQ(out, (std::vector<std::int16_t>{10, 10, 20, 20}));
    stereo.TranslateIndex(7);
    EXPECT_EQ(mono->lastTranslated, 3);
    stereo.TranslateIndex(-3);
    EXPECT_EQ(mono->lastTranslated, -1);
}

class SynthesizerSource : public ToneStoreTest {};

// Seek(0) takes effect only from the next rendered block, taking a block as 32 samples. The 64
// values fill two blocks, and the next Value opens a third whose remaining 31 values still
// continue the old ramp. Only the block after that starts the ramp again and matches the first
// value.
TEST_F(SynthesizerSource, SeekToFrameZeroRewindsEveryVoice) {
    AddTone("presetWave.ramp", Ramp(100));
    CTestGenerator synth;
    CSynthesizeGenerator::CModifier(synth).StartVoice(Request("a", "presetWave.ramp"), 1);
    CSynthesizeGenerator::CSampleIterator source(&synth);
    const std::int16_t first = source.Value();
    for (int i = 0; i < 63; ++i)
        source.Value();
    source.Seek(3); // not frame 0: nothing
    EXPECT_NE(source.Value(), first);
    source.Seek(0);
    for (int i = 0; i < 31; ++i) // the rest of the block already rendered
        source.Value();
    EXPECT_EQ(source.Value(), first);
}
