/*
 * Sets up and positions the tone iterator. With a loop stepper, the stepper chooses the frame and
 * the element index is that frame times the channel count. Without one, the index is set directly.
 */
#include "audio/WaveInputSampleIterator.h"

#include <limits>

CWaveInputSampleIterator::CWaveInputSampleIterator(std::shared_ptr<const CTone> tone, const SL::ILoop* loop) {
    Reset(std::move(tone), loop);
}

void CWaveInputSampleIterator::Reset(std::shared_ptr<const CTone> tone, const SL::ILoop* loop) {
    m_tone = std::move(tone);
    m_data = m_tone ? m_tone->Data() : nullptr;
    m_count = m_tone ? m_tone->SampleCount() : 0;
    m_channels = m_tone ? m_tone->Attribute().ChannelCount() : 1;
    m_index = 0;
    m_stepper.reset();
    // A null tone or a one-shot loop leaves no stepper, so Next walks the elements in order.
    if (m_tone && loop && loop->LoopMode().Id() != SL::CLoopMode::kOneShot)
        m_stepper.emplace(loop->WholePlayStart(), loop->LoopMode(), loop->WholeLoopStart(), loop->WholeLoopEnd(), 1);
}

void CWaveInputSampleIterator::Seek(int frame) {
    if (m_stepper) {
        m_stepper->Seek(frame);
        m_index = std::int64_t{m_stepper->Frame()} * m_channels;
    } else {
        m_index = std::int64_t{frame} * m_channels;
    }
}

int CWaveInputSampleIterator::Position() const {
    if (m_stepper)
        return m_stepper->Position();
    // Guards the division below against a tone that reports no channels.
    if (m_channels <= 0)
        return 0;
    const std::int64_t frame = m_index / m_channels;
    return static_cast<int>(std::min<std::int64_t>(frame, std::numeric_limits<int>::max()));
}
