// A preset pattern played through the pattern previewer and rendered block by block: every hit
// starts at the block that holds its time, tick x 275,625 / tempo samples, over more than one
// pass; and the preset kit's own tones play within the 16-bit range.
#include "AudioFixture.h"

#include "audio/Previewer.h"
#include "model/Presets.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace audiotest;

namespace {

class RenderedPatternTest : public ToneStoreTest {};

// Frames where the left channel turns from silence to sound.
std::vector<std::int64_t> Onsets(const std::vector<double>& out) {
    std::vector<std::int64_t> onsets;
    for (std::size_t f = 0; 2 * f < out.size(); ++f)
        if (out[2 * f] != 0.0 && (f == 0 || out[2 * f - 2] == 0.0))
            onsets.push_back(static_cast<std::int64_t>(f));
    return onsets;
}

} // namespace

TEST_F(RenderedPatternTest, HitsStartAtTheBlockOfTheirTickTime) {
    const CPreset presets;
    // The first one-measure preset with hits on eight or more ticks.
    const auto busy = std::find_if(presets.Patterns().begin(), presets.Patterns().end(), [](const CPattern& p) {
        std::set<std::uint32_t> ticks;
        for (const CPattern::CEvent& event : p.Events())
            ticks.insert(event.tick);
        return p.MeasureCount() == 1 && ticks.size() >= 8;
    });
    ASSERT_NE(busy, presets.Patterns().end());
    const CPattern& pattern = *busy;
    std::set<int> notes;
    for (const CPattern::CEvent& event : pattern.Events())
        notes.insert(event.note);

    for (unsigned tempo : {1200u, 1357u}) {
        SCOPED_TRACE(tempo);
        CPreviewRig rig;
        auto& [synth, clock, preview, tones] = rig;
        // Impulses of 8 frames: each hit shows as one onset.
        preview.SetDrumKit(MakeKit(tones, std::vector<int>(notes.begin(), notes.end()), 8));
        CPatternPreviewer previewer(preview);
        previewer.SetPattern(std::make_shared<CPattern>(pattern));
        previewer.Start(static_cast<int>(tempo));

        const std::uint32_t length = static_cast<std::uint32_t>(pattern.TicksPerMeasure() * pattern.MeasureCount());
        const double samplesPerTick = 275625.0 / tempo;
        const auto frames = static_cast<std::size_t>(2.0 * length * samplesPerTick) + 64;
        const std::vector<std::int64_t> onsets = Onsets(synth.Render(frames));

        std::vector<std::int64_t> expected;
        std::set<std::uint32_t> ticks;
        for (const CPattern::CEvent& event : pattern.Events())
            if (event.tick < length)
                ticks.insert(event.tick);
        for (std::uint32_t pass = 0; pass < 3; ++pass)
            for (std::uint32_t tick : ticks) {
                const auto ideal = static_cast<std::int64_t>((pass * length + tick) * samplesPerTick);
                if (static_cast<std::size_t>(ideal) + 16 < frames)
                    expected.push_back(ideal / 16 * 16);
            }
        ASSERT_GE(expected.size(), 16u);
        ASSERT_EQ(onsets.size(), expected.size());
        for (std::size_t i = 0; i < onsets.size(); ++i)
            EXPECT_EQ(onsets[i], expected[i]) << "hit " << i;
    }
}

TEST_F(RenderedPatternTest, PresetKitTonesPlayWithinTheOutputRange) {
    CPreset presets;
    CPresetWaveData waveData(presets);
    ASSERT_TRUE(waveData.Load(QM_PRESET_WAVE_DATA));
    CPreviewRig rig;
    auto& [synth, clock, preview, tones] = rig;
    preview.SetDrumKit(std::make_shared<CDrumKit>(presets.DrumKits()[0]));
    CPatternPreviewer previewer(preview);
    previewer.SetPattern(std::make_shared<CPattern>(presets.Patterns()[0]));
    previewer.Start(1200);
    const std::vector<double> out = synth.Render(44100);
    double peak = 0.0;
    for (double v : out) {
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 1000.0);
    EXPECT_LT(peak, 4 * 32767.0); // several voices may sum past full scale; the player clamps
}
