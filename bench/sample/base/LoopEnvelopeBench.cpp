// Per-sample cost of what a playing voice does on the audio thread: stepping its loop iterator and
// evaluating its envelope at the cursor. Each is compared with a hand-written baseline doing the
// same arithmetic inline over plain numbers.
#include "sample/base/EnvelopeCurve.h"
#include "sample/base/LoopFrameIterator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kLoopStart = 1000;
constexpr std::int32_t kLoopEnd = 1441;

void BM_LoopStepForward(benchmark::State& state) {
    const SL::CLoopMode mode(static_cast<int>(state.range(0)));
    SL::CLoopFrameIterator it(0, mode, kLoopStart, kLoopEnd, +1);
    for (auto _ : state) {
        it.StepForward();
        benchmark::DoNotOptimize(it.Frame());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoopStepForward)
    ->Arg(SL::CLoopMode::kOneShot)
    ->Arg(SL::CLoopMode::kForward)
    ->Arg(SL::CLoopMode::kAlternate);

// Baseline: a forward loop as two integers and a compare.
void BM_LoopBaselineForward(benchmark::State& state) {
    std::int32_t frame = 0;
    for (auto _ : state) {
        if (++frame > kLoopEnd)
            frame = kLoopStart + 1;
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoopBaselineForward);

SL::CEnvelope MakeEnvelope(SL::IEnvelope::CCurveType::EId type) {
    SL::CEnvelope envelope;
    const double levels[] = {0.0, 1.0, 0.7, 0.7, 0.3, 0.0};
    for (int i = 0; i < 6; ++i)
        envelope.insert({i * 4410.0, levels[i], false});
    envelope.SetCurveType(type);
    return envelope;
}

void BM_EnvelopeCursor(benchmark::State& state) {
    const SL::CEnvelope envelope = MakeEnvelope(static_cast<SL::IEnvelope::CCurveType::EId>(state.range(0)));
    SL::CEnvelopeCursor cursor(envelope);
    const double end = envelope.back().x;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cursor.Value());
        cursor.Increment();
        if (cursor.Position() > end)
            cursor.Seek(0.0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnvelopeCursor)
    ->Arg(SL::IEnvelope::CCurveType::kLinear)
    ->Arg(SL::IEnvelope::CCurveType::kLogarithmic)
    ->Arg(SL::IEnvelope::CCurveType::kSpline);

// Baseline: linear interpolation over a plain array, the segment kept inline.
void BM_EnvelopeBaselineLinear(benchmark::State& state) {
    const std::vector<double> xs{0, 4410, 8820, 13230, 17640, 22050};
    const std::vector<double> ys{0.0, 1.0, 0.7, 0.7, 0.3, 0.0};
    double position = 0.0;
    std::size_t segment = 0;
    for (auto _ : state) {
        const double value =
            segment + 1 < xs.size()
                ? ((position - xs[segment]) * ys[segment + 1] + (xs[segment + 1] - position) * ys[segment]) /
                      (xs[segment + 1] - xs[segment])
                : ys.back();
        benchmark::DoNotOptimize(value);
        position += 1.0;
        while (segment + 1 < xs.size() && position >= xs[segment + 1])
            ++segment;
        if (position > xs.back()) {
            position = 0.0;
            segment = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnvelopeBaselineLinear);

} // namespace
