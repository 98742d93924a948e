// Tone import's mix-down of a decoded wave to one channel, at the largest tone a kit can hold
// (589,824 stereo frames), against a plain copy of the same channels as the baseline.
#include "domain/ToneImport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr std::size_t kFrames = 589824;

CToneWave MakeWave() {
    CToneWave wave;
    wave.storedFormat = kStoredFormatInteger16;
    wave.sampleRate = 44100.0;
    wave.channels.assign(2, std::vector<double>(kFrames));
    for (std::size_t i = 0; i < kFrames; ++i) {
        wave.channels[0][i] = std::sin(static_cast<double>(i) * 0.01);
        wave.channels[1][i] = std::cos(static_cast<double>(i) * 0.013);
    }
    return wave;
}

// A small file stands for the wave on disk; the reader hands out the prepared channels.
std::string InstallReader(const CToneWave& wave) {
    const std::string path = (std::filesystem::temp_directory_path() / "qm_bench_tone.wav").string();
    std::ofstream(path) << "RIFF";
    SetToneWaveReader([&wave](const std::string&, CToneWave& out) {
        out = wave;
        return true;
    });
    return path;
}

void BM_LoadToneSamples(benchmark::State& state) {
    const CToneWave wave = MakeWave();
    const std::string path = InstallReader(wave);
    for (auto _ : state) {
        auto samples = LoadToneSamples(path);
        benchmark::DoNotOptimize(samples);
    }
    SetToneWaveReader(nullptr);
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFrames));
}
BENCHMARK(BM_LoadToneSamples)->Unit(benchmark::kMicrosecond);

void BM_CopyChannelsBaseline(benchmark::State& state) {
    const CToneWave wave = MakeWave();
    for (auto _ : state) {
        CToneWave copy = wave;
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFrames));
}
BENCHMARK(BM_CopyChannelsBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
