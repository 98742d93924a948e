#pragma once
// A typed view of a byte string of interleaved frames (one sample of every channel per frame, channel 0
// first) and forward iterators that read or write the samples of a run of channels frame by frame.
// The view owns nothing and checks nothing: the bytes must stay in place while it is used, and readers
// take whole frames only. Byte order 1 is the machine's own; any other value reverses multi-byte values
// (each part of a complex or point by itself), while packed 24-bit samples are big-endian only for 0.
#include "foundation/ByteOrder.h"
#include "sample/base/SampleFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

namespace SL {

// Reading and writing one sample of format N at a byte position.
template <EBitDepth N> struct CSampleCodec {
    using T = typename CSampleFormatTraits<N>::Element;
    using Scalar = typename CSampleFormatTraits<N>::Scalar;
    static constexpr int kWidth = CSampleFormatTraits<N>::kFileBytes;

    // `reverse`: the bytes of each multi-byte part are reversed; `bigEndian24`: packed 24-bit samples
    // are most significant byte first.
    static T Read(const std::uint8_t* p, bool reverse, bool bigEndian24) {
        if constexpr (N == EBitDepth::INTEGER24) {
            const std::uint32_t v = bigEndian24 ? (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]
                                                : (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
            return static_cast<std::int32_t>(v << 8) >> 8;
        } else if constexpr (sizeof(T) == sizeof(Scalar)) {
            return ReadScalar(p, reverse);
        } else {
            const Scalar a = ReadScalar(p, reverse);
            const Scalar b = ReadScalar(p + sizeof(Scalar), reverse);
            if constexpr (N == EBitDepth::POINT64)
                return T{a, b};
            else
                return T(a, b);
        }
    }

    static void Write(std::uint8_t* p, const T& value, bool reverse, bool bigEndian24) {
        if constexpr (N == EBitDepth::INTEGER24) {
            const auto v = static_cast<std::uint32_t>(value);
            const std::uint8_t lo = v & 0xFF, mid = (v >> 8) & 0xFF, hi = (v >> 16) & 0xFF;
            p[0] = bigEndian24 ? hi : lo;
            p[1] = mid;
            p[2] = bigEndian24 ? lo : hi;
        } else if constexpr (sizeof(T) == sizeof(Scalar)) {
            WriteScalar(p, value, reverse);
        } else if constexpr (N == EBitDepth::POINT64) {
            WriteScalar(p, value.x, reverse);
            WriteScalar(p + sizeof(Scalar), value.y, reverse);
        } else {
            WriteScalar(p, value.real(), reverse);
            WriteScalar(p + sizeof(Scalar), value.imag(), reverse);
        }
    }

private:
    using Bits = std::conditional_t<sizeof(Scalar) == 1, std::uint8_t,
                                    std::conditional_t<sizeof(Scalar) == 2, std::uint16_t,
                                                       std::conditional_t<sizeof(Scalar) == 4, std::uint32_t,
                                                                          std::uint64_t>>>;

    static Bits Reversed(Bits bits) {
        if constexpr (sizeof(Bits) == 1)
            return bits;
        else if constexpr (sizeof(Bits) == 2)
            return __builtin_bswap16(bits);
        else if constexpr (sizeof(Bits) == 4)
            return __builtin_bswap32(bits);
        else
            return __builtin_bswap64(bits);
    }

    static Scalar ReadScalar(const std::uint8_t* p, bool reverse) {
        Bits bits;
        std::memcpy(&bits, p, sizeof bits);
        if (reverse)
            bits = Reversed(bits);
        Scalar v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    static void WriteScalar(std::uint8_t* p, Scalar v, bool reverse) {
        Bits bits;
        std::memcpy(&bits, &v, sizeof bits);
        if (reverse)
            bits = Reversed(bits);
        std::memcpy(p, &bits, sizeof bits);
    }
};

template <EBitDepth N> class CInterleavedBuffer : public GT::CEndianed {
public:
    using T = typename CSampleFormatTraits<N>::Element;
    static constexpr int kWidth = CSampleFormatTraits<N>::kFileBytes;

    // Channels first .. second - 1 of every frame; 0 <= first < second <= channel count.
    using CChannelRange = std::pair<std::int32_t, std::int32_t>;

    class CIteratorBase : public GT::CEndianed {
    public:
        CIteratorBase(std::int32_t order, std::uint8_t* first, std::int32_t channels, CChannelRange range)
            : GT::CEndianed(order), m_reverse(order != kLittleEndian), m_bigEndian24(order == kBigEndian),
              m_firstChannel(range.first), m_lastChannel(range.second - 1),
              m_frameSkip((range.first - range.second + channels + 1) * kWidth), m_channel(range.first),
              m_position(first + std::ptrdiff_t{range.first} * kWidth) {}
        CIteratorBase(const CIteratorBase&) = default;
        // Takes the other's position and range; this iterator keeps its own byte order.
        CIteratorBase& operator=(const CIteratorBase& other) {
            m_firstChannel = other.m_firstChannel;
            m_lastChannel = other.m_lastChannel;
            m_frameSkip = other.m_frameSkip;
            m_channel = other.m_channel;
            m_position = other.m_position;
            return *this;
        }

        void SetEndianness(std::int32_t order) override {
            GT::CEndianed::SetEndianness(order);
            m_reverse = order != kLittleEndian;
            m_bigEndian24 = order == kBigEndian;
        }

        // Exchanges position and range; the byte orders stay.
        void Swap(CIteratorBase& other) {
            std::swap(m_firstChannel, other.m_firstChannel);
            std::swap(m_lastChannel, other.m_lastChannel);
            std::swap(m_frameSkip, other.m_frameSkip);
            std::swap(m_channel, other.m_channel);
            std::swap(m_position, other.m_position);
        }

        std::int32_t Channel() const { return m_channel; }
        std::int32_t FrameSkip() const { return m_frameSkip; }
        const std::uint8_t* Position() const { return m_position; }

        friend bool operator==(const CIteratorBase& a, const CIteratorBase& b) { return a.m_position == b.m_position; }

    protected:
        void Increment() {
            if (m_channel < m_lastChannel) {
                ++m_channel;
                m_position += kWidth;
            } else {
                m_channel = m_firstChannel;
                m_position += m_frameSkip;
            }
        }
        T Get() const { return CSampleCodec<N>::Read(m_position, m_reverse, m_bigEndian24); }
        void Put(const T& value) const { CSampleCodec<N>::Write(m_position, value, m_reverse, m_bigEndian24); }

    private:
        bool m_reverse;
        bool m_bigEndian24;
        std::int32_t m_firstChannel;
        std::int32_t m_lastChannel;
        std::int32_t m_frameSkip; // bytes from the last channel of a frame to the first of the next
        std::int32_t m_channel;
        std::uint8_t* m_position;
    };

    class CInputIterator : public CIteratorBase {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = int;
        using reference = T;
        using pointer = void;

        using CIteratorBase::CIteratorBase;

        T operator*() const { return this->Get(); }
        CInputIterator& operator++() {
            this->Increment();
            return *this;
        }
        CInputIterator operator++(int) {
            CInputIterator before(*this);
            this->Increment();
            return before;
        }
    };

    class COutputIterator : public CIteratorBase {
    public:
        // Assigning a sample to it stores the sample at its iterator's position.
        class COutputProxy {
        public:
            explicit COutputProxy(const COutputIterator* owner) : m_owner(owner) {}
            COutputProxy& operator=(const T& value) {
                m_owner->Put(value);
                return *this;
            }

        private:
            const COutputIterator* m_owner;
        };

        using iterator_category = std::forward_iterator_tag;
        using value_type = COutputProxy;
        using difference_type = int;
        using reference = COutputProxy&;
        using pointer = void;

        COutputIterator(std::int32_t order, std::uint8_t* first, std::int32_t channels, CChannelRange range)
            : CIteratorBase(order, first, channels, range), m_proxy(this) {}
        COutputIterator(const COutputIterator& other) : CIteratorBase(other), m_proxy(this) {}
        COutputIterator& operator=(const COutputIterator& other) {
            CIteratorBase::operator=(other);
            return *this;
        }

        COutputProxy& operator*() { return m_proxy; }
        COutputIterator& operator++() {
            this->Increment();
            return *this;
        }
        COutputIterator operator++(int) {
            COutputIterator before(*this);
            this->Increment();
            return before;
        }

    private:
        friend class COutputProxy;
        COutputProxy m_proxy;
    };

    CInterleavedBuffer(std::int32_t order, std::uint8_t* first, std::uint8_t* end, std::int32_t channels)
        : GT::CEndianed(order), m_first(first), m_end(end), m_channels(channels) {}

    // A view for reading only; writing through it is not allowed.
    static CInterleavedBuffer ForReading(std::int32_t order, const std::uint8_t* first, const std::uint8_t* end,
                                         std::int32_t channels) {
        return CInterleavedBuffer(order, const_cast<std::uint8_t*>(first), const_cast<std::uint8_t*>(end), channels);
    }

    CInputIterator Begin(CChannelRange range) const { return CInputIterator(Endianness(), m_first, m_channels, range); }
    // Equals Begin advanced over every frame when the string is a whole number of frames.
    CInputIterator End(CChannelRange range) const { return CInputIterator(Endianness(), m_end, m_channels, range); }
    COutputIterator BeginOutput(CChannelRange range) const {
        return COutputIterator(Endianness(), m_first, m_channels, range);
    }

    std::int32_t ChannelCount() const { return m_channels; }

private:
    std::uint8_t* m_first;
    std::uint8_t* m_end;
    std::int32_t m_channels;
};

} // namespace SL
