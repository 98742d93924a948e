// The decoded-tone store: exact names, removal, unique names, loading through the installed wave
// file reader, shared samples that outlive their records, and the model filling it with preset
// waves and song tones.
#include "model/DecodedToneStore.h"

#include "model/Presets.h"
#include "model/Song.h"
#include "model/ToneFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using CSamples = IDecodedToneStore::CSamples;

CSamples Samples(std::vector<double> values) {
    return std::make_shared<const std::vector<double>>(std::move(values));
}

// Restores the process-wide reader after a test that installs one.
class ReaderScope {
public:
    explicit ReaderScope(CBufferedWaveSamples::CWaveFileReader reader) {
        CBufferedWaveSamples::SetWaveFileReader(std::move(reader));
    }
    ~ReaderScope() { CBufferedWaveSamples::SetWaveFileReader({}); }
};

TEST(DecodedToneStore, FindsRemovesAndNamesExactly) {
    CBufferedWaveSamples store;
    store.AddWave("songWave.012", Samples({0.5}));
    struct Case {
        const char* name;
        bool found;
    };
    const Case kCases[] = {
        {"songWave.012", true},
        {"songWave.12", false},   // leading zero missing
        {"songWave.0120", false}, // longer
        {"songWave.01", false},   // shorter
        {"songwave.012", false},  // one byte differs
        {"", false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(store.Find(c.name) != nullptr, c.found) << c.name;
        EXPECT_EQ(store.FindWave(c.name) != nullptr, c.found) << c.name;
    }

    // Records entered twice through Add: Find and Remove take the first only.
    const SL::CSampleAttribute attribute(SL::EBitDepth::FLOAT64, 44100.0, 1, 1);
    store.Add("twice", Samples({1.0}), attribute);
    store.Add("twice", Samples({2.0}), attribute);
    EXPECT_EQ(store.FindWave("twice")->front(), 1.0);
    EXPECT_TRUE(store.Remove("twice"));
    EXPECT_EQ(store.FindWave("twice")->front(), 2.0);
    EXPECT_TRUE(store.Remove("twice"));
    EXPECT_FALSE(store.Remove("twice"));
    EXPECT_FALSE(store.RemoveWave("twice"));

    EXPECT_EQ(store.UniqueName("free"), "free");
    store.AddWave("tone", Samples({}));
    EXPECT_EQ(store.UniqueName("tone"), "tone-000");
    store.AddWave("tone-000", Samples({}));
    EXPECT_EQ(store.UniqueName("tone"), "tone-001");

    store.Clear();
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(store.Find("songWave.012"), nullptr);
}

TEST(DecodedToneStore, AddWaveReplacesAndDescribesTheSamples) {
    CBufferedWaveSamples store;
    const CSamples first = Samples({0.1, 0.2, 0.3});
    store.AddWave("presetWave.kick", first);
    const auto record = store.Find("presetWave.kick");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Samples(), first);
    EXPECT_EQ(record->Data(), first->data()); // referred to, not copied
    EXPECT_EQ(record->SampleCount(), 3);
    EXPECT_EQ(record->Attribute(), SL::CSampleAttribute(SL::EBitDepth::FLOAT64, 44100.0, 1, 3, 1));

    const CSamples second = Samples({0.4});
    store.AddWave("presetWave.kick", second);
    EXPECT_EQ(store.Size(), 1u);
    EXPECT_EQ(store.FindWave("presetWave.kick"), second);
}

// A voice that took a wave's samples keeps them playable after the record is removed, replaced
// or the whole store cleared.
TEST(DecodedToneStore, SamplesOutliveTheirRecords) {
    CBufferedWaveSamples store;
    store.AddWave("a", Samples(std::vector<double>(4400, 0.25)));
    store.AddWave("b", Samples(std::vector<double>(10, -0.5)));
    const CSamples voiceA = store.FindWave("a");
    const CSamples voiceB = store.FindWave("b");
    store.AddWave("a", Samples({}));
    store.Clear();
    ASSERT_EQ(voiceA->size(), 4400u);
    EXPECT_EQ(voiceA->back(), 0.25);
    EXPECT_EQ((*voiceB)[9], -0.5);
}

// Waves replaced with no voice holding them are freed by later writers, also those the audio
// thread's lookup held until its copy of the records moved on.
TEST(DecodedToneStore, ReplacedWavesAreFreed) {
    CBufferedWaveSamples store;
    CBufferedWaveSamples::CLookup lookup(store);
    std::vector<std::weak_ptr<const std::vector<double>>> waves;
    for (int i = 0; i < 4; ++i) {
        CSamples samples = Samples({0.5});
        waves.push_back(samples);
        store.AddWave("presetWave.kick", std::move(samples));
        ASSERT_NE(lookup.Find("presetWave.kick"), nullptr);
    }
    EXPECT_TRUE(waves[0].expired());
    EXPECT_TRUE(waves[1].expired());
}

TEST(DecodedToneStore, FindOrLoadReadsSixteenBitWavesOnly) {
    CBufferedWaveSamples store;
    store.AddWave("present", Samples({0.5}));

    // Without a reader, and with reading not allowed, nothing is loaded.
    EXPECT_EQ(store.FindOrLoad("/card/a.wav", true), nullptr);
    EXPECT_EQ(store.FindOrLoad("present", false)->SampleCount(), 1);

    struct File {
        SL::CSampleAttribute attribute;
        std::vector<std::int16_t> samples;
        bool readable;
    };
    const std::map<std::string, File> files = {
        {"stereo.wav", {{SL::EBitDepth::INTEGER16, 22050.0, 2, 3}, {32767, -32767, 0, 1, 2, 3, 99}, true}},
        {"short.wav", {{SL::EBitDepth::INTEGER16, 44100.0, 1, 5}, {100, -100}, true}},
        {"float.wav", {{SL::EBitDepth::FLOAT32, 44100.0, 1, 2}, {1, 2}, true}},
        {"empty.wav", {{SL::EBitDepth::INTEGER16, 44100.0, 1, 0}, {}, true}},
        {"broken.wav", {{SL::EBitDepth::INTEGER16, 44100.0, 1, 2}, {1, 2}, false}},
    };
    const ReaderScope reader([&files](const std::string& path, SL::CSampleAttribute& attribute,
                                      std::vector<std::int16_t>& samples) {
        const auto it = files.find(path);
        if (it == files.end() || !it->second.readable)
            return false;
        attribute = it->second.attribute;
        samples = it->second.samples;
        return true;
    });

    for (const char* refused : {"float.wav", "empty.wav", "broken.wav", "missing.wav"}) {
        EXPECT_EQ(store.FindOrLoad(refused, false), nullptr) << refused;
        EXPECT_EQ(store.FindOrLoad(refused, true), nullptr) << refused;
        EXPECT_EQ(store.Size(), 1u) << refused;
    }
    EXPECT_EQ(store.FindOrLoad("stereo.wav", false), nullptr);

    const auto stereo = store.FindOrLoad("stereo.wav", true);
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->Name(), "stereo.wav");
    // Frames x channels values, on the -1 to 1 scale of every other wave; the stray value is left.
    EXPECT_EQ(*stereo->Samples(),
              (std::vector<double>{1.0, -1.0, 0.0, 1 / 32767.0, 2 / 32767.0, 3 / 32767.0}));
    EXPECT_EQ(stereo->Attribute(), SL::CSampleAttribute(SL::EBitDepth::FLOAT64, 22050.0, 2, 3));
    EXPECT_EQ(store.FindOrLoad("stereo.wav", true), stereo); // found, not loaded again
    // A file that ends early keeps what it held.
    EXPECT_EQ(store.FindOrLoad("short.wav", true)->SampleCount(), 2);
    EXPECT_EQ(store.Size(), 3u);
}

TEST(DecodedToneStore, TestToneIsASineOnTheSixteenBitScale) {
    CBufferedWaveSamples store;
    const auto tone = store.MakeTestTone("beep", 441.0, 0.5, 0.5);
    ASSERT_NE(tone, nullptr);
    ASSERT_EQ(tone->SampleCount(), 22050);
    EXPECT_EQ(tone->Attribute(), SL::CSampleAttribute(SL::EBitDepth::INTEGER16, 44100.0, 1, 22050));
    const std::vector<double>& s = *tone->Samples();
    EXPECT_DOUBLE_EQ(s[0], 0.0);
    EXPECT_NEAR(s[25], 0.5 * 32767.0, 1e-6); // a quarter of the 100-sample period
    EXPECT_NEAR(s[75], -0.5 * 32767.0, 1e-6);
    EXPECT_EQ(store.MakeTestTone("beep", 100.0, 1.0, 1.0), nullptr);
    EXPECT_EQ(store.Size(), 1u);
}

// At start the presets hold 327 patterns, 50 arrangements, 9 kits of 18 pads and 83 tones, and
// every tone in use plays a preset wave from the process-wide store.
TEST(DecodedToneStore, PresetCollectionAtStartPlaysFromTheStore) {
    IDecodedToneStore::Install(nullptr);
    CPreset presets;
    CPresetWaveData waveData(presets);
    ASSERT_TRUE(waveData.Load(QM_PRESET_WAVE_DATA));
    EXPECT_EQ(presets.Patterns().size(), 327u);
    EXPECT_EQ(presets.Arranges().size(), 50u);
    ASSERT_EQ(presets.DrumKits().size(), 9u);
    for (const CDrumKit& kit : presets.DrumKits()) {
        int pads = 0;
        for (const CDrumPad& pad : kit.Pads())
            if (pad.note >= 0) {
                ++pads;
                ASSERT_NE(pad.Tone(), nullptr) << kit.Name() << " " << pad.note;
                EXPECT_TRUE(pad.Tone()->Wave()) << pad.Tone()->waveName;
            }
        EXPECT_EQ(pads, 18) << kit.Name();
        EXPECT_GT(kit.TotalToneLength(), 0) << kit.Name();
    }
    ASSERT_EQ(presets.Tones().size(), 83u);
    std::set<std::string> waves;
    for (const CTone& tone : presets.Tones()) {
        if (tone.id.empty())
            continue;
        const CSamples samples = tone.Wave();
        ASSERT_TRUE(samples) << tone.id;
        EXPECT_FALSE(samples->empty()) << tone.id;
        waves.insert(tone.waveName);
    }
    EXPECT_GT(waves.size(), 1u);

    // Loading again replaces each preset wave rather than adding a second record.
    CBufferedWaveSamples& store = CBufferedWaveSamples::Instance();
    const std::size_t records = store.Size();
    const CSamples kept = presets.Tones()[0].Wave();
    ASSERT_TRUE(CPresetWaveData(presets).Load(QM_PRESET_WAVE_DATA));
    EXPECT_EQ(store.Size(), records);
    EXPECT_NE(presets.Tones()[0].Wave(), kept);
    EXPECT_EQ(*presets.Tones()[0].Wave(), *kept);
}

// A song's tones enter the process-wide store; the next song read takes them out again while a
// voice holding them still plays, and the kit length limit counts them.
TEST(DecodedToneStore, SongTonesEnterTheStore) {
    IDecodedToneStore::Install(nullptr);
    CBufferedWaveSamples& store = CBufferedWaveSamples::Instance();
    qmtest::TempDir first, second;
    for (const auto& [dir, options] :
         {std::pair<const qmtest::TempDir*, std::string>{&first, "--tones 3,4 --tone-samples 4410"},
          {&second, "--tones 7 --tone-samples 5000"}}) {
        const std::string command = "python3 '" QM_SOURCE_DIR "/tools/make_card.py' '" +
                                    dir->Path().string() + "' " + options + " >/dev/null";
        ASSERT_EQ(qmtest::RunCommand(command), 0) << command;
    }
    CSong::CInfo info;
    info.SetName("Song1");
    info.folderPath = (first / "MARVEK/QM0/SONG0001.QM0").string() + "/";
    CSong song(nullptr);
    ASSERT_TRUE(song.Read(info));
    for (int n : {3, 4}) {
        const auto record = store.Find(SongWaveName(n));
        ASSERT_NE(record, nullptr) << n;
        EXPECT_EQ(record->Attribute(), SL::CSampleAttribute(SL::EBitDepth::FLOAT64, 44100.0, 1, 4410));
        EXPECT_EQ(song.Tones()[static_cast<std::size_t>(n)].Wave(), record->Samples());
    }
    EXPECT_EQ(song.DrumKits()[0].TotalToneLength(), 2 * 4410);
    const CSamples playing = song.Tones()[3].Wave();
    const std::vector<double> heard = *playing;

    info.folderPath = (second / "MARVEK/QM0/SONG0001.QM0").string() + "/";
    ASSERT_TRUE(song.Read(info));
    EXPECT_EQ(store.Find(SongWaveName(3)), nullptr);
    EXPECT_EQ(store.Find(SongWaveName(4)), nullptr);
    ASSERT_NE(store.Find(SongWaveName(7)), nullptr);
    EXPECT_EQ(song.DrumKits()[0].TotalToneLength(), 5000);
    EXPECT_EQ(*playing, heard);
}

} // namespace
