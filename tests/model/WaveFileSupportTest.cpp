// The installed wave-file support: a WAV or AIFF file becomes a wave and, through the tone store's
// reader, a tone whose samples are exactly the stored 16-bit values / 32767.
#include "model/WaveFileSupport.h"

#include "model/DecodedToneStore.h"
#include "sample/channel/Wave.h"
#include "sample/base/WaveFileIo.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Installs the wave-file support for one test. The destructor clears both the converter and the
// store's reader, so later tests start without them.
class SupportScope {
public:
    SupportScope() { InstallWaveFileSupport(); }
    ~SupportScope() {
        SL::SetWaveFileConverter(nullptr);
        CBufferedWaveSamples::SetWaveFileReader({});
    }
};

// 16-bit stereo samples including both extremes, as a file made by sox from raw bytes.
std::vector<std::int16_t> Samples() {
    // Interleaved stereo, so each pair is one frame. Both 16-bit extremes are included.
    std::vector<std::int16_t> samples{-32768, 32767, -1, 0, 1, -32767};
    for (int k = 0; k < 200; ++k)
        samples.push_back(static_cast<std::int16_t>(k * 331 - 30000));
    return samples;
}

// Dumps the samples as raw bytes, and sox converts them at 44100 Hz, 16-bit, two channels, into
// the format given by the file name's extension.
bool MakeWithSox(const qmtest::TempDir& dir, const std::string& name) {
    const auto samples = Samples();
    std::vector<unsigned char> raw(samples.size() * 2);
    std::memcpy(raw.data(), samples.data(), raw.size());
    qmtest::WriteFile(dir / "in.raw", raw);
    return qmtest::RunCommand("sox -t raw -r 44100 -e signed-integer -b 16 -c 2 -L '" + (dir / "in.raw").string() + "' '" +
                              (dir / name).string() + "'") == 0;
}

TEST(WaveFileSupport, SixteenBitFilesBecomeTonesOfExactlyRawOver32767) {
    if (!qmtest::HaveTool("sox"))
        GTEST_SKIP() << "needs sox";
    const SupportScope support;
    qmtest::TempDir dir;
    const auto samples = Samples();
    for (const char* name : {"tone.wav", "tone.aiff"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(MakeWithSox(dir, name));
        const std::string path = (dir / name).string();

        // The front end now gives waves; tone import reads them as FLOAT64.
        SL::CWaveFileIo io(true);
        // The file is read as FLOAT64 while still reporting its stored depth as INTEGER16.
        const auto wave = io.ReadWaveFile(path, true, SL::CBitDepth(SL::EBitDepth::FLOAT64));
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->StoredBitDepth().Code(), SL::EBitDepth::INTEGER16);
        // Channel 0 is the left channel, and its frames are the even-indexed interleaved samples.
        const auto& left = dynamic_cast<const SL::CChannel<SL::EBitDepth::FLOAT64>&>(*wave->ChannelCollection()->List()[0]);
        ASSERT_EQ(left.Size(), static_cast<std::int32_t>(samples.size() / 2));
        for (std::size_t f = 0; f < samples.size() / 2; ++f)
            ASSERT_EQ(left.Elements()[f], samples[2 * f] / 32767.0) << f;

        // The tone store loads the file by name.
        CBufferedWaveSamples store;
        const auto record = store.FindOrLoad(path, true);
        ASSERT_NE(record, nullptr);
        // 206 interleaved samples give 103 frames of two channels.
        EXPECT_EQ(record->Attribute(), SL::CSampleAttribute(SL::EBitDepth::FLOAT64, 44100.0, 2,
                                                            static_cast<std::int32_t>(samples.size() / 2)));
        // The record's samples stay interleaved, all 206 of them.
        ASSERT_EQ(record->Samples()->size(), samples.size());
        for (std::size_t k = 0; k < samples.size(); ++k)
            ASSERT_EQ((*record->Samples())[k], samples[k] / 32767.0) << k;
    }
}

TEST(WaveFileSupport, ToneStoreRefusesFilesThatAreNotSixteenBit) {
    if (!qmtest::HaveTool("sox"))
        GTEST_SKIP() << "needs sox";
    const SupportScope support;
    qmtest::TempDir dir;
    // An 8-bit unsigned WAV is a valid file but not 16-bit.
    ASSERT_EQ(qmtest::RunCommand("sox -n -r 44100 -b 8 -e unsigned '" + (dir / "eight.wav").string() + "' synth 0.01 sine 440"), 0);
    qmtest::WriteFile(dir / "text.wav", std::string("not a wave"));
    CBufferedWaveSamples store;
    EXPECT_EQ(store.FindOrLoad((dir / "eight.wav").string(), true), nullptr);
    EXPECT_EQ(store.FindOrLoad((dir / "text.wav").string(), true), nullptr);
    // Refused files leave nothing behind in the store.
    EXPECT_EQ(store.Size(), 0u);
}

} // namespace
