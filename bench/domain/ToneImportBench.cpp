// Tone import's mix-down of a decoded wave to one channel, at the largest tone a kit can hold
// (589,824 stereo frames), against a plain loop giving the same bits; both make a new vector.
#include "domain/ToneImport.h"

#include "bench/SteadyAllocator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr std::size_t kFrames = 589824;

std::vector<std::vector<double>> MakeChannels() {
    std::vector<std::vector<double>> channels(2, std::vector<double>(kFrames));
    for (std::size_t i = 0; i < kFrames; ++i) {
        channels[0][i] = std::sin(static_cast<double>(i) * 0.01);
        channels[1][i] = std::cos(static_cast<double>(i) * 0.013);
    }
    return channels;
}

void BM_MixToMono(benchmark::State& state) {
    const auto channels = MakeChannels();
    for (auto _ : state) {
        auto samples = MixToMono(channels);
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFrames));
}
BENCHMARK(BM_MixToMono)->Unit(benchmark::kMicrosecond);

void BM_PlainMixBaseline(benchmark::State& state) {
    const auto channels = MakeChannels();
    for (auto _ : state) {
        std::vector<double> samples(kFrames);
        for (std::size_t i = 0; i < kFrames; ++i)
            samples[i] = channels[0][i] / 2.0 + channels[1][i] / 2.0;
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFrames));
}
BENCHMARK(BM_PlainMixBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
