/*
 * Constructs sample attributes and derives byte and frame counts from the stored format code and
 * channel count. Equality compares all five stored values, byte order included.
 */
#include "sample/base/SampleAttribute.h"

namespace SL {

CSampleAttribute::CSampleAttribute() : GT::CEndianed(kLittleEndian) {}

CSampleAttribute::CSampleAttribute(const CBitDepth& bitDepth, double sampleRate, std::int32_t channelCount,
                                   std::int32_t frameCount, std::int32_t byteOrder)
    : GT::CEndianed(byteOrder), m_bitDepth(bitDepth), m_sampleRate(sampleRate), m_channelCount(channelCount),
      m_frameCount(frameCount) {}

std::int32_t CSampleAttribute::BytesPerSample() const {
    // Bits 3 to 15 of the code are the element's bit count divided by 8. For example, INTEGER24
    // (0x00010018) gives 24 / 8 = 3 and COMPLEX64 (0x00040080) gives 16.
    return (static_cast<std::int32_t>(m_bitDepth.Value()) >> 3) & 0x1FFF;
}

std::int64_t CSampleAttribute::FramesForBytes(std::int64_t bytes) const {
    const std::int32_t bytesPerSample = BytesPerSample();
    if (m_channelCount <= 0 || bytesPerSample <= 0)
        return 0;
    // For example, 1200 bytes of stereo INTEGER16 give 1200 / 2 / 2 = 300 frames.
    return bytes / m_channelCount / bytesPerSample;
}

bool CSampleAttribute::operator==(const CSampleAttribute& other) const {
    return Endianness() == other.Endianness() && m_bitDepth.Value() == other.m_bitDepth.Value() &&
           m_sampleRate == other.m_sampleRate && m_channelCount == other.m_channelCount &&
           m_frameCount == other.m_frameCount;
}

} // namespace SL
