/*
 * Turns the generator into a 16-bit stream: each Value rounds one newly pulled sample to a short,
 * and the synthesizer's iterator rewinds every voice on a seek to frame 0.
 */
#include "audio/SynthSampleIterator.h"

#include "model/QmFile.h"

template <> std::int16_t ASynthSampleIterator<SL::EBitDepth::INTEGER16>::Value() {
    return RoundToShort(m_generator->NextSample());
}

template class ASynthSampleIterator<SL::EBitDepth::INTEGER16>;

CSynthesizeGenerator::CSampleIterator::CSampleIterator(CSynthesizeGenerator* synthesizer)
    : ASynthSampleIterator<SL::EBitDepth::INTEGER16>(synthesizer), m_synthesizer(synthesizer) {}

std::int32_t CSynthesizeGenerator::CSampleIterator::Seek(std::int32_t frame) {
    if (frame == 0) {
        CSynthesizeGenerator::CModifier modifier(*m_synthesizer);
        modifier.RewindAllVoices();
    }
    return 0;
}
