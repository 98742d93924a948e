// The per-callback cost of filling the audio device's block: a referential buffer made over a
// 512-frame 16-bit stereo block (its one allocation included), then filled from a sample iterator by
// the transformer. Baselines: the transformer alone on a buffer made once, and memcpy of the block.
#include "sample/buffer/ReferentialSampleBufferFactory.h"
#include "sample/buffer/SampleTransformer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 512;
constexpr int kChannels = 2;

// An endless 16-bit source, as the synthesizer's view is.
class CRampIterator : public SL::ITypedInputSampleIterator<SL::EBitDepth::INTEGER16> {
public:
    bool IsValid() const override { return true; }
    void Next() override { ++m_value; }
    std::int16_t Value() override { return m_value; }
    const SL::CSampleAttribute& Attribute() const override { return m_attribute; }
    std::int32_t TranslateIndex(std::int32_t index) const override { return index; }
    std::int32_t Seek(std::int32_t) override { return 0; }
    std::int32_t Position() const override { return 0; }

private:
    SL::CSampleAttribute m_attribute{SL::CBitDepth(SL::EBitDepth::INTEGER16), 44100.0, kChannels, 0};
    std::int16_t m_value = 0;
};

void BM_TransformerPerCallback(benchmark::State& state) {
    CRampIterator source;
    SL::CReferentialSampleBufferFactory factory;
    factory.SetAttribute(source.Attribute());
    const auto transformer = SL::CreateSampleTransformer(source.Attribute().BitDepth());
    std::vector<std::uint8_t> block(kFrames * kChannels * 2);
    for (auto _ : state) {
        const auto buffer = factory.CreateBufferForFrames(block.data(), kFrames);
        benchmark::DoNotOptimize(transformer->IteratorToBuffer(source, *buffer, SL::kTailZeroFill));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}
BENCHMARK(BM_TransformerPerCallback);

void BM_TransformerOnly(benchmark::State& state) {
    CRampIterator source;
    SL::CReferentialSampleBufferFactory factory;
    factory.SetAttribute(source.Attribute());
    const auto transformer = SL::CreateSampleTransformer(source.Attribute().BitDepth());
    std::vector<std::uint8_t> block(kFrames * kChannels * 2);
    const auto buffer = factory.CreateBufferForFrames(block.data(), kFrames);
    for (auto _ : state) {
        benchmark::DoNotOptimize(transformer->IteratorToBuffer(source, *buffer, SL::kTailZeroFill));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}
BENCHMARK(BM_TransformerOnly);

void BM_MemcpyBlock(benchmark::State& state) {
    std::vector<std::uint8_t> from(kFrames * kChannels * 2, 7), block(from.size());
    for (auto _ : state) {
        std::memcpy(block.data(), from.data(), block.size());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}
BENCHMARK(BM_MemcpyBlock);

} // namespace
