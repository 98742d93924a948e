#pragma once
// Locators on one sample inside a wave file, reading it from an input stream or writing it to an
// output stream, one sample at a time. Several locators share one stream, so each puts the stream's
// pointer on its own position before it reads or writes. A written sample reaches the file when the
// locator next moves, or at the latest when it is destroyed.
#include "sample/buffer/BufferSampleFormat.h"
#include "sample/buffer/SampleLocator.h"

#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>

namespace SL {

template <EBitDepth N> class CInputFileSampleLocator final : public ISampleLocator {
public:
    static constexpr int K = CBufferSampleFormat<N>::K;

    CInputFileSampleLocator(std::shared_ptr<std::istream> stream, std::int64_t position)
        : m_stream(std::move(stream)), m_position(position) {}
    CInputFileSampleLocator(const CInputFileSampleLocator&) = default;

    CInputFileSampleLocator* Clone() const override { return new CInputFileSampleLocator(*this); }
    // Reads the sample on the first call after a move; bytes the stream cannot supply read as 0.
    std::uint8_t* Address() override {
        if (!m_loaded) {
            std::memset(m_cache, 0, sizeof m_cache);
            m_stream->clear();
            if (m_stream->tellg() != std::streampos(m_position))
                m_stream->seekg(m_position);
            m_stream->read(reinterpret_cast<char*>(m_cache), K);
            m_loaded = true;
        }
        return m_cache;
    }
    void Advance(std::int32_t bytes) override {
        m_position += bytes;
        m_loaded = false;
    }
    // False for a locator of another class.
    bool IsSameLocation(const ISampleLocator& other) const override {
        const auto* file = dynamic_cast<const CInputFileSampleLocator*>(&other);
        return file && file->m_position == m_position;
    }

    std::int64_t Position() const { return m_position; }

private:
    std::shared_ptr<std::istream> m_stream;
    std::int64_t m_position;
    std::uint8_t m_cache[K == 3 ? 4 : K] = {};
    bool m_loaded = false;
};

template <EBitDepth N> class COutputFileSampleLocator final : public ISampleLocator {
public:
    static constexpr int K = CBufferSampleFormat<N>::K;

    // `writtenEnd`, when given, is raised to the end of every sample written.
    COutputFileSampleLocator(std::shared_ptr<std::ostream> stream, std::int64_t position,
                             std::shared_ptr<std::int64_t> writtenEnd = nullptr)
        : m_stream(std::move(stream)), m_position(position), m_writtenEnd(std::move(writtenEnd)) {}
    COutputFileSampleLocator(const COutputFileSampleLocator&) = default;
    ~COutputFileSampleLocator() override { Flush(); }

    COutputFileSampleLocator* Clone() const override { return new COutputFileSampleLocator(*this); }
    // Room for the sample to be written; from here on the locator counts as K bytes further on.
    std::uint8_t* Address() override {
        m_pending = true;
        return m_cache;
    }
    // Writes a pending sample, then moves; the position ends `bytes` after where it stood.
    void Advance(std::int32_t bytes) override {
        Flush();
        m_position += bytes;
    }
    // False for a locator of another class.
    bool IsSameLocation(const ISampleLocator& other) const override {
        const auto* file = dynamic_cast<const COutputFileSampleLocator*>(&other);
        return file && file->Position() == Position();
    }

    std::int64_t Position() const { return m_position + (m_pending ? K : 0); }

private:
    // A failed stream stays failed and writes nothing.
    void Flush() {
        if (!m_pending)
            return;
        m_pending = false;
        if (m_stream->fail())
            return;
        if (m_stream->tellp() != std::streampos(m_position))
            m_stream->seekp(m_position);
        m_stream->write(reinterpret_cast<const char*>(m_cache), K);
        if (m_writtenEnd && !m_stream->fail() && m_position + K > *m_writtenEnd)
            *m_writtenEnd = m_position + K;
    }

    std::shared_ptr<std::ostream> m_stream;
    std::int64_t m_position;
    std::shared_ptr<std::int64_t> m_writtenEnd;
    std::uint8_t m_cache[K == 3 ? 4 : K] = {};
    bool m_pending = false;
};

} // namespace SL
