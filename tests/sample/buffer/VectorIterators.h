/*
 * Vector-backed sample iterators for the tests. The input iterator hands out its stored samples in
 * order through Value and Next and reports format N at 44100 with the given channel count; Seek
 * and Position convert between frames and sample indexes by that count. The output iterator takes
 * each value through SetValue, appends it on Next and stays valid until it holds `capacity`
 * values.
 */
#pragma once
// Sample iterators over vectors, standing in for a producer and a consumer of samples.
#include "sample/buffer/SampleIterator.h"

#include <cstdint>
#include <vector>

namespace buffertest {

template <SL::EBitDepth N> class CVectorInputIterator : public SL::ITypedInputSampleIterator<N> {
public:
    using T = typename SL::CBufferSampleFormat<N>::T;

    // The frame count is samples divided by channels, rounded down. m_attribute can read
    // m_samples.size() here because m_samples is declared first and so is initialised first.
    explicit CVectorInputIterator(std::vector<T> samples, std::int32_t channels = 1)
        : m_samples(std::move(samples)),
          m_attribute(SL::CBitDepth(N), 44100.0, channels, static_cast<std::int32_t>(m_samples.size()) / channels) {}

    bool IsValid() const override { return m_index < m_samples.size(); }
    void Next() override { ++m_index; }
    // Reads without a bounds check, so it may only be called while IsValid holds.
    T Value() override { return m_samples[m_index]; }
    const SL::CSampleAttribute& Attribute() const override { return m_attribute; }
    std::int32_t TranslateIndex(std::int32_t index) const override { return index; }
    // A frame is channel-count samples, so frame 3 of a stereo stream is index 6. The frame is
    // neither checked nor clamped: seeking past the end makes IsValid false.
    std::int32_t Seek(std::int32_t frame) override {
        m_index = static_cast<std::size_t>(frame) * m_attribute.ChannelCount();
        return frame;
    }
    std::int32_t Position() const override {
        // Rounds down to whole frames, so in stereo indexes 6 and 7 both report position 3.
        return static_cast<std::int32_t>(m_index) / m_attribute.ChannelCount();
    }

    // The position in samples, not frames, used by the tests to check where a transfer stopped.
    std::size_t Index() const { return m_index; }

private:
    std::vector<T> m_samples;
    SL::CSampleAttribute m_attribute;
    std::size_t m_index = 0;
};

template <SL::EBitDepth N> class CVectorOutputIterator : public SL::ITypedOutputSampleIterator<N> {
public:
    using T = typename SL::CBufferSampleFormat<N>::T;

    explicit CVectorOutputIterator(std::size_t capacity) : m_capacity(capacity), m_attribute(SL::CBitDepth(N), 0.0, 1, 0) {}

    // Room remains while fewer than `capacity` values have been appended; only Next adds to
    // `written`.
    bool IsValid() const override { return written.size() < m_capacity; }
    // Appends the last value set; Next without a SetValue before it appends the previous value
    // again, or T{} if none was ever set.
    void Next() override { written.push_back(m_pending); }
    void SetValue(const T& value) override { m_pending = value; }
    const SL::CSampleAttribute& Attribute() const override { return m_attribute; }
    std::int32_t TranslateIndex(std::int32_t index) const override { return index; }
    std::int32_t Seek(std::int32_t) override { return 0; }
    std::int32_t Position() const override { return 0; }

    // Public so tests can compare the values received directly.
    std::vector<T> written;

private:
    std::size_t m_capacity;
    SL::CSampleAttribute m_attribute;
    T m_pending{};
};

} // namespace buffertest
