#pragma once
// A sample buffer whose samples stay inside a wave file: its cursors read or write the sample bytes
// in place through file locators. An input buffer stands over a stream opened for reading; an
// output buffer over one opened for writing, with the function that writes the file's header once
// the samples are in. An output buffer is finalised on destruction unless Finalize ran before.
#include "sample/base/WaveFileFormat.h"
#include "sample/buffer/DataRange.h"
#include "sample/buffer/FileSampleLocator.h"
#include "sample/buffer/SampleBuffer.h"

#include <istream>
#include <memory>
#include <ostream>

namespace SL {

class IFileSampleBufferMixin {
public:
    virtual ~IFileSampleBufferMixin() = default;
    virtual const CWaveFileFormat& FileFormat() const = 0;
    // Writes the file's header around the samples written; false for an input buffer.
    virtual bool Finalize() = 0;
    // The stream of an input buffer, or of an output buffer; null for the other kind.
    virtual std::shared_ptr<std::istream> InputStream() const = 0;
    virtual std::shared_ptr<std::ostream> OutputStream() const = 0;
    // The range given at construction.
    virtual const CDataRange& DataRange() const = 0;
};

template <EBitDepth N>
class CFileSampleBuffer final : public ASampleBuffer<N>, public IFileSampleBufferMixin {
public:
    // Input buffer; the stream's get pointer is put on the data begin.
    CFileSampleBuffer(const CWaveFileFormat& format, const CSampleAttribute& attribute,
                      std::shared_ptr<std::istream> stream, const CDataRange& range)
        : ASampleBuffer<N>(attribute), m_format(format), m_input(std::move(stream)), m_range(range) {
        if (m_input)
            m_input->seekg(m_range.begin);
    }
    // Output buffer; the stream's put pointer is put on the data begin and nothing is written.
    CFileSampleBuffer(const CWaveFileFormat& format, const CSampleAttribute& attribute,
                      std::shared_ptr<std::ostream> stream, const CDataRange& range,
                      CHeaderFinalizer finalizer)
        : ASampleBuffer<N>(attribute), m_format(format), m_output(std::move(stream)), m_range(range),
          m_finalizer(std::move(finalizer)), m_writtenEnd(std::make_shared<std::int64_t>(range.begin)) {
        if (m_output)
            m_output->seekp(m_range.begin);
    }
    ~CFileSampleBuffer() override {
        if (m_output && !m_finalized)
            Finalize();
    }

    bool IsReferential() const override { return false; }
    std::uint8_t* Begin() const override { return nullptr; }
    std::uint8_t* End() const override { return nullptr; }
    std::uint8_t* FrameAddress(std::int32_t) const override { return nullptr; }
    std::int64_t BeginOffset() const override { return m_range.begin; }
    std::int64_t EndOffset() const override { return m_range.end; }
    std::int64_t ByteSize() const override { return m_range.end - m_range.begin; }
    // Positions are offsets in the file.
    std::shared_ptr<ISampleLocator> CreateLocator(std::int64_t position) const override {
        if (m_input)
            return std::make_shared<CInputFileSampleLocator<N>>(m_input, position);
        if (m_output)
            return std::make_shared<COutputFileSampleLocator<N>>(m_output, position, m_writtenEnd);
        return nullptr;
    }

    const CWaveFileFormat& FileFormat() const override { return m_format; }
    // Runs the finaliser with the range from the data begin to the end of the furthest sample
    // written through the buffer's cursors. False, writing nothing, for an input buffer, without a
    // finaliser, or when the stream has failed. May run again.
    bool Finalize() override {
        m_finalized = true;
        if (!m_output || !m_finalizer || m_output->fail())
            return false;
        return m_finalizer(this->Attribute(), m_output, CDataRange{m_range.begin, *m_writtenEnd});
    }
    std::shared_ptr<std::istream> InputStream() const override { return m_input; }
    std::shared_ptr<std::ostream> OutputStream() const override { return m_output; }
    const CDataRange& DataRange() const override { return m_range; }

private:
    CWaveFileFormat m_format;
    std::shared_ptr<std::istream> m_input;
    std::shared_ptr<std::ostream> m_output;
    CDataRange m_range;
    CHeaderFinalizer m_finalizer;
    std::shared_ptr<std::int64_t> m_writtenEnd;
    bool m_finalized = false;
};

} // namespace SL
