// Rendering on the audio thread neither allocates nor frees: blocks of sounding voices, the
// master-gain ramp, and dispatching a preview whose lists are already filled, also with the preset
// kits, whose pad names are too long for a string's inline buffer, with chords of more hits than
// the voice pool holds, while another thread edits what plays, and when a voice outlives the wave
// it plays in the tone store. Counted through the sanitizer allocator's hooks under
// AddressSanitizer, else by a replacement operator new and delete.
#include "AudioFixture.h"

#include "audio/Previewer.h"
#include "model/Presets.h"
#include "support/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

QM_COUNTING_OPERATOR_NEW()

using namespace audiotest;
using qmtest::CAllocationCounter;

class AllocationTest : public ToneStoreTest {};

namespace {

struct CPlayed {
    long allocations = 0;
    long frees = 0;
    double loudest = 0.0; // of the first channel
};

// Renders `warm` blocks of 16 stereo frames (the lists and names reach their sizes), then `counted`
// more, counting the allocations and frees made meanwhile.
CPlayed PlayBlocks(CTestGenerator& synth, int warm, int counted) {
    std::vector<double> out(2 * 16);
    for (int i = 0; i < warm; ++i)
        synth.NextSamples(out.data(), out.size());
    CPlayed played;
    CAllocationCounter counter;
    for (int i = 0; i < counted; ++i) {
        synth.NextSamples(out.data(), out.size());
        played.loudest = std::max(played.loudest, std::abs(out[0]));
    }
    played.allocations = counter.Count();
    played.frees = counter.Frees();
    return played;
}

} // namespace

TEST_F(AllocationTest, RenderingSoundingVoicesAllocatesNothing) {
    ASSERT_TRUE(qmtest::g_allocationsHooked);
    AddTone("presetWave.loop", Ramp(300));
    CTestGenerator synth;
    const std::string names[] = {"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7"};
    {
        CSynthesizeGenerator::CModifier modifier(synth);
        for (int v = 0; v < 8; ++v) {
            CSynthesizeGenerator::CVoiceRequest request = Request(names[v], "presetWave.loop");
            request.loopMode = static_cast<std::uint32_t>(v % 2 == 0 ? 1 : 3);
            request.attackTime = 50 * v;
            request.pan = static_cast<std::uint8_t>(16 * v);
            modifier.StartVoice(request, 1);
        }
        modifier.SetMasterGain(0.5);
    }
    std::vector<double> out(4096);
    CAllocationCounter counter;
    for (int i = 0; i < 20; ++i)
        synth.NextSamples(out.data(), out.size());
    for (int i = 0; i < 512; ++i)
        out[static_cast<std::size_t>(i)] = synth.NextSample();
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(counter.Frees(), 0);
}

TEST_F(AllocationTest, DispatchingAFilledListAllocatesNothing) {
    CPreviewRig rig;
    auto& [synth, clock, preview, tones] = rig;
    preview.SetDrumKit(MakeKit(tones, {36}, 8));
    CPatternPreviewer previewer(preview);
    previewer.SetPattern(std::make_shared<CPattern>()); // fillers only: the next cycles schedule no note
    previewer.Start(1200);
    std::vector<double> out(2 * 16);
    synth.NextSamples(out.data(), out.size()); // first block
    CAllocationCounter counter;
    for (int i = 0; i < 2000; ++i) // about 3 chunks: cycles scheduled and lists swapped
        synth.NextSamples(out.data(), out.size());
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(counter.Frees(), 0);
}

// Hits start voices and end them on the audio thread; a pad sounding again hands its name over to
// the new voice while the old one fades out under a name of its own.
TEST_F(AllocationTest, StartingAndEndingHitsAllocatesNothing) {
    ASSERT_TRUE(qmtest::g_allocationsHooked);
    CPreviewRig rig;
    auto& [synth, clock, preview, tones] = rig;
    std::shared_ptr<CDrumKit> kit = MakeKit(tones, {36, 38}, 6000, 0.25);
    preview.SetDrumKit(kit);
    auto pattern = std::make_shared<CPattern>();
    pattern->SetMeasureCount(1);
    for (std::uint32_t i = 0; i < 16; ++i) {
        CPattern::CEvent event;
        event.tick = i * static_cast<std::uint32_t>(pattern->TicksPerMeasure()) / 16;
        event.note = i % 4 == 0 ? 38 : 36;
        event.velocity = 127;
        pattern->Events().push_back(event);
    }
    CPatternPreviewer previewer(preview);
    previewer.SetPattern(pattern);
    previewer.Start(2500);
    // The first cycles, then about seven measures, over a hundred hits.
    const CPlayed played = PlayBlocks(synth, 4000, 20000);
    EXPECT_EQ(played.allocations, 0);
    EXPECT_EQ(played.frees, 0);
    EXPECT_GT(played.loudest, 0.0);
}

// The preset kits' pads have names such as "presetVoice.00-65.07": longer than a string's inline
// buffer, so any copy of a pad on the audio thread would allocate. A dense chord, every pad of a
// kit that has a tone four times at one tick, starts in one block far more voices than the pool
// holds, though the preview's voice limit lets only a few of them sound.
TEST_F(AllocationTest, PlayingPresetKitsAllocatesNothing) {
    ASSERT_TRUE(qmtest::g_allocationsHooked);
    CPreset presets;
    CPresetWaveData waveData(presets);
    ASSERT_TRUE(waveData.Load(QM_PRESET_WAVE_DATA));
    ASSERT_GT(presets.DrumKits()[0].Pad(42)->name.size(), 15u);
    // The first one-measure preset with hits on eight or more ticks.
    const auto busy = std::find_if(presets.Patterns().begin(), presets.Patterns().end(), [](const CPattern& p) {
        std::vector<std::uint32_t> ticks;
        for (const CPattern::CEvent& event : p.Events())
            if (std::find(ticks.begin(), ticks.end(), event.tick) == ticks.end())
                ticks.push_back(event.tick);
        return p.MeasureCount() == 1 && ticks.size() >= 8;
    });
    ASSERT_NE(busy, presets.Patterns().end());
    CPattern chord;
    chord.SetMeasureCount(1);
    for (int round = 0; round < 4; ++round)
        for (const CDrumPad& pad : presets.DrumKits()[0].Pads())
            if (const CTone* tone = pad.Tone(); tone && !tone->waveName.empty())
                chord.Events().push_back({0, 5, static_cast<std::uint8_t>(pad.note), 127});
    ASSERT_GT(chord.Events().size(), static_cast<std::size_t>(CSynthesizeGenerator::kPooledVoices));

    struct CRow {
        const char* what;
        const CPattern& pattern;
        std::size_t kit;
    };
    const CRow rows[] = {
        {"a busy pattern on the first kit", *busy, 0},
        {"a busy pattern on the last kit", *busy, presets.DrumKits().size() - 1},
        {"a dense chord", chord, 0},
    };
    for (const CRow& row : rows) {
        SCOPED_TRACE(row.what);
        CPreviewRig rig;
        auto& [synth, clock, preview, tones] = rig;
        preview.SetDrumKit(std::make_shared<const CDrumKit>(presets.DrumKits()[row.kit]));
        CPatternPreviewer previewer(preview);
        previewer.SetPattern(std::make_shared<CPattern>(row.pattern));
        previewer.Start(1800);
        // The first measures, then about 14.5 s, several measures.
        const CPlayed played = PlayBlocks(synth, 6000, 40000);
        EXPECT_EQ(played.allocations, 0);
        EXPECT_EQ(played.frees, 0);
        EXPECT_GT(played.loudest, 0.0);
        previewer.Stop();
    }
}

// A busy preview plays on a rendering thread while this thread edits what it plays, as a user
// does: each edit leaves the rendering thread holding the only other reference to what it
// replaced. Nothing is allocated or freed there.
TEST_F(AllocationTest, EditsWhileAPreviewPlaysFreeNothingOnTheRenderingThread) {
    ASSERT_TRUE(qmtest::g_allocationsHooked);
    // 1,536 events on one measure; hits on pad 36 every 12 ticks, the others play no pad.
    CPattern busy;
    busy.SetMeasureCount(1);
    for (std::uint32_t i = 0; i < 1536; ++i)
        busy.Events().push_back({i / 4, 5, static_cast<std::uint8_t>(i % 48 == 0 ? 36 : 50), 100});
    auto collection = [&] { return std::make_shared<const CPatterns>(4, busy); };
    auto arrangement = [] {
        auto arrange = std::make_shared<CArrange>();
        arrange->Steps().assign(8, CArrange::CStep{0, 4000, 0, 1, 1}); // 1 measure each, fast
        return arrange;
    };

    struct CEditCase {
        const char* what;
        bool arrange; // the arrangement previewer plays, else the pattern previewer
        std::function<void(CPatternPreviewer&, CArrangePreviewer&, int)> edit;
    };
    const CEditCase cases[] = {
        {"pattern edits", false,
         [&](CPatternPreviewer& patterns, CArrangePreviewer&, int i) {
             auto edited = std::make_shared<CPattern>(busy);
             edited->Events()[static_cast<std::size_t>(i % 1536)].velocity = 64;
             patterns.SetPattern(std::move(edited));
         }},
        {"new arrangement and collections", true,
         [&](CPatternPreviewer&, CArrangePreviewer& arrangements, int) {
             arrangements.SetArrangement(arrangement());
             arrangements.SetPatternCollections(collection(), collection());
         }},
        {"a tone loaded over a ringing wave", false,
         [&](CPatternPreviewer&, CArrangePreviewer&, int) { AddTone("presetWave.36", Constant(3000, 0.25)); }},
    };
    for (const CEditCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPreviewRig rig;
        auto& [synth, clock, preview, tones] = rig;
        preview.SetDrumKit(MakeKit(tones, {36}, 3000, 0.25));
        CPatternPreviewer patterns(preview);
        CArrangePreviewer arrangements(preview);
        patterns.SetPattern(std::make_shared<const CPattern>(busy));
        arrangements.SetArrangement(arrangement());
        arrangements.SetPatternCollections(collection(), collection());
        if (c.arrange)
            arrangements.Start(4000);
        else
            patterns.Start(4000);

        std::atomic<bool> counting{false};
        std::atomic<bool> done{false};
        CPlayed played;
        std::thread audio([&] {
            std::vector<double> out(2 * 16);
            for (int i = 0; i < 4000; ++i) // the voices and lists reach their sizes
                synth.NextSamples(out.data(), out.size());
            CAllocationCounter counter;
            counting = true;
            while (!done.load()) {
                synth.NextSamples(out.data(), out.size());
                played.loudest = std::max(played.loudest, std::abs(out[0]));
            }
            played.allocations = counter.Count();
            played.frees = counter.Frees();
        });
        while (!counting.load())
            std::this_thread::yield();
        for (int i = 0; i < 500; ++i) {
            c.edit(patterns, arrangements, i);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        done = true;
        audio.join();
        patterns.Stop();
        arrangements.Stop();
        EXPECT_EQ(played.allocations, 0);
        EXPECT_EQ(played.frees, 0);
        EXPECT_GT(played.loudest, 0.0);
    }
}

// A wave replaced twice while a voice plays it, with a start between that brings the rendering
// thread's lookup up to date, so that only the voice and the store's retired records still hold
// the first wave. The voice ends on the rendering thread, which must not free the wave: the store
// does, on a writer's thread. The two threads take turns, so the order is always this one.
TEST_F(AllocationTest, AWaveReplacedUnderAPlayingVoiceIsNotFreedOnTheRenderingThread) {
    ASSERT_TRUE(qmtest::g_allocationsHooked);
    AddTone("presetWave.36", Constant(256, 0.25));
    CTestGenerator synth;
    std::atomic<int> turn{0};
    auto awaitTurn = [&](int t) {
        while (turn.load() != t)
            std::this_thread::yield();
    };
    CPlayed played;
    std::thread audio([&] {
        std::vector<double> out(2 * 16);
        auto render = [&](int blocks) {
            for (int i = 0; i < blocks; ++i) {
                synth.NextSamples(out.data(), out.size());
                played.loudest = std::max(played.loudest, std::abs(out[0]));
            }
        };
        render(1); // the voices belong to this thread
        CAllocationCounter counter;
        CSynthesizeGenerator::CModifier(synth).StartVoice(Request("first", "presetWave.36"), 1);
        render(1);
        turn = 1; // the wave is replaced
        awaitTurn(2);
        CSynthesizeGenerator::CModifier(synth).StartVoice(Request("second", "presetWave.36"), 1);
        render(1);
        turn = 3; // and replaced again
        awaitTurn(4);
        render(32); // both voices end
        played.allocations = counter.Count();
        played.frees = counter.Frees();
    });
    awaitTurn(1);
    AddTone("presetWave.36", Constant(256, 0.5));
    turn = 2;
    awaitTurn(3);
    AddTone("presetWave.36", Constant(256, 0.75));
    turn = 4;
    audio.join();
    std::vector<CSynthesizeGenerator::CVoiceInfo> voices;
    CSynthesizeGenerator::CModifier(synth).ListVoices(voices);
    EXPECT_TRUE(voices.empty());
    EXPECT_EQ(played.allocations, 0);
    EXPECT_EQ(played.frees, 0);
    EXPECT_GT(played.loudest, 0.0);
}
