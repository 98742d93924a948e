#pragma once
// Reads the samples of a wave file in place, in storage order, delivering native values. The file is
// read ahead in blocks, never past the data end; a short read ends the samples at the last whole
// sample read, so a truncated file delivers no made-up sample. Every block read seeks to its own
// offset first, so other users of the shared stream cannot move it, and a seek clears a failed
// stream, so the iterator can always be rewound.
#include "sample/buffer/DataRange.h"
#include "sample/buffer/SampleEndianConverter.h"
#include "sample/buffer/SampleIterator.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

namespace SL {

template <EBitDepth N> class CFileInputSampleIterator final : public ITypedInputSampleIterator<N> {
public:
    using T = typename CBufferSampleFormat<N>::T;
    static constexpr int K = CBufferSampleFormat<N>::K;
    // Bytes read at a time: a whole number of samples.
    static constexpr std::int64_t kBlockBytes = 16384 / K * K;

    // Stands on the first sample of the range at once. The attribute describes the stored samples;
    // the iterator's own copy reports byte order 1, since it delivers native values.
    CFileInputSampleIterator(const CSampleAttribute& attribute, std::shared_ptr<std::istream> stream,
                             const CDataRange& range)
        : m_attribute(attribute), m_stream(std::move(stream)), m_range(range), m_converter(attribute.Endianness()),
          m_block(static_cast<std::size_t>(kBlockBytes)) {
        m_attribute.SetEndianness(GT::CEndianness::kLittleEndian);
        MoveTo(m_range.begin);
    }

    bool IsValid() const override { return m_good && m_position >= m_range.begin && m_position + K <= m_range.end; }
    void Next() override {
        if (!IsValid())
            return;
        MoveTo(m_position + K);
    }
    // T{} once the iterator is no longer valid.
    T Value() override {
        if (!IsValid())
            return T{};
        return m_converter.Decode(m_block.data() + (m_position - m_blockStart));
    }
    const CSampleAttribute& Attribute() const override { return m_attribute; }
    // False once the stream ran out inside the declared data; a Seek tries again.
    bool IsGood() const override { return m_good; }
    std::int32_t TranslateIndex(std::int32_t index) const override { return index; }

    std::int32_t Seek(std::int32_t frame) override {
        MoveTo(m_range.begin + std::int64_t{frame} * m_attribute.ChannelCount() * K);
        return frame;
    }
    // The frame of the current sample.
    std::int32_t Position() const override {
        if (m_attribute.ChannelCount() <= 0)
            return 0;
        return static_cast<std::int32_t>((m_position - m_range.begin) / m_attribute.ChannelCount() / K);
    }

    const CDataRange& DataRange() const { return m_range; }

private:
    // Stands on the sample at `position`, loading the block that starts there unless it is loaded.
    void MoveTo(std::int64_t position) {
        m_position = position;
        m_good = true;
        if (position < m_range.begin || position + K > m_range.end)
            return;
        if (position >= m_blockStart && position + K <= m_blockStart + m_blockLength)
            return;
        m_blockStart = position;
        m_blockLength = 0;
        if (!m_stream) {
            m_good = false;
            return;
        }
        const std::int64_t wanted = std::min(kBlockBytes, m_range.end - position);
        m_stream->clear();
        m_stream->seekg(position);
        if (!m_stream->fail()) {
            m_stream->read(reinterpret_cast<char*>(m_block.data()), wanted);
            m_blockLength = m_stream->gcount();
        }
        if (m_blockLength < K)
            m_good = false;
    }

    CSampleAttribute m_attribute;
    std::shared_ptr<std::istream> m_stream;
    CDataRange m_range;
    CSampleEndianConverter<N> m_converter;
    std::vector<std::uint8_t> m_block;
    std::int64_t m_blockStart = 0;
    std::int64_t m_blockLength = 0;
    std::int64_t m_position = 0;
    bool m_good = true;
};

} // namespace SL
