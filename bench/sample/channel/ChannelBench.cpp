// What every imported channel costs: the peak-level pass over its samples, and reaching channels
// through the typed view (a checked cast per access). Each is compared with a hand-written
// baseline doing the same work on plain memory.
#include "sample/channel/ChannelUtility.h"
#include "sample/channel/TypedChannelCollection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using SL::EBitDepth;
constexpr std::int32_t kFrames = 1 << 20;

template <EBitDepth N> SL::CChannel<N> MakeChannel() {
    SL::CChannel<N> channel(SL::CWaveFormat::kWave);
    channel.SetRange({0, kFrames});
    std::uint32_t seed = 12345;
    for (auto& sample : channel.Elements()) {
        seed = seed * 1664525u + 1013904223u;
        if constexpr (std::is_integral_v<typename SL::CChannel<N>::Element>)
            sample = static_cast<typename SL::CChannel<N>::Element>(seed >> 17);
        else
            sample = static_cast<float>(seed) / 4294967296.0f - 0.5f;
    }
    return channel;
}

template <EBitDepth N> void BM_UpdatePeakLevel(benchmark::State& state) {
    auto channel = MakeChannel<N>();
    SL::CChannelUtility<N> utility(&channel);
    for (auto _ : state) {
        utility.UpdatePeakLevel();
        benchmark::DoNotOptimize(channel.PeakLevel());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_UpdatePeakLevel<EBitDepth::INTEGER16>);
BENCHMARK(BM_UpdatePeakLevel<EBitDepth::FLOAT32>);

// Baseline: the first largest magnitude of plain 16-bit samples, in integers.
void BM_PeakBaselineInteger16(benchmark::State& state) {
    auto channel = MakeChannel<EBitDepth::INTEGER16>();
    const std::int16_t* samples = channel.Data();
    for (auto _ : state) {
        int best = 0;
        for (std::int32_t i = 0; i < kFrames; ++i)
            best = std::max(best, std::abs(int{samples[i]}));
        benchmark::DoNotOptimize(best / 32767.0);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PeakBaselineInteger16);

constexpr int kChannels = 8;

// Reaching every channel of a view by index: each access checks the channel's class.
void BM_TypedChannelAccess(benchmark::State& state) {
    SL::CTypedChannelCollection<EBitDepth::FLOAT32> view(SL::CWaveFormat::kWave);
    view.SetChannelCount(kChannels);
    for (auto _ : state)
        for (std::uint32_t i = 0; i < kChannels; ++i)
            benchmark::DoNotOptimize(view[i]);
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_TypedChannelAccess);

// Baseline: the unchecked downcast of the stored pointers.
void BM_UncheckedChannelAccess(benchmark::State& state) {
    SL::CTypedChannelCollection<EBitDepth::FLOAT32> view(SL::CWaveFormat::kWave);
    view.SetChannelCount(kChannels);
    const auto& list = view.List();
    for (auto _ : state)
        for (std::uint32_t i = 0; i < kChannels; ++i)
            benchmark::DoNotOptimize(static_cast<SL::CChannel<EBitDepth::FLOAT32>*>(list[i].get()));
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_UncheckedChannelAccess);

} // namespace
