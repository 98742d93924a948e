#pragma once
// The description of a stream of samples: byte order, sample format, sample rate, channel count and
// length in frames. A plain value: it only stores its fields.
#include "foundation/ByteOrder.h"
#include "sample/base/BitDepth.h"

#include <cstdint>

namespace SL {

class CSampleAttribute : public GT::CEndianed {
public:
    // Byte order 1 (the machine's own), format "NONE", no rate, channels or frames.
    CSampleAttribute();
    CSampleAttribute(const CBitDepth& bitDepth, double sampleRate, std::int32_t channelCount,
                     std::int32_t frameCount, std::int32_t byteOrder = kLittleEndian);

    const CBitDepth& BitDepth() const { return m_bitDepth; }
    void SetBitDepth(const CBitDepth& bitDepth) { m_bitDepth = bitDepth; }
    double SampleRate() const { return m_sampleRate; }
    void SetSampleRate(double rate) { m_sampleRate = rate; }
    std::int32_t ChannelCount() const { return m_channelCount; }
    void SetChannelCount(std::int32_t count) { m_channelCount = count; }
    std::int32_t FrameCount() const { return m_frameCount; }
    void SetFrameCount(std::int32_t count) { m_frameCount = count; }

    // Bytes of one sample element of the format: (code >> 3) & 0x1FFF.
    std::int32_t BytesPerSample() const;
    // Whole frames in a byte count: bytes / channels / bytes per sample, truncating; 0 when there are
    // no channels or the format has no whole bytes per element ("NONE").
    std::int64_t FramesForBytes(std::int64_t bytes) const;

    bool operator==(const CSampleAttribute& other) const;

private:
    CBitDepth m_bitDepth;
    double m_sampleRate = 0.0;
    std::int32_t m_channelCount = 0;
    std::int32_t m_frameCount = 0;
};

} // namespace SL
