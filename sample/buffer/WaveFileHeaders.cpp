/*
 * Writes a RIFF WAVE or FORM AIFF header at the start of a stream, for a data range of samples
 * placed after it. Each writer builds a format chunk from the sample attribute and a data chunk
 * whose length is set without loading samples. It then rewinds the stream and writes the
 * container. Both return false on a missing or failed stream, an out-of-bounds range or a failed
 * write.
 */
#include "sample/buffer/WaveFileHeaders.h"

#include "sample/base/WaveFileDto.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace SL {

namespace {

// Rounded half away from zero and clamped to the unsigned 32-bit range; NaN gives 0.
std::uint32_t RoundToUInt32(double value) {
    // The negated test catches zero, negative values and NaN together.
    if (!(value > 0.0))
        return 0;
    // For example, 44099.5 becomes 44100.
    const double rounded = std::floor(value + 0.5);
    return rounded >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rounded);
}

// Room for the header before the data: a chunk size must stay below 2^31 with the header and pad.
bool IsWritableRange(const std::shared_ptr<std::ostream>& stream, const CDataRange& range) {
    return stream && !stream->fail() && range.Size() >= 0 &&
           range.Size() <= std::numeric_limits<std::int32_t>::max() - 64;
}

bool WriteContainer(CIffContainerChunk& container, std::ostream& out) {
    // Rewinding puts the header at the very start of the file, whatever the current put position.
    out.seekp(0);
    return IsGood(out) && container.Write(out) && IsGood(out);
}

} // namespace

bool WriteRiffWaveHeader(const CSampleAttribute& attribute, const std::shared_ptr<std::ostream>& stream,
                         const CDataRange& range) {
    if (!IsWritableRange(stream, range))
        return false;
    using CRiff = CRiffWaveFileChunks;
    CRiffWaveDto dto(std::make_shared<CRiff::CRiffWaveChunk::CDefaultChunkFactory>(false));

    const auto code = static_cast<std::uint32_t>(attribute.BitDepth().Value());
    const auto bytes = static_cast<std::uint32_t>(attribute.BytesPerSample());
    const auto channels = static_cast<std::uint32_t>(attribute.ChannelCount());
    auto format = std::make_shared<CRiff::CFormatChunk>();
    // A code with bit 16 set is written as tag 1, which WAVE uses for integer PCM. Any other code
    // is written as tag 3, IEEE float. The low 16 bits become bitsPerSample.
    format->formatTag = (code & 0x10000u) ? 1 : 3;
    format->channels = static_cast<std::uint16_t>(channels);
    format->sampleRate = RoundToUInt32(attribute.SampleRate());
    // For example, 2 channels of 2 bytes at 44100 Hz give a block align of 4 and 176400 bytes per
    // second.
    format->averageBytesPerSecond = bytes * channels * format->sampleRate;
    format->blockAlign = static_cast<std::uint16_t>(bytes * channels);
    format->bitsPerSample = static_cast<std::uint16_t>(code & 0xFFFFu);
    format->extraFormatBytes = 0;

    // Measured, not loaded: writing passes over the samples already in the file.
    auto data = std::make_shared<CRiff::CDataChunk>(false);
    // IsWritableRange has already bounded the size to between 0 and the int32 maximum less 64, so
    // the cast keeps the value.
    data->SetSkippedLength(static_cast<std::uint32_t>(range.Size()));

    dto.push_back(format);
    dto.push_back(data);
    return WriteContainer(dto, *stream);
}

bool WriteFormAiffHeader(const CSampleAttribute& attribute, const std::shared_ptr<std::ostream>& stream,
                         const CDataRange& range) {
    if (!IsWritableRange(stream, range))
        return false;
    using CAiff = CFormAiffFileChunks;
    CFormAiffDto dto(std::make_shared<CAiff::CFormAiffChunk::CDefaultChunkFactory>(false));

    const std::int32_t channels = attribute.ChannelCount();
    const std::int32_t bytes = attribute.BytesPerSample();
    auto common = std::make_shared<CAiff::CCommonChunk>();
    common->channels = static_cast<std::int16_t>(channels);
    // The guard prevents division by zero. The integer division drops a partial frame, for example
    // 1000 bytes of 2 channels at 3 bytes each give 166 frames.
    common->sampleFrames =
        channels < 1 || bytes < 1 ? 0 : static_cast<std::uint32_t>(range.Size() / channels / bytes);
    common->bitsPerSample = static_cast<std::int16_t>(attribute.BitDepth().Value() & 0xFFFF);
    common->sampleRate = attribute.SampleRate();

    auto sound = std::make_shared<CAiff::CSoundDataChunk>(false);
    // Under AIFF, zero offset and block size mean the samples start right after the sound chunk
    // header, with no block alignment.
    sound->offset = 0;
    sound->blockSize = 0;
    sound->SetSkippedLength(static_cast<std::uint32_t>(range.Size()));

    dto.push_back(common);
    dto.push_back(sound);
    return WriteContainer(dto, *stream);
}

} // namespace SL
