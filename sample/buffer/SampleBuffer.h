#pragma once
// Typed, random-access views of interleaved sample bytes that lie in memory or inside a wave file.
// A buffer copies no samples: it describes them with a sample attribute and hands out cursors,
// small values that stand on one sample, read or write it in the buffer's byte order and step to
// the next sample to visit. Every cursor owns its locator and incrementer; copies clone both.
#include "sample/base/SampleAttribute.h"
#include "sample/buffer/SampleEndianConverter.h"
#include "sample/buffer/SampleIncrementer.h"
#include "sample/buffer/SampleLocator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace SL {

class ISampleBuffer {
public:
    virtual ~ISampleBuffer() = default;
    virtual const CSampleAttribute& Attribute() const = 0;
    // True when the samples lie in memory and may be addressed directly.
    virtual bool IsReferential() const = 0;
    // First sample byte, one past the last, and a frame's first byte; null when not in memory.
    virtual std::uint8_t* Begin() const = 0;
    virtual std::uint8_t* End() const = 0;
    virtual std::uint8_t* FrameAddress(std::int32_t frame) const = 0;
    // The largest magnitude per channel, in stored units (INTEGER8 unscaled, 128 being silence).
    virtual std::vector<double> PeakLevels() const = 0;
};

// What the input and output cursors share: locator, incrementer and the buffer's byte order.
template <EBitDepth N, class Cursor> class CSampleCursorBase {
public:
    using T = typename CBufferSampleFormat<N>::T;
    static constexpr int K = CBufferSampleFormat<N>::K;
    using CIncrementer = ISampleIncrementer<K>;

    // Moves the locator by the incrementer's first offset, onto the first sample to visit.
    CSampleCursorBase(std::int32_t byteOrder, std::shared_ptr<ISampleLocator> locator,
                      std::shared_ptr<CIncrementer> incrementer)
        : m_locator(std::move(locator)), m_incrementer(std::move(incrementer)), m_converter(byteOrder) {
        m_locator->Advance(m_incrementer->FirstOffset());
    }
    CSampleCursorBase(const CSampleCursorBase& other)
        : m_locator(other.m_locator->Clone()), m_incrementer(other.m_incrementer->Clone()),
          m_converter(other.m_converter) {}
    CSampleCursorBase(CSampleCursorBase&&) noexcept = default;
    CSampleCursorBase& operator=(const CSampleCursorBase& other) {
        CSampleCursorBase copy(other);
        return *this = std::move(copy);
    }
    CSampleCursorBase& operator=(CSampleCursorBase&&) noexcept = default;

    Cursor& operator++() {
        m_locator->Advance(m_incrementer->NextStep());
        return static_cast<Cursor&>(*this);
    }
    Cursor operator++(int) {
        Cursor before(static_cast<const Cursor&>(*this));
        ++*this;
        return before;
    }
    // The only end test: both locators stand on the same byte position.
    bool operator==(const CSampleCursorBase& other) const { return m_locator->IsSameLocation(*other.m_locator); }

    ISampleLocator& Locator() const { return *m_locator; }
    std::int32_t ByteOrder() const { return m_converter.Endianness(); }

protected:
    // Declared in this order so that destruction releases the incrementer, then the locator.
    std::shared_ptr<ISampleLocator> m_locator;
    std::shared_ptr<CIncrementer> m_incrementer;
    CSampleEndianConverter<N> m_converter;
};

template <EBitDepth N> class ITypedSampleBuffer : public ISampleBuffer {
public:
    using T = typename CBufferSampleFormat<N>::T;
    static constexpr int K = CBufferSampleFormat<N>::K;

    class CInputCursor : public CSampleCursorBase<N, CInputCursor> {
    public:
        using CSampleCursorBase<N, CInputCursor>::CSampleCursorBase;
        // The sample under the cursor, in native byte order.
        T Read() const { return this->m_converter.Decode(this->m_locator->Address()); }
        T operator*() const { return Read(); }
    };

    class COutputCursor : public CSampleCursorBase<N, COutputCursor> {
    public:
        // What `*cursor = value` assigns through.
        class CProxy {
        public:
            explicit CProxy(COutputCursor& cursor) : m_cursor(&cursor) {}
            CProxy& operator=(const T& value) {
                m_cursor->Write(value);
                return *this;
            }

        private:
            COutputCursor* m_cursor;
        };

        using CSampleCursorBase<N, COutputCursor>::CSampleCursorBase;
        // Stores the value in the buffer's byte order; a file locator writes it when it next moves.
        void Write(const T& value) { this->m_converter.Encode(value, this->m_locator->Address()); }
        CProxy operator*() { return CProxy(*this); }
    };

    // Visits whole frames only: a trailing partial frame is not read; no channels gives no entries.
    std::vector<double> PeakLevels() const override {
        const std::int32_t channels = std::max<std::int32_t>(0, Attribute().ChannelCount());
        std::vector<double> peaks(static_cast<std::size_t>(channels), 0.0);
        if (channels == 0)
            return peaks;
        const std::int64_t frames = SampleCount() / channels;
        CInputCursor cursor = InputBegin();
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            for (std::int32_t channel = 0; channel < channels; ++channel, ++cursor)
                peaks[channel] = std::max(peaks[channel], std::fabs(static_cast<double>(cursor.Read())));
        }
        return peaks;
    }

    // Samples that a walk over all channels from the begin to the end cursor visits: the whole
    // samples between them. Walks count with it rather than wait for the end cursor, so a span that
    // is not a whole number of samples never lets a cursor run past the end.
    virtual std::int64_t SampleCount() const = 0;

    // Selection: channel indices in visiting order, or null for all channels in stored order.
    virtual CInputCursor InputBegin(const CChannelSelection* selection) const = 0;
    virtual CInputCursor InputBegin() const = 0;
    virtual CInputCursor InputEnd(const CChannelSelection* selection) const = 0;
    virtual CInputCursor InputEnd() const = 0;
    virtual CInputCursor InputAt(const CChannelSelection* selection, std::int32_t frame) const = 0;
    virtual CInputCursor InputAt(std::int32_t frame) const = 0;
    virtual COutputCursor OutputBegin(const CChannelSelection* selection) const = 0;
    virtual COutputCursor OutputBegin() const = 0;
    virtual COutputCursor OutputEnd(const CChannelSelection* selection) const = 0;
    virtual COutputCursor OutputEnd() const = 0;
    virtual COutputCursor OutputAt(const CChannelSelection* selection, std::int32_t frame) const = 0;
    virtual COutputCursor OutputAt(std::int32_t frame) const = 0;
};

// The base of every concrete buffer: the attribute and the cursor accessors, built on the byte
// positions and locators the concrete buffer supplies.
template <EBitDepth N> class ASampleBuffer : public ITypedSampleBuffer<N> {
public:
    using typename ITypedSampleBuffer<N>::CInputCursor;
    using typename ITypedSampleBuffer<N>::COutputCursor;
    static constexpr int K = CBufferSampleFormat<N>::K;

    explicit ASampleBuffer(const CSampleAttribute& attribute) : m_attribute(attribute) {}

    const CSampleAttribute& Attribute() const override { return m_attribute; }
    std::int64_t SampleCount() const override { return std::max<std::int64_t>(0, ByteSize()) / K; }

    CInputCursor InputBegin(const CChannelSelection* selection) const override {
        return CreateInputCursor(BeginOffset(), selection);
    }
    CInputCursor InputBegin() const override { return InputBegin(nullptr); }
    CInputCursor InputEnd(const CChannelSelection* selection) const override {
        return CreateInputCursor(EndOffset(), selection);
    }
    CInputCursor InputEnd() const override { return InputEnd(nullptr); }
    CInputCursor InputAt(const CChannelSelection* selection, std::int32_t frame) const override {
        return CreateInputCursor(FramePosition(frame), selection);
    }
    CInputCursor InputAt(std::int32_t frame) const override { return InputAt(nullptr, frame); }
    COutputCursor OutputBegin(const CChannelSelection* selection) const override {
        return CreateOutputCursor(BeginOffset(), selection);
    }
    COutputCursor OutputBegin() const override { return OutputBegin(nullptr); }
    COutputCursor OutputEnd(const CChannelSelection* selection) const override {
        return CreateOutputCursor(EndOffset(), selection);
    }
    COutputCursor OutputEnd() const override { return OutputEnd(nullptr); }
    COutputCursor OutputAt(const CChannelSelection* selection, std::int32_t frame) const override {
        return CreateOutputCursor(FramePosition(frame), selection);
    }
    COutputCursor OutputAt(std::int32_t frame) const override { return OutputAt(nullptr, frame); }

    // A cursor at a byte position of the buffer's locator space. The selection is applied unless it
    // is null or lists every channel once in stored order; an empty selection or an index outside
    // the frame throws std::invalid_argument.
    virtual CInputCursor CreateInputCursor(std::int64_t position, const CChannelSelection* selection) const {
        return CInputCursor(m_attribute.Endianness(), RequireLocator(position), CreateIncrementer(selection));
    }
    virtual COutputCursor CreateOutputCursor(std::int64_t position, const CChannelSelection* selection) const {
        return COutputCursor(m_attribute.Endianness(), RequireLocator(position), CreateIncrementer(selection));
    }

    virtual std::int64_t BeginOffset() const = 0;
    virtual std::int64_t EndOffset() const = 0;
    virtual std::int64_t ByteSize() const = 0;
    // A locator standing on a byte position, or null when the buffer has nothing to locate in.
    virtual std::shared_ptr<ISampleLocator> CreateLocator(std::int64_t position) const = 0;

private:
    // No bound applies: the frame may lie beyond the frame count.
    std::int64_t FramePosition(std::int32_t frame) const {
        return BeginOffset() + std::int64_t{m_attribute.BytesPerSample()} * m_attribute.ChannelCount() * frame;
    }

    std::shared_ptr<ISampleLocator> RequireLocator(std::int64_t position) const {
        std::shared_ptr<ISampleLocator> locator = CreateLocator(position);
        if (!locator)
            throw std::logic_error("sample buffer without storage makes no cursors");
        return locator;
    }

    std::shared_ptr<ISampleIncrementer<K>> CreateIncrementer(const CChannelSelection* selection) const {
        const std::int32_t channels = m_attribute.ChannelCount();
        if (selection) {
            bool storedOrder = static_cast<std::int64_t>(selection->size()) == channels;
            for (std::size_t i = 0; storedOrder && i < selection->size(); ++i)
                storedOrder = (*selection)[i] == static_cast<std::int32_t>(i);
            if (!storedOrder)
                return std::make_shared<CSampleIncrementer<K>>(channels, *selection);
        }
        return std::make_shared<CLinearSampleIncrementer<K>>();
    }

    CSampleAttribute m_attribute;
};

} // namespace SL
