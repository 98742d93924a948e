// Loading a tone by name from a wave file made by sox: 16-bit files load scaled to -1..1, other
// formats and non-waves are refused and leave the store as it was.
#include "AudioFixture.h"

#include "audio/ToneFileReader.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>

using namespace audiotest;

class ToneFileReaderTest : public ToneStoreTest {
protected:
    // InstallToneFileReader makes the store load through the file reader for every case, and
    // TearDown clears it before the base tear-down so the reader does not carry over into later
    // tests.
    void SetUp() override { InstallToneFileReader(); }
    void TearDown() override {
        CBufferedWaveSamples::SetWaveFileReader(nullptr);
        ToneStoreTest::TearDown();
    }
    // The file's samples as sox decodes them.
    static std::vector<std::int16_t> SoxSamples(const std::string& path) {
        std::vector<std::int16_t> samples;
        // Sox writes the file as raw signed 16-bit little-endian samples to its output and its
        // errors are discarded; single quotes keep a path with spaces whole.
        FILE* pipe = popen(("sox '" + path + "' -t raw -e signed-integer -b 16 -L - 2>/dev/null").c_str(), "r");
        // An empty result reaches the test's ASSERT_FALSE(expected.empty()), so a missing sox
        // fails there.
        if (!pipe)
            return samples;
        unsigned char bytes[2];
        // Bytes are taken in pairs, low byte first: 0x00 then 0x80 makes 0x8000, which is -32768
        // after the cast; an odd byte at the end is dropped.
        while (std::fread(bytes, 1, 2, pipe) == 2)
            samples.push_back(static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)));
        pclose(pipe);
        return samples;
    }
    // A 100-frame file of the given sox output options, whose samples climb by 1/128 of full scale.
    static std::string MakeWave(const qmtest::TempDir& dir, const std::string& name, const std::string& options) {
        const std::string path = (dir / name).string();
        const std::string command = "sox -n -r 44100 -c 1 " + options + " '" + path +
                                    "' synth 100s sawtooth 1 vol 0.5 2>/dev/null";
        // A nonzero sox exit returns an empty path, which the test rejects before loading.
        return std::system(command.c_str()) == 0 ? path : std::string();
    }
};

TEST_F(ToneFileReaderTest, SixteenBitWavesLoadScaledAndOthersAreRefused) {
    qmtest::TempDir dir;
    struct Case {
        const char* name;
        const char* options;
        bool loads;
    };
    // Only 16-bit signed integers load, in either container; 24-bit integers and 32-bit floats in
    // a wave file are both refused.
    const Case cases[] = {
        {"tone.wav", "-b 16 -e signed-integer", true},
        {"tone.aiff", "-b 16 -e signed-integer", true},
        {"tone24.wav", "-b 24 -e signed-integer", false},
        {"tonef.wav", "-b 32 -e floating-point", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeWave(dir, c.name, c.options);
        ASSERT_FALSE(path.empty());
        // The size taken before the load shows that a refused file adds nothing to the store.
        const std::size_t before = CBufferedWaveSamples::Instance().Size();
        const CBufferedWaveSamples::CRecordPtr record = CBufferedWaveSamples::Instance().FindOrLoad(path, true);
        if (!c.loads) {
            EXPECT_EQ(record, nullptr);
            EXPECT_EQ(CBufferedWaveSamples::Instance().Size(), before);
            continue;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Name(), path);
        const std::vector<std::int16_t> expected = SoxSamples(path);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(record->SampleCount(), static_cast<std::int32_t>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(record->Data()[i], expected[i] / 32767.0) << i;
        EXPECT_EQ(CBufferedWaveSamples::Instance().FindOrLoad(path, true), record); // loaded once
    }
    const std::string text = (dir / "text.wav").string();
    // A .wav name with text inside is still refused, so the file's contents decide, not its
    // extension.
    qmtest::WriteFile(text, std::string("not a wave"));
    EXPECT_EQ(CBufferedWaveSamples::Instance().FindOrLoad(text, true), nullptr);
    EXPECT_EQ(CBufferedWaveSamples::Instance().FindOrLoad((dir / "missing.wav").string(), false), nullptr);
}
