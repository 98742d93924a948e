#include "sample/buffer/FileSampleBufferFactory.h"

#include "sample/base/WaveFileDto.h"
#include "sample/buffer/FileDataSource.h"
#include "sample/buffer/FileInputSampleIterator.h"

#include <limits>

namespace SL {

namespace {

using CRiff = CRiffWaveFileChunks;
using CAiff = CFormAiffFileChunks;

// Makes the format and the data chunk, the data chunk measured rather than loaded; skips the rest.
template <class FormatChunk, class DataChunk>
class CChunkFactory : public CIffContainerChunk::IChunkFactory {
public:
    CChunkFactory(CIffChunk::CFourCharacterCode format, CIffChunk::CFourCharacterCode data)
        : m_format(std::move(format)), m_data(std::move(data)) {}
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

template <class Chunk> Chunk* Find(const CIffContainerChunk& container, const CIffChunk::CFourCharacterCode& code) {
    return dynamic_cast<Chunk*>(container.FindChunk(code));
}

// The attribute's frame count for the range; false when it does not fit 32 bits.
bool SetFrameCount(CSampleAttribute& attribute, const CDataRange& range) {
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
    CRiffWaveDto dto(std::make_shared<CChunkFactory<CRiff::CFormatChunk, CRiff::CDataChunk>>(CRiff::kFormat,
                                                                                             CRiff::kData));
    if (!dto.Read(*stream))
        return nullptr;
    const auto* format = Find<CRiff::CFormatChunk>(dto, CRiff::kFormat);
    const auto* data = Find<CRiff::CDataChunk>(dto, CRiff::kData);
    if (!format || !data)
        return nullptr;

    CSampleAttribute attribute;
    try {
        if (format->formatTag == 1)
            attribute.SetBitDepth(MakeIntegerBitDepth(format->bitsPerSample));
        else if (format->formatTag == 3)
            attribute.SetBitDepth(MakeFloatBitDepth(format->bitsPerSample));
        else
            return nullptr;
    } catch (const GT::IRangedNumber<int>::CError&) {
        return nullptr;
    }
    attribute.SetSampleRate(static_cast<double>(format->sampleRate));
    attribute.SetChannelCount(format->channels);
    attribute.SetEndianness(GT::CEndianness::kLittleEndian);
    // The measured length is cut to the bytes the stream holds.
    const CDataRange range{data->Header().Position(), data->Header().Position() + data->Length()};
    if (!SetFrameCount(attribute, range))
        return nullptr;
    stream->clear();
    return std::make_shared<CInputSource>(CWaveFileFormat::kWinWave, attribute, std::move(stream), range);
}

std::shared_ptr<CFileSampleBufferFactory::CInputSource>
CFileSampleBufferFactory::CreateInputSourceFromFormAiff(std::shared_ptr<std::istream> stream) {
    if (!stream)
        return nullptr;
    CFormAiffDto dto(std::make_shared<CChunkFactory<CAiff::CCommonChunk, CAiff::CSoundDataChunk>>(CAiff::kCommon,
                                                                                                  CAiff::kSoundData));
    if (!dto.Read(*stream))
        return nullptr;
    const auto* common = Find<CAiff::CCommonChunk>(dto, CAiff::kCommon);
    const auto* sound = Find<CAiff::CSoundDataChunk>(dto, CAiff::kSoundData);
    if (!common || !sound || common->bitsPerSample == 8)
        return nullptr;

    CSampleAttribute attribute;
    try {
        attribute.SetBitDepth(MakeIntegerBitDepth(common->bitsPerSample));
    } catch (const GT::IRangedNumber<int>::CError&) {
        return nullptr;
    }
    attribute.SetSampleRate(common->sampleRate);
    attribute.SetChannelCount(common->channels);
    attribute.SetEndianness(GT::CEndianness::kBigEndian);
    // The samples start past the offset and end at the bytes the stream holds.
    const std::int64_t begin = sound->SampleDataPosition();
    const CDataRange range{begin, begin + sound->SampleByteCount()};
    if (!SetFrameCount(attribute, range))
        return nullptr;
    stream->clear();
    return std::make_shared<CInputSource>(CWaveFileFormat::kAiff, attribute, std::move(stream), range);
}

std::shared_ptr<CFileSampleBufferFactory::CInputSource>
CFileSampleBufferFactory::CreateInputSource(std::shared_ptr<std::istream> stream) {
    if (!stream)
        return nullptr;
    if (CRiffWaveDto(std::make_shared<CRiff::CRiffWaveChunk::CDefaultChunkFactory>(false)).IsReadable(*stream))
        return CreateInputSourceFromRiffWave(std::move(stream));
    if (CFormAiffDto(std::make_shared<CAiff::CFormAiffChunk::CDefaultChunkFactory>(false)).IsReadable(*stream))
        return CreateInputSourceFromFormAiff(std::move(stream));
    return nullptr;
}

std::shared_ptr<IInputSampleIterator> CFileSampleBufferFactory::CreateInputIterator(const std::string& path) {
    const auto source = CreateInputSource(CFileDataSource(path, false).OpenInput());
    return source ? CreateInputIteratorFromSource(*source) : nullptr;
}

std::shared_ptr<IInputSampleIterator>
CFileSampleBufferFactory::CreateInputIteratorFromSource(const CInputSource& source) {
    return DispatchBufferSampleFormat(
        source.attribute.BitDepth().Code(),
        [&](auto tag) -> std::shared_ptr<IInputSampleIterator> {
            return std::make_shared<CFileInputSampleIterator<decltype(tag)::value>>(source.attribute, source.stream,
                                                                                     source.range);
        },
        std::shared_ptr<IInputSampleIterator>());
}

} // namespace SL
