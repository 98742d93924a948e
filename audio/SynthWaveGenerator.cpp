/*
 * Hands out an interleaved block one sample at a time. The read index wraps to 0 at the block's
 * end, and the next read at index 0 renders a fresh block before anything is returned. Every
 * sample handed out, single or in a run, advances the sample counter.
 */
#include "audio/SynthWaveGenerator.h"

#include <algorithm>

ASynthWaveGenerator::ASynthWaveGenerator(const SL::CSampleAttribute& attribute, int framesPerBlock)
    : m_attribute(attribute), m_framesPerBlock(std::max(framesPerBlock, 0)),
      m_channelCount(std::max(attribute.ChannelCount(), 0)),
      m_block(static_cast<std::size_t>(m_framesPerBlock) * static_cast<std::size_t>(m_channelCount)) {}

void ASynthWaveGenerator::OnBlockStart(std::int64_t, int, int) {}

void ASynthWaveGenerator::RenderBlock() {
    const std::int64_t counter = SampleCounter();
    // The counter counts samples, so on more than one channel it is divided to get the block's
    // first frame. For example, 2048 samples on two channels start the block at frame 1024.
    const std::int64_t startFrame = m_channelCount == 1 ? counter : counter / m_channelCount;
    PrepareBlock();
    OnBlockStart(startFrame, m_framesPerBlock, m_channelCount);
    std::lock_guard<std::mutex> lock(m_blockMutex);
    Generate(m_blockMutex, m_block.data(), m_framesPerBlock, m_channelCount);
}

double ASynthWaveGenerator::NextSample() {
    // A block of zero size (no frames or no channels) gives silence without ever calling Generate.
    if (m_block.empty())
        return 0.0;
    if (m_readIndex == 0)
        RenderBlock();
    const double value = m_block[m_readIndex];
    if (++m_readIndex == m_block.size())
        m_readIndex = 0;
    m_sampleCounter.fetch_add(1, std::memory_order_relaxed);
    return value;
}

void ASynthWaveGenerator::NextSamples(double* out, std::size_t count) {
    if (m_block.empty()) {
        std::fill(out, out + count, 0.0);
        return;
    }
    while (count > 0) {
        if (m_readIndex == 0)
            RenderBlock();
        const std::size_t run = std::min(count, m_block.size() - m_readIndex);
        std::copy_n(m_block.data() + m_readIndex, run, out);
        out += run;
        count -= run;
        m_readIndex += run;
        if (m_readIndex == m_block.size())
            m_readIndex = 0;
        m_sampleCounter.fetch_add(static_cast<std::int64_t>(run), std::memory_order_relaxed);
    }
}
