// Rendering on the audio thread allocates nothing: blocks of sounding voices, the master-gain
// ramp, and dispatching a preview whose lists are already filled, also with the preset kits, whose
// pad names are too long for a string's inline buffer. Allocations are counted through
// the sanitizer allocator's hooks under AddressSanitizer, else by a replacement operator new.
#include "AudioFixture.h"

#include "audio/Previewer.h"
#include "model/Presets.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

std::atomic<long> g_allocations{0};
thread_local bool t_counting = false;

void CountAllocation() {
    if (t_counting)
        ++g_allocations;
}

#if defined(__SANITIZE_ADDRESS__)
void MallocHook(const volatile void*, std::size_t) {
    CountAllocation();
}
void FreeHook(const volatile void*) {}
const bool g_hooked = __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook) != 0;
#else
const bool g_hooked = true;
#endif

class CAllocationCounter {
public:
    CAllocationCounter() : m_start(g_allocations.load()) { t_counting = true; }
    ~CAllocationCounter() { t_counting = false; }
    long Count() const { return g_allocations.load() - m_start; }

private:
    long m_start;
};

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
[[gnu::noinline]] void* operator new(std::size_t size) {
    CountAllocation();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

using namespace audiotest;

class AllocationTest : public ToneStoreTest {};

namespace {

struct CPlayed {
    long allocations = 0;
    double loudest = 0.0; // of the first channel
};

// Renders `warm` blocks of 16 stereo frames (the lists and names reach their sizes), then `counted`
// more, counting the allocations made meanwhile.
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
    return played;
}

} // namespace

TEST_F(AllocationTest, RenderingSoundingVoicesAllocatesNothing) {
    ASSERT_TRUE(g_hooked);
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
}

// Hits start voices and end them on the audio thread; a pad sounding again hands its name over to
// the new voice while the old one fades out under a name of its own.
TEST_F(AllocationTest, StartingAndEndingHitsAllocatesNothing) {
    ASSERT_TRUE(g_hooked);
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
    EXPECT_GT(played.loudest, 0.0);
}

// The preset kits' pads have names such as "presetVoice.00-65.07": longer than a string's inline
// buffer, so any copy of a pad on the audio thread would allocate.
TEST_F(AllocationTest, PlayingPresetKitsAllocatesNothing) {
    ASSERT_TRUE(g_hooked);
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
    for (const std::size_t kitIndex : {std::size_t{0}, presets.DrumKits().size() - 1}) {
        SCOPED_TRACE(kitIndex);
        CPreviewRig rig;
        auto& [synth, clock, preview, tones] = rig;
        preview.SetDrumKit(std::make_shared<const CDrumKit>(presets.DrumKits()[kitIndex]));
        CPatternPreviewer previewer(preview);
        previewer.SetPattern(std::make_shared<CPattern>(*busy));
        previewer.Start(1800);
        // The first measures, then about 14.5 s, several measures.
        const CPlayed played = PlayBlocks(synth, 6000, 40000);
        EXPECT_EQ(played.allocations, 0);
        EXPECT_GT(played.loudest, 0.0);
        previewer.Stop();
    }
}
