/*
 * Builds the factory's sources and the iterators and buffers made from them. For reading, a stream
 * is probed as RIFF WAVE, then AIFF. Its format and data chunk headers are parsed through a chunk
 * factory that measures the samples rather than loading them. The result becomes a sample
 * attribute plus a byte range, and DispatchBufferSampleFormat turns that source into a typed
 * iterator or buffer chosen by the attribute's bit depth. For writing, IsWritable gates the
 * request, CreateOutputSource fixes byte order, data range and header writer, and the same
 * dispatch builds the output object; refusals return null.
 */
#include "sample/buffer/FileSampleBufferFactory.h"

#include "sample/base/WaveFileDto.h"
#include "sample/buffer/FileDataSource.h"
#include "sample/buffer/FileInputSampleIterator.h"
#include "sample/buffer/FileOutputSampleIterator.h"
#include "sample/buffer/FileSampleBuffer.h"
#include "sample/buffer/WaveFileHeaders.h"

#include <limits>

namespace SL {

namespace {

using CRiff = CRiffWaveFileChunks;
using CAiff = CFormAiffFileChunks;

// Makes the format and the data chunk, the data chunk measured rather than loaded; skips the rest.
template <class FormatChunk, class DataChunk> class CChunkFactory : public CIffContainerChunk::IChunkFactory {
public:
    CChunkFactory(CIffChunk::CFourCharacterCode format, CIffChunk::CFourCharacterCode data)
        : m_format(std::move(format)), m_data(std::move(data)) {}
    // Any other code gets null here, so only these two chunk classes are ever built by this
    // factory.
    std::unique_ptr<CIffChunk> CreateChunk(CIffChunk::CFourCharacterCode code) override {
        if (code == m_format)
            return std::make_unique<FormatChunk>();
        if (code == m_data)
            return std::make_unique<DataChunk>(false);
        return nullptr;
    }

private:
    CIffChunk::CFourCharacterCode m_format, m_data;
};

// dynamic_cast turns a chunk of another class into null, so the callers' single null test also
// covers a chunk whose code matches but whose type does not.
template <class Chunk>
Chunk* Find(const CIffContainerChunk& container, const CIffChunk::CFourCharacterCode& code) {
    return dynamic_cast<Chunk*>(container.FindChunk(code));
}

// The attribute's frame count for the range; false when it does not fit 32 bits.
bool SetFrameCount(CSampleAttribute& attribute, const CDataRange& range) {
    // The count stays 64-bit until it is compared, so a count above 2147483647 is refused instead
    // of being cut down by the narrowing cast.
    const std::int64_t frames = attribute.FramesForBytes(range.Size());
    if (frames > std::numeric_limits<std::int32_t>::max())
        return false;
    attribute.SetFrameCount(static_cast<std::int32_t>(frames));
    return true;
}

} // namespace

std::shared_ptr<CFileSampleBufferFactory::CInputSource>
CFileSampleBufferFactory::CreateInputSourceFromRiffWave(std::shared_ptr<std::istream> stream) {
    if (!stream)
        return nullptr;
    // With this factory, Read parses only the headers of the format and data chunks and never
    // loads the sample bytes.
    CRiffWaveDto dto(std::make_shared<CChunkFactory<CRiff::CFormatChunk, CRiff::CDataChunk>>(CRiff::kFormat,
                                                                                             CRiff::kData));
    if (!dto.Read(*stream))
        return nullptr;
    const auto* format = Find<CRiff::CFormatChunk>(dto, CRiff::kFormat);
    const auto* data = Find<CRiff::CDataChunk>(dto, CRiff::kData);
    // Both chunks must be present and of the expected class, or the file is refused.
    if (!format || !data)
        return nullptr;

    CSampleAttribute attribute;
    // MakeIntegerBitDepth and MakeFloatBitDepth throw the ranged-number error for a bit count with
    // no matching format. That, and any tag other than 1 or 3, refuses the file.
    try {
        // The extensible form counts by its sub-format.
        const std::uint16_t tag = format->SampleFormatTag();
        if (tag == 1)
            attribute.SetBitDepth(MakeIntegerBitDepth(format->bitsPerSample));
        else if (tag == 3)
            attribute.SetBitDepth(MakeFloatBitDepth(format->bitsPerSample));
        else
            return nullptr;
    } catch (const GT::IRangedNumber<int>::CError&) {
        return nullptr;
    }
    attribute.SetSampleRate(static_cast<double>(format->sampleRate));
    attribute.SetChannelCount(format->channels);
    // RIFF sample bytes are stored little-endian whatever the host order.
    attribute.SetEndianness(GT::CEndianness::kLittleEndian);
    // The measured length is cut to the bytes the stream holds.
    const CDataRange range{data->Header().Position(), data->Header().Position() + data->Length()};
    // The range is final here, so the frame count is derived from its size after the cut to the
    // stream's bytes.
    if (!SetFrameCount(attribute, range))
        return nullptr;
    // Parsing may have left eof or fail bits set. Clearing them lets the iterators and buffers
    // built on this stream seek and read again.
    stream->clear();
    // The source takes over the shared stream; iterators and buffers made from it share it in
    // turn.
    return std::make_shared<CInputSource>(CWaveFileFormat::kWinWave, attribute, std::move(stream), range);
}

std::shared_ptr<CFileSampleBufferFactory::CInputSource>
CFileSampleBufferFactory::CreateInputSourceFromFormAiff(std::shared_ptr<std::istream> stream) {
    if (!stream)
        return nullptr;
    CFormAiffDto dto(std::make_shared<CChunkFactory<CAiff::CCommonChunk, CAiff::CSoundDataChunk>>(
        CAiff::kCommon, CAiff::kSoundData));
    if (!dto.Read(*stream))
        return nullptr;
    const auto* common = Find<CAiff::CCommonChunk>(dto, CAiff::kCommon);
    const auto* sound = Find<CAiff::CSoundDataChunk>(dto, CAiff::kSoundData);
    // An offset past the sample bytes the stream holds leaves no samples to find.
    if (!common || !sound || common->bitsPerSample == 8 || std::int64_t{sound->offset} > sound->Length())
        return nullptr;

    CSampleAttribute attribute;
    try {
        // Only integer depths are built for AIFF; a bit count without an integer format throws and
        // is refused below.
        attribute.SetBitDepth(MakeIntegerBitDepth(common->bitsPerSample));
    } catch (const GT::IRangedNumber<int>::CError&) {
        return nullptr;
    }
    attribute.SetSampleRate(common->sampleRate);
    attribute.SetChannelCount(common->channels);
    // AIFF sample bytes are big-endian.
    attribute.SetEndianness(GT::CEndianness::kBigEndian);
    // The samples start past the offset and end at the bytes the stream holds.
    const std::int64_t begin = sound->SampleDataPosition();
    const CDataRange range{begin, begin + sound->SampleByteCount()};
    if (!SetFrameCount(attribute, range))
        return nullptr;
    // As for RIFF, stale stream state is cleared so later seeks are not blocked.
    stream->clear();
    return std::make_shared<CInputSource>(CWaveFileFormat::kAiff, attribute, std::move(stream), range);
}

std::shared_ptr<CFileSampleBufferFactory::CInputSource>
CFileSampleBufferFactory::CreateInputSource(std::shared_ptr<std::istream> stream) {
    if (!stream)
        return nullptr;
    // The probes run in this order, so a stream accepted by the RIFF probe is never tried as AIFF.
    // A stream neither probe accepts gives null.
    if (CRiffWaveDto(std::make_shared<CRiff::CRiffWaveChunk::CDefaultChunkFactory>(false))
            .IsReadable(*stream))
        return CreateInputSourceFromRiffWave(std::move(stream));
    if (CFormAiffDto(std::make_shared<CAiff::CFormAiffChunk::CDefaultChunkFactory>(false))
            .IsReadable(*stream))
        return CreateInputSourceFromFormAiff(std::move(stream));
    return nullptr;
}

std::shared_ptr<IInputSampleIterator> CFileSampleBufferFactory::CreateInputIterator(const std::string& path) {
    // A null stream from OpenInput is refused by CreateInputSource's first test, and a null source
    // then gives a null iterator.
    const auto source = CreateInputSource(CFileDataSource(path, false).OpenInput());
    return source ? CreateInputIteratorFromSource(*source) : nullptr;
}

std::shared_ptr<IInputSampleIterator>
CFileSampleBufferFactory::CreateInputIteratorFromSource(const CInputSource& source) {
    // The lambda gets a tag whose ::value is the bit-depth code as a compile-time constant, so
    // each format has its own iterator class. The empty pointer passed last is the result for a
    // code with no buffer format.
    return DispatchBufferSampleFormat(
        source.attribute.BitDepth().Code(),
        [&](auto tag) -> std::shared_ptr<IInputSampleIterator> {
            return std::make_shared<CFileInputSampleIterator<decltype(tag)::value>>(
                source.attribute, source.stream, source.range);
        },
        std::shared_ptr<IInputSampleIterator>());
}

std::shared_ptr<ISampleBuffer> CFileSampleBufferFactory::CreateInputBuffer(const std::string& path) {
    // Same path as CreateInputIterator, ending in a buffer instead of an iterator.
    const auto source = CreateInputSource(CFileDataSource(path, false).OpenInput());
    return source ? CreateInputBufferFromSource(*source) : nullptr;
}

std::shared_ptr<ISampleBuffer>
CFileSampleBufferFactory::CreateInputBufferFromSource(const CInputSource& source) {
    return DispatchBufferSampleFormat(
        source.attribute.BitDepth().Code(),
        [&](auto tag) -> std::shared_ptr<ISampleBuffer> {
            // The buffer also gets the file format, unlike the iterator.
            return std::make_shared<CFileSampleBuffer<decltype(tag)::value>>(
                source.fileFormat, source.attribute, source.stream, source.range);
        },
        std::shared_ptr<ISampleBuffer>());
}

bool CFileSampleBufferFactory::IsWritable(const CSampleAttribute& attribute, const CWaveFileFormat& format) {
    const EBitDepth code = attribute.BitDepth().Code();
    // Formats are compared as CWaveFileFormat values; any format other than these two is not
    // writable.
    if (format == CWaveFileFormat(CWaveFileFormat::kWinWave))
        return IsBufferSampleFormat(code);
    if (format == CWaveFileFormat(CWaveFileFormat::kAiff))
        return code == EBitDepth::INTEGER16 || code == EBitDepth::INTEGER24 || code == EBitDepth::INTEGER32;
    return false;
}

std::shared_ptr<CFileSampleBufferFactory::COutputSource> CFileSampleBufferFactory::CreateOutputSource(
    const CSampleAttribute& attribute, std::shared_ptr<std::ostream> stream, const CWaveFileFormat& format) {
    if (!IsWritable(attribute, format))
        return nullptr;
    // Only RIFF WAVE and AIFF pass IsWritable, so anything that is not RIFF here is AIFF.
    const bool riff = format == CWaveFileFormat(CWaveFileFormat::kWinWave);
    CSampleAttribute stored(attribute);
    stored.SetEndianness(riff ? GT::CEndianness::kLittleEndian : GT::CEndianness::kBigEndian);
    const std::int64_t begin = riff ? kRiffWaveDataBegin : kFormAiffDataBegin;
    // Negative frame or channel counts are clamped to 0. For example, 16-bit stereo with 1000
    // frames gives 2 × 1000 × 2 = 4000 bytes, so a RIFF range of [46, 4046).
    const std::int64_t size = std::int64_t{stored.BytesPerSample()} * std::max(0, stored.FrameCount()) *
                              std::max(0, stored.ChannelCount());
    // A zero size, from no frames or no channels, gets the fixed end 0x7FFFFFFF instead of an
    // empty range.
    const CDataRange range{begin, size == 0 ? std::int64_t{0x7FFFFFFF} : begin + size};
    // The finaliser picked here writes the header later; nothing is written to the stream yet.
    return std::make_shared<COutputSource>(format, stored, std::move(stream), range,
                                           riff ? CHeaderFinalizer(WriteRiffWaveHeader)
                                                : CHeaderFinalizer(WriteFormAiffHeader));
}

std::shared_ptr<CFileSampleBufferFactory::COutputSource>
CFileSampleBufferFactory::CreateOutputSourceForRiffWave(const CSampleAttribute& attribute,
                                                        std::shared_ptr<std::ostream> stream) {
    // Refusal follows the same IsWritable test as CreateOutputSource.
    return CreateOutputSource(attribute, std::move(stream), CWaveFileFormat::kWinWave);
}

std::shared_ptr<CFileSampleBufferFactory::COutputSource>
CFileSampleBufferFactory::CreateOutputSourceForFormAiff(const CSampleAttribute& attribute,
                                                        std::shared_ptr<std::ostream> stream) {
    return CreateOutputSource(attribute, std::move(stream), CWaveFileFormat::kAiff);
}

std::shared_ptr<IOutputSampleIterator>
CFileSampleBufferFactory::CreateOutputIterator(const CSampleAttribute& attribute, const std::string& path,
                                               const CWaveFileFormat& format) {
    // The check must come before OpenOutput, because opening the path creates or truncates the
    // file.
    if (!IsWritable(attribute, format))
        return nullptr;
    const auto source = CreateOutputSource(attribute, CFileDataSource(path, false).OpenOutput(), format);
    // A source whose stream is null gives null rather than an iterator over nothing.
    return source && source->stream ? CreateOutputIteratorFromSource(*source) : nullptr;
}

std::shared_ptr<IOutputSampleIterator>
CFileSampleBufferFactory::CreateOutputIteratorFromSource(const COutputSource& source) {
    return DispatchBufferSampleFormat(
        source.attribute.BitDepth().Code(),
        [&](auto tag) -> std::shared_ptr<IOutputSampleIterator> {
            // The iterator carries the finaliser so it can write the header once the samples are
            // done.
            return std::make_shared<CFileOutputSampleIterator<decltype(tag)::value>>(
                source.attribute, source.stream, source.range, source.finalizer);
        },
        std::shared_ptr<IOutputSampleIterator>());
}

std::shared_ptr<ISampleBuffer> CFileSampleBufferFactory::CreateOutputBuffer(const CSampleAttribute& attribute,
                                                                            const std::string& path,
                                                                            const CWaveFileFormat& format) {
    if (!IsWritable(attribute, format))
        return nullptr;
    // Same order as CreateOutputIterator: check first, then open the file.
    const auto source = CreateOutputSource(attribute, CFileDataSource(path, false).OpenOutput(), format);
    return source && source->stream ? CreateOutputBufferFromSource(*source) : nullptr;
}

std::shared_ptr<ISampleBuffer>
CFileSampleBufferFactory::CreateOutputBufferFromSource(const COutputSource& source) {
    return DispatchBufferSampleFormat(
        source.attribute.BitDepth().Code(),
        [&](auto tag) -> std::shared_ptr<ISampleBuffer> {
            // As for the iterator, the buffer gets the finaliser that writes the header.
            return std::make_shared<CFileSampleBuffer<decltype(tag)::value>>(
                source.fileFormat, source.attribute, source.stream, source.range, source.finalizer);
        },
        std::shared_ptr<ISampleBuffer>());
}

} // namespace SL
