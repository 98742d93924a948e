#pragma once
// Opens wave files for reading or writing their samples in place: as streamed sample iterators or
// as file sample buffers. A file is first described by a source record (where its sample bytes lie
// and how they are stored; for output, which function writes the header). Every refusal is a null
// result without a message; nothing is truncated before a request has been found sound.
#include "sample/base/WaveFileFormat.h"
#include "sample/buffer/DataRange.h"
#include "sample/buffer/SampleBuffer.h"
#include "sample/buffer/SampleIterator.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace SL {

class CFileSampleBufferFactory {
public:
    // An existing file's samples: "WINWAVE" or "AIFF", their description, the stream and the range.
    struct CInputSource {
        CInputSource(const CWaveFileFormat& fileFormat, const CSampleAttribute& attribute,
                     std::shared_ptr<std::istream> stream, const CDataRange& range)
            : fileFormat(fileFormat), attribute(attribute), stream(std::move(stream)), range(range) {}

        CWaveFileFormat fileFormat;
        CSampleAttribute attribute;
        std::shared_ptr<std::istream> stream;
        CDataRange range;
    };

    // Fixed sizes of the headers the output sources write: the sample data of a RIFF WAVE file
    // begin at 12 + 26 + 8 = 46, of an AIFF file at 12 + 26 + 16 = 54.
    static constexpr std::int64_t kFormHeaderBytes = 12;
    static constexpr std::int64_t kChunkHeaderBytes = 8;
    static constexpr std::int64_t kFormatChunkBytes = 26;
    static constexpr std::int64_t kCommonChunkBytes = 26;
    static constexpr std::int64_t kSoundDataHeaderBytes = 16;
    static constexpr std::int64_t kRiffWaveDataBegin = kFormHeaderBytes + kFormatChunkBytes + kChunkHeaderBytes;
    static constexpr std::int64_t kFormAiffDataBegin = kFormHeaderBytes + kCommonChunkBytes + kSoundDataHeaderBytes;

    // Reads only the format and data chunk headers; the samples are passed over. Refused: another
    // container, a missing chunk, a RIFF format tag other than 1 (PCM) and 3 (IEEE float) (the
    // extensible form 0xFFFE included), a bit count without a sample format, and 8-bit AIFF (signed
    // samples, which the buffers have no format for). The data range ends at the bytes the stream
    // really holds; an AIFF range starts past the sound-data offset.
    static std::shared_ptr<CInputSource> CreateInputSourceFromRiffWave(std::shared_ptr<std::istream> stream);
    static std::shared_ptr<CInputSource> CreateInputSourceFromFormAiff(std::shared_ptr<std::istream> stream);
    // The stream's source: RIFF WAVE, else AIFF, recognised by content.
    static std::shared_ptr<CInputSource> CreateInputSource(std::shared_ptr<std::istream> stream);

    // A streamed iterator over the file's samples (a CFileInputSampleIterator<N> of the file's format),
    // or null.
    static std::shared_ptr<IInputSampleIterator> CreateInputIterator(const std::string& path);
    static std::shared_ptr<IInputSampleIterator> CreateInputIteratorFromSource(const CInputSource& source);
};

} // namespace SL
