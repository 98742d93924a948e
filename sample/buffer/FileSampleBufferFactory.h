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

    // A new file's samples: as above with the output stream and the header finaliser.
    struct COutputSource {
        COutputSource(const CWaveFileFormat& fileFormat, const CSampleAttribute& attribute,
                      std::shared_ptr<std::ostream> stream, const CDataRange& range,
                      CHeaderFinalizer finalizer)
            : fileFormat(fileFormat), attribute(attribute), stream(std::move(stream)), range(range),
              finalizer(std::move(finalizer)) {}

        CWaveFileFormat fileFormat;
        CSampleAttribute attribute;
        std::shared_ptr<std::ostream> stream;
        CDataRange range;
        CHeaderFinalizer finalizer;
    };

    // Fixed sizes of the headers the output sources write: the sample data of a RIFF WAVE file
    // begin at 12 + 26 + 8 = 46, of an AIFF file at 12 + 26 + 16 = 54.
    static constexpr std::int64_t kFormHeaderBytes = 12;
    static constexpr std::int64_t kChunkHeaderBytes = 8;
    static constexpr std::int64_t kFormatChunkBytes = 26;
    static constexpr std::int64_t kCommonChunkBytes = 26;
    static constexpr std::int64_t kSoundDataHeaderBytes = 16;
    static constexpr std::int64_t kRiffWaveDataBegin =
        kFormHeaderBytes + kFormatChunkBytes + kChunkHeaderBytes;
    static constexpr std::int64_t kFormAiffDataBegin =
        kFormHeaderBytes + kCommonChunkBytes + kSoundDataHeaderBytes;

    // Reads only the format and data chunk headers; the samples are passed over. Refused: another
    // container, a missing chunk, RIFF samples coded otherwise than as PCM or IEEE float (format tag 1
    // or 3, or the extensible form with one of their sub-formats), a bit count without a sample
    // format, and 8-bit AIFF (signed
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

    // Whether samples of the attribute's format can be written to a file of the format: "WINWAVE"
    // takes the six buffer formats, "AIFF" the signed integers of 16, 24 and 32 bits only (it has no
    // field that marks unsigned or floating-point data).
    static bool IsWritable(const CSampleAttribute& attribute, const CWaveFileFormat& format);
    // The record of a new file: the attribute with the file's byte order (1 for RIFF WAVE, 0 for
    // AIFF), the data range from byte 46 or 54 for the attribute's frames (to 0x7FFFFFFF when it has
    // none), and the header finaliser. Nothing is written. Null when the format cannot be written.
    static std::shared_ptr<COutputSource> CreateOutputSourceForRiffWave(const CSampleAttribute& attribute,
                                                                        std::shared_ptr<std::ostream> stream);
    static std::shared_ptr<COutputSource> CreateOutputSourceForFormAiff(const CSampleAttribute& attribute,
                                                                        std::shared_ptr<std::ostream> stream);

    // A CFileOutputSampleIterator<N> writing into a new file at the path ("WINWAVE" or "AIFF"), or
    // null. The request is checked before the file is created, so a refusal leaves an existing file
    // as it was. The header is written when the iterator is finalised or destroyed.
    static std::shared_ptr<IOutputSampleIterator> CreateOutputIterator(const CSampleAttribute& attribute,
                                                                       const std::string& path,
                                                                       const CWaveFileFormat& format);
    static std::shared_ptr<IOutputSampleIterator> CreateOutputIteratorFromSource(const COutputSource& source);

    // A CFileSampleBuffer<N> over an existing file's samples, or null.
    static std::shared_ptr<ISampleBuffer> CreateInputBuffer(const std::string& path);
    static std::shared_ptr<ISampleBuffer> CreateInputBufferFromSource(const CInputSource& source);
    // A CFileSampleBuffer<N> for writing a new file, checked before the file is created as for
    // CreateOutputIterator; its stream stands on the data begin and the header is written by its
    // Finalize (or on its destruction).
    static std::shared_ptr<ISampleBuffer> CreateOutputBuffer(const CSampleAttribute& attribute,
                                                             const std::string& path,
                                                             const CWaveFileFormat& format);
    static std::shared_ptr<ISampleBuffer> CreateOutputBufferFromSource(const COutputSource& source);

private:
    static std::shared_ptr<COutputSource> CreateOutputSource(const CSampleAttribute& attribute,
                                                             std::shared_ptr<std::ostream> stream,
                                                             const CWaveFileFormat& format);
};

} // namespace SL
