#pragma once
// The two inner loops of the conversion families over plain memory: interleaved bytes of format S into
// per-channel runs of format D, and one channel's run of format S into its column of interleaved bytes
// of format D. Each pair is its own instance with the byte order fixed per call, so a step is one
// decode, one conversion and one store. Nothing is checked; the callers size everything.
#include "sample/convert/InterleavedBuffer.h"
#include "sample/convert/SampleConversion.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace SL {

namespace detail {

// One and two channels get loops of their own over unaliased pointers, which the compiler vectorises.
template <EBitDepth S, bool Reverse, class Convert, class Out>
void DeinterleaveMono(const std::uint8_t* __restrict p, std::size_t frames, Out* __restrict o, bool bigEndian24,
                      const Convert& convert) {
    constexpr std::size_t width = CSampleCodec<S>::kWidth;
    for (std::size_t f = 0; f < frames; ++f)
        o[f] = convert(CSampleCodec<S>::Read(p + f * width, Reverse, bigEndian24));
}

template <EBitDepth S, bool Reverse, class Convert, class Out>
void DeinterleaveStereo(const std::uint8_t* __restrict p, std::size_t frames, Out* __restrict o0, Out* __restrict o1,
                        bool bigEndian24, const Convert& convert) {
    constexpr std::size_t width = CSampleCodec<S>::kWidth;
    for (std::size_t f = 0; f < frames; ++f) {
        o0[f] = convert(CSampleCodec<S>::Read(p + 2 * f * width, Reverse, bigEndian24));
        o1[f] = convert(CSampleCodec<S>::Read(p + (2 * f + 1) * width, Reverse, bigEndian24));
    }
}

} // namespace detail

// Frame f of `bytes` (channel count C, element width of S) goes to out[c][f] for every channel c.
template <EBitDepth S, EBitDepth D>
void DeinterleaveFrames(const std::uint8_t* bytes, std::int32_t order, std::int32_t channels, std::size_t frames,
                        SampleElement<D>* const* out) {
    using Codec = CSampleCodec<S>;
    constexpr std::size_t width = Codec::kWidth;
    if constexpr (ConversionRule<S, D>() == EConversionRule::Zero) {
        for (std::int32_t c = 0; c < channels; ++c)
            for (std::size_t f = 0; f < frames; ++f)
                out[c][f] = SampleElement<D>{};
    } else {
        const CSampleConverter<S, D> convert;
        const bool bigEndian24 = order == GT::CEndianness::kBigEndian;
        auto run = [&](auto reverseTag) {
            constexpr bool reverse = decltype(reverseTag)::value;
            if (channels == 1) {
                detail::DeinterleaveMono<S, reverse>(bytes, frames, out[0], bigEndian24, convert);
            } else if (channels == 2) {
                detail::DeinterleaveStereo<S, reverse>(bytes, frames, out[0], out[1], bigEndian24, convert);
            } else {
                const std::uint8_t* p = bytes;
                for (std::size_t f = 0; f < frames; ++f)
                    for (std::int32_t c = 0; c < channels; ++c, p += width)
                        out[c][f] = convert(Codec::Read(p, reverse, bigEndian24));
            }
        };
        if (order == GT::CEndianness::kLittleEndian)
            run(std::false_type{});
        else
            run(std::true_type{});
    }
}

// Writes `count` samples of one channel, converted to D, into the column that starts at `column`,
// one frame (`stride` bytes) apart.
template <EBitDepth S, EBitDepth D>
void InterleaveColumn(const SampleElement<S>* in, std::size_t count, std::uint8_t* column, std::size_t stride,
                      std::int32_t order) {
    using Codec = CSampleCodec<D>;
    const CSampleConverter<S, D> convert;
    const bool reverse = order != GT::CEndianness::kLittleEndian;
    const bool bigEndian24 = order == GT::CEndianness::kBigEndian;
    for (std::size_t k = 0; k < count; ++k, column += stride)
        Codec::Write(column, convert(in[k]), reverse, bigEndian24);
}

} // namespace SL
