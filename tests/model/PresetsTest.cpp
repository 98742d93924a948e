// The preset collection and the loading of the preset wave data file.
#include "model/Presets.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// This reads the preset wave data file named by QM_PRESET_WAVE_DATA and copies it into bytes of
// the element type the sample checks use.
std::vector<std::uint8_t> WaveDataBytes() {
    const std::vector<unsigned char> bytes = qmtest::ReadFile(QM_PRESET_WAVE_DATA);
    return {bytes.begin(), bytes.end()};
}

// Patterns and arrangements exist as soon as CPreset is built. Kits and tones stay empty until the
// wave data is loaded.
TEST(Preset, BuiltInPatternsAndArrangements) {
    const CPreset presets;
    EXPECT_EQ(presets.Name(), "PRESET");
    ASSERT_EQ(presets.Patterns().size(), 327u);
    ASSERT_EQ(presets.Arranges().size(), 50u);
    EXPECT_TRUE(presets.DrumKits().empty());
    EXPECT_TRUE(presets.Tones().empty());

    const CPattern& first = presets.Patterns()[0];
    EXPECT_EQ(first.Name(), "ROCK1-IN");
    EXPECT_EQ(first.TimeSignatureCode(), 19);
    EXPECT_FALSE(first.Events().empty());
    EXPECT_EQ(presets.Patterns()[101].Name(), "POP1 -E ");

    // Patterns 294 to 325 are the metronome patterns, from Metro1/1 to Metro8/8. In Metro4/4 the
    // first event uses note 33, and the last uses note 34 at tick 288, which is 3 × 96.
    const CPattern& metro = presets.Patterns()[313];
    EXPECT_EQ(metro.Name(), "Metro4/4");
    EXPECT_EQ(metro.TimeSignatureCode(), 19);
    ASSERT_EQ(metro.Events().size(), 4u);
    EXPECT_EQ(metro.Events()[0].note, 33);
    EXPECT_EQ(metro.Events()[3].note, 34);
    EXPECT_EQ(metro.Events()[3].tick, 288u);
    EXPECT_EQ(presets.Patterns()[294].Name(), "Metro1/1");
    EXPECT_EQ(presets.Patterns()[325].Name(), "Metro8/8");
    EXPECT_EQ(presets.Patterns()[325].Events().size(), 8u);

    // The last preset pattern, BREAK, is a one-measure 4/4 pattern with no events.
    const CPattern& brk = presets.Patterns()[326];
    EXPECT_EQ(brk.Name(), "BREAK   ");
    EXPECT_EQ(brk.TimeSignatureCode(), 19);
    EXPECT_EQ(brk.MeasureCount(), 1);
    EXPECT_TRUE(brk.Events().empty());

    // Preset arrangements keep their stored starts; each step lasts until the next one starts.
    const CArrange& rock = presets.Arranges()[0];
    EXPECT_EQ(rock.Name().substr(0, 5), "ROCK1");
    EXPECT_EQ(rock.KitGroup(), 0);
    ASSERT_EQ(rock.Steps().size(), 9u);
    // The last step has no successor, so the loop stops one step short.
    for (std::size_t i = 0; i + 1 < rock.Steps().size(); ++i) {
        const CArrange::CStep& step = rock.Steps()[i];
        EXPECT_EQ(step.length, presets.Patterns()[step.number].MeasureCount());
        // For example, a step starting at 0 that plays a two-measure pattern is followed by a step
        // starting at 2.
        EXPECT_EQ(rock.Steps()[i + 1].start, step.start + step.length);
    }
    // The last arrangement plays the Metro4/4 pattern at tempo 1200 in a single step.
    const CArrange& metroArrange = presets.Arranges()[49];
    EXPECT_EQ(metroArrange.Name().substr(0, 8), "Metro4/4");
    ASSERT_EQ(metroArrange.Steps().size(), 1u);
    EXPECT_EQ(metroArrange.Steps()[0].number, 313);
    EXPECT_EQ(metroArrange.Steps()[0].tempo, 1200);
}

// Loading fills 9 kits and 83 tones. Each kit has 65 pads, one per note from 24 to 88, of which 18
// are assigned. In every kit the metronome notes 33 and 34 use tones 2 and 3.
TEST(PresetWaveData, LoadsKitsTonesAndSamples) {
    CPreset presets;
    CPresetWaveData waveData(presets);
    ASSERT_TRUE(waveData.Load(QM_PRESET_WAVE_DATA));
    ASSERT_EQ(presets.DrumKits().size(), 9u);
    ASSERT_EQ(presets.Tones().size(), 83u);

    for (const CDrumKit& kit : presets.DrumKits()) {
        EXPECT_FALSE(kit.Name().empty());
        EXPECT_LE(kit.Name().size(), 7u);
        EXPECT_EQ(kit.PresetTones(), &presets.Tones());
        EXPECT_EQ(kit.SongTones(), nullptr);
        ASSERT_EQ(kit.Pads().size(), 65u);
        int used = 0;
        for (const CDrumPad& pad : kit.Pads()) {
            EXPECT_EQ(pad.owner, &kit);
            used += pad.note >= 0;
        }
        EXPECT_EQ(used, 18);
        EXPECT_EQ(kit.FindPad(33)->toneNumber, 2);
        EXPECT_EQ(kit.FindPad(34)->toneNumber, 3);
    }
    const CDrumKit& kit0 = presets.DrumKits()[0];
    const CDrumPad* hat = kit0.FindPad(42);
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->choke, 1);
    EXPECT_EQ(hat->pan, 47);
    EXPECT_EQ(hat->toneSource, CDrumPad::kPresetSource);
    EXPECT_EQ(hat->toneNumber, 7);
    // The level is the stored byte subtracted from 255 and divided by 255, so a stored 34 gives
    // 221 / 255.
    EXPECT_DOUBLE_EQ(hat->level, (255 - 34) / 255.0);
    // The pad name carries the kit index and the tone number, both as two digits.
    EXPECT_EQ(hat->name, "presetVoice.00-65.07");
    // A pad's index is its note minus 24, so index 36 is note 60. That pad is unassigned, and
    // FindPad does not return it.
    EXPECT_EQ(kit0.Pads()[60 - 24].note, -1);
    EXPECT_EQ(kit0.Pads()[60 - 24].toneNumber, CDrumPad::kNoTone);
    EXPECT_EQ(kit0.FindPad(60), nullptr);

    const CTone& tone0 = presets.Tones()[0];
    EXPECT_EQ(tone0.id, "presetTone.0");
    EXPECT_EQ(tone0.waveName, PresetSampleRecord(0)->waveName);
    EXPECT_EQ(tone0.envelope[0], (CEnvelopePoint{0, 1.0}));
    // Envelope times are the stored values times 16, and levels are the stored bytes over 255.
    EXPECT_EQ(tone0.envelope[1], (CEnvelopePoint{240 * 16, 182 / 255.0}));
    EXPECT_EQ(tone0.envelope[2], (CEnvelopePoint{336 * 16, 0.0}));
    EXPECT_EQ(tone0.envelope[3], (CEnvelopePoint{0, -1.0}));
    EXPECT_EQ(tone0.start, 0);
    EXPECT_EQ(tone0.end, -1);
    EXPECT_EQ(presets.Tones()[59].id, "presetTone.59");
    // Tone 82 exists but has no id, and a tone index of 83 or above gives null.
    EXPECT_TRUE(presets.Tone(82)->id.empty());
    EXPECT_EQ(presets.Tone(83), nullptr);

    const CPresetSampleRecord* metro = PresetSampleRecord(3);
    ASSERT_NE(metro, nullptr);
    EXPECT_TRUE(IsMetronomeWave(metro->waveName)) << metro->waveName;
    EXPECT_TRUE(IsMetronomeWave(PresetSampleRecord(2)->waveName));
    EXPECT_FALSE(IsMetronomeWave(PresetSampleRecord(4)->waveName));
    // Record 3 loops from sample 4,626 of its 4,692.
    EXPECT_EQ(metro->loopMode, 1);
    EXPECT_EQ(metro->loopStart, 4626);
    ASSERT_TRUE(metro->samples);
    EXPECT_EQ(metro->samples->size(), 4692u);
    // The installed tone store holds the very same sample buffer, not a separate copy.
    EXPECT_EQ(IDecodedToneStore::Installed()->FindWave(metro->waveName), metro->samples);
    EXPECT_EQ(PresetSampleRecord(56)->samples, nullptr);
    // Record 56 has no samples, and sample rows stop at 80, so row 81 gives null.
    EXPECT_EQ(PresetSampleRecord(81), nullptr);

    // Samples are the file's 16-bit values over 32767.
    const std::vector<std::uint8_t> image = WaveDataBytes();
    const CPresetSampleRecord* crash = PresetSampleRecord(11);
    for (std::size_t i : {std::size_t{0}, std::size_t{100}, std::size_t{40993}}) {
        // Record 11's samples start at byte 330,372 of the file. Each one is a little-endian
        // signed 16-bit value.
        const auto raw = static_cast<std::int16_t>(image[330372 + 2 * i] | (image[330372 + 2 * i + 1] << 8));
        EXPECT_DOUBLE_EQ((*crash->samples)[i], raw / 32767.0);
    }
}

// The file is cut short by one byte, or is missing. Either way Load returns false, yet it still
// creates 9 kits with no pads and 83 tones with empty ids, while the built-in patterns and
// arrangements are untouched.
TEST(PresetWaveData, AShortOrMissingFileLeavesKitsWithoutPads) {
    qmtest::TempDir dir;
    std::vector<unsigned char> bytes = qmtest::ReadFile(QM_PRESET_WAVE_DATA);
    bytes.pop_back();
    qmtest::WriteFile(dir / "short.dat", bytes);
    for (const std::string& path : {(dir / "short.dat").string(), (dir / "missing.dat").string()}) {
        CPreset presets;
        CPresetWaveData waveData(presets);
        EXPECT_FALSE(waveData.Load(path)) << path;
        ASSERT_EQ(presets.DrumKits().size(), 9u);
        for (const CDrumKit& kit : presets.DrumKits())
            EXPECT_TRUE(kit.Pads().empty());
        ASSERT_EQ(presets.Tones().size(), 83u);
        for (const CTone& tone : presets.Tones())
            EXPECT_TRUE(tone.id.empty());
        EXPECT_EQ(presets.Patterns().size(), 327u);
        EXPECT_EQ(presets.Arranges().size(), 50u);
    }
}

TEST(PresetWaveData, SampleRowsAreCheckedAgainstTheImage) {
    const std::vector<std::uint8_t> image = {0, 0, 0xFF, 0x7F, 0x00, 0x80, 0x01, 0x00, 0xFF, 0xFF};
    // The offset is in bytes and the count is in samples: 4 samples from byte 2 end exactly at
    // byte 10, the image size. The stored name gets a "presetWave." prefix.
    ASSERT_TRUE(LoadPresetSample(image, 70, "probe.wav          /", 2, 4, 3, 0));
    const CPresetSampleRecord* row = PresetSampleRecord(70);
    EXPECT_EQ(row->waveName, "presetWave.probe.wav          /");
    EXPECT_EQ(row->loopStart, 3);
    // The raw values 0x7FFF, 0x8000, 0x0001 and 0xFFFF decode to 1.0, −32768/32767, 1/32767 and
    // −1/32767.
    EXPECT_EQ(*row->samples, (std::vector<double>{1.0, -32768 / 32767.0, 1 / 32767.0, -1 / 32767.0}));

    struct Case { const char* what; int row; std::uint32_t offset; std::int32_t count; };
    // 2 + 5 × 2 = 12 bytes is past the 10-byte image. The offset near the 32-bit limit would wrap
    // if added naively, and rows outside 0 to 80 are refused.
    const Case refused[] = {
        {"one sample past the end", 70, 2, 5},
        {"offset past the end", 70, 12, 1},
        {"offset near the 32-bit limit", 70, 0xFFFFFFFEu, 2},
        {"negative count", 70, 0, -1},
        {"row above 80", 81, 0, 1},
        {"negative row", -1, 0, 1},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(LoadPresetSample(image, c.row, "x", c.offset, c.count, 0, 0)) << c.what;
        // Row 70 was loaded above, so this also shows that a refused load clears an existing row's
        // name and samples.
        if (const CPresetSampleRecord* r = PresetSampleRecord(c.row)) {
            EXPECT_TRUE(r->waveName.empty()) << c.what;
            EXPECT_EQ(r->samples, nullptr) << c.what;
        }
    }
    // A zero count at the very end of the image succeeds with an empty buffer.
    EXPECT_TRUE(LoadPresetSample(image, 70, "empty", 10, 0, 0, 0));
    EXPECT_TRUE(PresetSampleRecord(70)->samples->empty());
}

TEST(PresetWaveData, SetToneAndSetPadIgnoreOutOfRangeIndexes) {
    CPreset presets;
    CPresetWaveData waveData(presets);
    // ResetPads gives every kit unassigned pads (note −1), so any pad a SetPad call assigns would
    // show here.
    for (CDrumKit& kit : presets.DrumKits())
        kit.ResetPads();
    // Tone indexes outside 0 to 82 and sample rows above 80 are ignored.
    waveData.SetTone(83, 0, 0, 0, 1, 255, 255);
    waveData.SetTone(-1, 0, 0, 0, 1, 255, 255);
    waveData.SetTone(5, 81, 0, 0, 1, 255, 255);
    for (const CTone& tone : presets.Tones())
        EXPECT_TRUE(tone.id.empty());
    // Kit indexes outside 0 to 8, tone numbers above 82 and notes outside 24 to 88 are ignored.
    waveData.SetPad(9, 36, 1, 0, 64, 0);
    waveData.SetPad(-1, 36, 1, 0, 64, 0);
    waveData.SetPad(0, 36, 83, 0, 64, 0);
    waveData.SetPad(0, 23, 1, 0, 64, 0);
    waveData.SetPad(0, 89, 1, 0, 64, 0);
    for (const CDrumKit& kit : presets.DrumKits())
        for (const CDrumPad& pad : kit.Pads())
            EXPECT_EQ(pad.note, -1);
    // The last valid kit, note and tone are accepted. A stored level of 255 gives 0.0.
    waveData.SetPad(8, 88, 82, 255, 0, 1);
    const CDrumPad* pad = presets.DrumKits()[8].FindPad(88);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->name, "presetVoice.08-65.82");
    EXPECT_DOUBLE_EQ(pad->level, 0.0);
    EXPECT_EQ(pad->owner, &presets.DrumKits()[8]);
}

} // namespace
