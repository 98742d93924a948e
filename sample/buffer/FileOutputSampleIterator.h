#pragma once
// Writes samples straight into the sample data of a new wave file, one at a time, in storage
// order; it accepts native values. It stops at the declared data end, and writes the file's header
// through the output source's finaliser when it is finalised or destroyed.
#include "sample/buffer/DataRange.h"
#include "sample/buffer/SampleEndianConverter.h"
#include "sample/buffer/SampleIterator.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace SL {

template <EBitDepth N> class CFileOutputSampleIterator final : public ITypedOutputSampleIterator<N> {
public:
    using T = typename CBufferSampleFormat<N>::T;
    static constexpr int K = CBufferSampleFormat<N>::K;

    // The attribute describes the stored samples; the iterator's own copy reports byte order 1.
    // The stream's put pointer is put on the data begin.
    CFileOutputSampleIterator(const CSampleAttribute& attribute, std::shared_ptr<std::ostream> stream,
                              const CDataRange& range, CHeaderFinalizer finalizer)
        : m_fileAttribute(attribute), m_attribute(attribute), m_stream(std::move(stream)), m_range(range),
          m_finalizer(std::move(finalizer)), m_writePosition(range.begin),
          m_converter(attribute.Endianness()) {
        m_attribute.SetEndianness(GT::CEndianness::kLittleEndian);
        if (!m_stream) {
            m_good = false;
            return;
        }
        m_stream->clear();
        m_stream->seekp(m_range.begin);
    }
    ~CFileOutputSampleIterator() override {
        if (!m_finalized)
            Finalize();
    }

    // While the stream is good and the next sample lies wholly inside the declared data.
    bool IsValid() const override { return m_good && m_writePosition + K <= m_range.end; }
    void SetValue(const T& value) override { m_converter.Encode(value, m_pending); }
    void Next() override {
        if (!IsValid())
            return;
        if (m_stream->fail()) {
            m_good = false;
            return;
        }
        m_stream->write(reinterpret_cast<const char*>(m_pending), K);
        m_writePosition += K;
        if (m_stream->fail())
            m_good = false;
    }
    const CSampleAttribute& Attribute() const override { return m_attribute; }
    bool IsGood() const override { return m_good; }
    std::int32_t TranslateIndex(std::int32_t index) const override { return index; }
    // Output iterators cannot be positioned.
    std::int32_t Seek(std::int32_t) override { return 0; }
    std::int32_t Position() const override { return 0; }
    std::int32_t Offset(std::int32_t) const override { return 0; }

    // Writes the header for the samples written so far; false, writing nothing, when the stream has
    // failed or there is no finaliser. Writing may go on afterwards; finalise again at the end.
    bool Finalize() {
        m_finalized = true;
        if (!m_good || !m_finalizer || m_stream->fail())
            return false;
        const bool written =
            m_finalizer(m_fileAttribute, m_stream, CDataRange{m_range.begin, m_writePosition});
        m_stream->seekp(m_writePosition);
        return written;
    }

private:
    CSampleAttribute m_fileAttribute;
    CSampleAttribute m_attribute;
    std::shared_ptr<std::ostream> m_stream;
    CDataRange m_range;
    CHeaderFinalizer m_finalizer;
    std::int64_t m_writePosition;
    std::uint8_t m_pending[K == 3 ? 4 : K] = {};
    CSampleEndianConverter<N> m_converter;
    bool m_good = true;
    bool m_finalized = false;
};

} // namespace SL
