// The synthesizer's real-time factor: seconds of 44,100 Hz stereo rendered per second of CPU with
// 8 sounding voices (the preview's limit) and with 1, beside a plain copy of the same samples as
// baseline; and one 512-frame callback's work (the synthesizer pulled through the 16-bit source
// into a device buffer), whose worst time is reported against the 11.6 ms the buffer lasts.
#include "audio/AudioDeviceBase.h"
#include "audio/SynthSampleIterator.h"
#include "audio/SynthesizeGenerator.h"
#include "model/DecodedToneStore.h"
#include "sample/buffer/ReferentialSampleBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr std::size_t kSecond = 44100;

void EnterTone() {
    if (CBufferedWaveSamples::Instance().Find("presetWave.bench"))
        return;
    auto samples = std::make_shared<std::vector<double>>(20000);
    for (std::size_t i = 0; i < samples->size(); ++i)
        (*samples)[i] = std::sin(0.05 * static_cast<double>(i)) * 0.5;
    CBufferedWaveSamples::Instance().AddWave("presetWave.bench", std::move(samples));
}

std::unique_ptr<CSynthesizeGenerator> MakeSynth(int voices) {
    EnterTone();
    auto synth = std::make_unique<CSynthesizeGenerator>(16, SL::CSampleAttribute(SL::EBitDepth::INTEGER16, 44100.0, 2, 0));
    CSynthesizeGenerator::CModifier modifier(*synth);
    for (int v = 0; v < voices; ++v) {
        // Piece by piece: GCC 12 reports "v" + a temporary as an overlapping copy (-Wrestrict).
        std::string name = "v";
        name += std::to_string(v);
        CSynthesizeGenerator::CVoiceRequest request;
        request.name = name;
        request.toneName = "presetWave.bench";
        request.loopMode = v % 2 == 0 ? 1 : 3; // looped: every voice sounds all the time
        request.attackTime = 100 + 10 * v;     // a shaped envelope
        request.decayTime = 2000;
        request.decayLevel = 0.7;
        request.pan = static_cast<std::uint8_t>(v * 16);
        request.level = 0.8;
        modifier.StartVoice(request, 1);
    }
    return synth;
}

void BM_Render(benchmark::State& state) {
    auto synth = MakeSynth(static_cast<int>(state.range(0)));
    std::vector<double> out(2 * kSecond);
    for (auto _ : state) {
        synth->NextSamples(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    // One second of output per iteration: the rate is seconds rendered per second.
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Render)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CopyBaseline(benchmark::State& state) {
    std::vector<double> in(2 * kSecond, 0.25), out(2 * kSecond);
    for (auto _ : state) {
        std::copy(in.begin(), in.end(), out.begin());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond);

class CBenchTransaction : public SL::CAudioDeviceBase::ATransaction {
public:
    explicit CBenchTransaction(std::shared_ptr<SL::IInputSampleIterator> source) : ATransaction(std::move(source)) {
        m_transformer = SL::CreateSampleTransformer(SL::CBitDepth(SL::EBitDepth::INTEGER16));
    }
    bool IsOpen() const override { return true; }
    bool Start() override { return true; }
    bool Stop() override { return true; }
    bool Abort() override { return true; }
    bool IsActive() const override { return true; }
    bool IsStopped() const override { return false; }
    bool IsFinished() const override { return false; }
};

void BM_Callback512(benchmark::State& state) {
    auto synth = MakeSynth(8);
    CBenchTransaction transaction(std::make_shared<CSynthesizeGenerator::CSampleIterator>(synth.get()));
    std::vector<std::uint8_t> memory(512 * 2 * 2);
    double worst = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SL::CReferentialSampleBuffer<SL::EBitDepth::INTEGER16> view(memory.data(), memory.data() + memory.size(), 2, 1);
        transaction.WriteOutput(view);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
        benchmark::DoNotOptimize(memory.data());
    }
    state.counters["worst_ms"] = worst;
    state.counters["budget_ms"] = 512.0 / 44100.0 * 1000.0;
}
BENCHMARK(BM_Callback512)->Unit(benchmark::kMicrosecond);

} // namespace
