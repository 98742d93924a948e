#pragma once
// Makes sample buffers for one fixed stream description: the audio device keeps one factory, sets
// its attribute from the playing source, and lays a referential buffer over each callback's block.
#include "sample/base/SampleAttribute.h"
#include "sample/buffer/SampleBuffer.h"

#include <cstdint>
#include <memory>

namespace SL {

class ASampleBufferFactory {
public:
    virtual ~ASampleBufferFactory() = default;
    virtual std::shared_ptr<ISampleBuffer> Create() = 0;

    const CSampleAttribute& Attribute() const { return m_attribute; }
    void SetAttribute(const CSampleAttribute& attribute) { m_attribute = attribute; }

    // The two frame counts, the latency and its set flag that the audio device's suggested latency
    // is computed from; nothing here uses them.
    std::int32_t BufferFrameCount() const { return m_bufferFrameCount; }
    void SetBufferFrameCount(std::int32_t frames) { m_bufferFrameCount = frames; }
    std::int32_t MaximumFrameCount() const { return m_maximumFrameCount; }
    void SetMaximumFrameCount(std::int32_t frames) { m_maximumFrameCount = frames; }
    double Latency() const { return m_latency; }
    bool IsLatencySet() const { return m_latencySet; }
    // Stores the seconds and sets the flag.
    void SetLatency(double seconds) {
        m_latency = seconds;
        m_latencySet = true;
    }

private:
    CSampleAttribute m_attribute;
    std::int32_t m_bufferFrameCount = 128;
    std::int32_t m_maximumFrameCount = 0;
    double m_latency = 0.0;
    bool m_latencySet = false;
};

class CReferentialSampleBufferFactory : public ASampleBufferFactory {
public:
    // Null: buffers are made over given memory with the two operations below.
    std::shared_ptr<ISampleBuffer> Create() override { return nullptr; }

    // A CReferentialSampleBuffer<N> over [begin, end) for the attribute's format, channel count and
    // byte order; null for a format that has no buffers.
    std::shared_ptr<ISampleBuffer> CreateBuffer(std::uint8_t* begin, std::uint8_t* end) const;
    // CreateBuffer(begin, begin + frames x channels x bytes per sample).
    std::shared_ptr<ISampleBuffer> CreateBufferForFrames(std::uint8_t* begin, std::int32_t frameCount) const;
};

} // namespace SL
