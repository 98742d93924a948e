#pragma once
// The block generator under the synthesizer: it hands out interleaved double samples one at a time
// and renders a new block through Generate whenever the last one is used up, calling OnBlockStart
// first (after PrepareBlock). One thread pulls samples; the sample counter may be read and set from
// any thread.
#include "sample/base/SampleAttribute.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class ASynthWaveGenerator {
public:
    ASynthWaveGenerator(const SL::CSampleAttribute& attribute, int framesPerBlock);
    virtual ~ASynthWaveGenerator() = default;
    ASynthWaveGenerator(const ASynthWaveGenerator&) = delete;
    ASynthWaveGenerator& operator=(const ASynthWaveGenerator&) = delete;

    // The next interleaved sample; 0.0 for a generator without a block buffer.
    virtual double NextSample();
    // Fills count samples at once (the same samples NextSample would give, one by one).
    void NextSamples(double* out, std::size_t count);

    const SL::CSampleAttribute& Attribute() const { return m_attribute; }
    int FramesPerBlock() const { return m_framesPerBlock; }
    int ChannelCount() const { return m_channelCount; }

    // Samples (not frames) handed out since the counter was last set.
    std::int64_t SampleCounter() const { return m_sampleCounter.load(std::memory_order_relaxed); }
    void SetSampleCounter(std::int64_t count) { m_sampleCounter.store(count, std::memory_order_relaxed); }

protected:
    // Fills frames x channels interleaved samples; blockMutex is held by the caller.
    virtual void Generate(std::mutex& blockMutex, double* buffer, int frames, int channels) = 0;
    // Called first before each block, outside the block mutex, on the rendering thread.
    virtual void PrepareBlock() {}
    // Called before each block, outside the block mutex, with the block's first frame.
    virtual void OnBlockStart(std::int64_t startFrame, int frames, int channels);

private:
    void RenderBlock();

    std::mutex m_blockMutex;
    SL::CSampleAttribute m_attribute;
    int m_framesPerBlock;
    int m_channelCount;
    std::vector<double> m_block;
    std::size_t m_readIndex = 0;
    std::atomic<std::int64_t> m_sampleCounter{0};
};
