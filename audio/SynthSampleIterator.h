#pragma once
// The player's sample sources: a block generator presented as an endless 16-bit stream (each
// Value pulls one new sample, Next does nothing), the same over the drum synthesizer with a rewind
// of every voice at frame 0, and a decorator that plays a one-channel source on two channels.
#include "audio/SynthesizeGenerator.h"
#include "audio/SynthWaveGenerator.h"
#include "sample/buffer/SampleIterator.h"

#include <cstdint>
#include <memory>

template <SL::EBitDepth N> class ASynthSampleIterator : public SL::ITypedInputSampleIterator<N> {
public:
    using T = typename SL::ITypedInputSampleIterator<N>::T;

    // The generator must outlive the iterator.
    explicit ASynthSampleIterator(ASynthWaveGenerator* generator) : m_generator(generator) {}

    bool IsValid() const override { return true; }
    void Next() override {}
    const SL::CSampleAttribute& Attribute() const override { return m_generator->Attribute(); }
    std::int32_t TranslateIndex(std::int32_t index) const override { return index; }
    T Value() override;
    std::int32_t Seek(std::int32_t) override { return 0; }
    std::int32_t Position() const override { return 0; }
    std::int32_t Offset(std::int32_t) const override { return 0; }

protected:
    ASynthWaveGenerator* m_generator;
};

template <> std::int16_t ASynthSampleIterator<SL::EBitDepth::INTEGER16>::Value();
extern template class ASynthSampleIterator<SL::EBitDepth::INTEGER16>;

// The synthesizer's 16-bit stream; Seek to frame 0 rewinds every playing voice.
class CSynthesizeGenerator::CSampleIterator : public ASynthSampleIterator<SL::EBitDepth::INTEGER16> {
public:
    explicit CSampleIterator(CSynthesizeGenerator* synthesizer);
    std::int32_t Seek(std::int32_t frame) override;

private:
    CSynthesizeGenerator* m_synthesizer;
};

namespace SL {

// Every sample of a one-channel source twice: left and right carry the same value.
template <EBitDepth N> class CSampleIteratorStereoDecorator : public ITypedInputSampleIterator<N> {
public:
    using T = typename ITypedInputSampleIterator<N>::T;

    explicit CSampleIteratorStereoDecorator(std::shared_ptr<ITypedInputSampleIterator<N>> source)
        : m_source(std::move(source)), m_attribute(m_source->Attribute()) {
        m_attribute.SetChannelCount(2);
    }

    bool IsValid() const override { return m_source->IsValid(); }
    void Next() override {
        if (m_phase > 0)
            m_source->Next();
        m_phase = (m_phase + 1) % 2;
    }
    const CSampleAttribute& Attribute() const override { return m_attribute; }
    std::int32_t TranslateIndex(std::int32_t index) const override { return m_source->TranslateIndex(index / 2); }
    T Value() override { return m_source->Value(); }
    std::int32_t Seek(std::int32_t frame) override { return m_source->Seek(frame); }
    std::int32_t Position() const override { return m_source->Position(); }
    std::int32_t Offset(std::int32_t frames) const override { return m_source->Offset(frames); }

private:
    std::shared_ptr<ITypedInputSampleIterator<N>> m_source;
    CSampleAttribute m_attribute;
    int m_phase = 0;
};

} // namespace SL
