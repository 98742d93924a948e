#pragma once
// One sample value of any of the ten formats as a value of any format: integers meet reals through the
// normalised double (full scale +-1.0), rounded half away from zero and clamped on the way back; doubles
// narrow to float within +-FLT_MAX; complex, point and plain samples do not convert into each other
// (the result is the destination's zero). Every step is one IEEE double operation in a fixed order, so
// the bits are the same in every build: this code and all code including it compile with
// -ffp-contract=off, and a division by a full scale is never replaced by a reciprocal product.
#include "sample/base/SampleFormat.h"
#include "sample/channel/SampleRounding.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace SL {

template <EBitDepth N> using SampleElement = typename CSampleFormatTraits<N>::Element;

// How one ordered pair of formats converts.
enum class EConversionRule {
    IntegerToInteger, // normalise, scale, round, clamp
    IntegerToReal,    // normalise
    RealToInteger,    // scale, round, clamp; NaN gives the full scale
    Copy,             // the same real, complex or point format
    Widen,            // float to double (each part of a complex)
    Narrow,           // double to float within +-FLT_MAX (each part of a complex)
    Zero              // kinds that do not convert: the destination's all-zero element
};

template <EBitDepth S, EBitDepth D> constexpr EConversionRule ConversionRule() {
    constexpr ESampleKind ks = CSampleFormatTraits<S>::kKind;
    constexpr ESampleKind kd = CSampleFormatTraits<D>::kKind;
    if constexpr (ks == ESampleKind::Integer && kd == ESampleKind::Integer)
        return EConversionRule::IntegerToInteger;
    else if constexpr (ks == ESampleKind::Integer && kd == ESampleKind::Float)
        return EConversionRule::IntegerToReal;
    else if constexpr (ks == ESampleKind::Float && kd == ESampleKind::Integer)
        return EConversionRule::RealToInteger;
    else if constexpr (ks != kd || ks == ESampleKind::Integer)
        return EConversionRule::Zero;
    else if constexpr (S == D)
        return EConversionRule::Copy;
    else if constexpr (sizeof(typename CSampleFormatTraits<S>::Scalar) < sizeof(typename CSampleFormatTraits<D>::Scalar))
        return EConversionRule::Widen;
    else
        return EConversionRule::Narrow;
}

// Zero point Z and full scale M of an integer format, as doubles; its lowest produced value is 2Z - M.
template <EBitDepth N> inline constexpr double kZeroPoint = static_cast<double>(CSampleFormatTraits<N>::kZeroScalar);
template <EBitDepth N> inline constexpr double kFullScale = static_cast<double>(CSampleFormatTraits<N>::kFullScale);

// y = v * (M - Z) + Z, then rounded half away from zero and clamped to [2Z - M, M] (NaN gives M).
// A float is widened exactly first.
template <class R, class I> inline I ScaleRealToInteger(R v, double z, double m) {
    const double product = static_cast<double>(v) * (m - z);
    const double y = product + z;
    return RoundAndClamp<I>(y, static_cast<I>(2.0 * z - m), static_cast<I>(m));
}

// Below -FLT_MAX gives -FLT_MAX; above +FLT_MAX, or not a number, gives +FLT_MAX; else the nearest float.
inline float NarrowToFloat(double v) {
    return ClampToFloat(v, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

// The value x of format S as a value of format D.
template <EBitDepth S, EBitDepth D> inline SampleElement<D> ConvertSample(SampleElement<S> x) {
    using Out = SampleElement<D>;
    constexpr EConversionRule rule = ConversionRule<S, D>();
    if constexpr (rule == EConversionRule::IntegerToInteger) {
        return ScaleRealToInteger<double, Out>(NormalizeSample<S>(x), kZeroPoint<D>, kFullScale<D>);
    } else if constexpr (rule == EConversionRule::IntegerToReal) {
        return static_cast<Out>(NormalizeSample<S>(x));
    } else if constexpr (rule == EConversionRule::RealToInteger) {
        return ScaleRealToInteger<SampleElement<S>, Out>(x, kZeroPoint<D>, kFullScale<D>);
    } else if constexpr (rule == EConversionRule::Copy) {
        return x;
    } else if constexpr (rule == EConversionRule::Widen) {
        if constexpr (CSampleFormatTraits<D>::kKind == ESampleKind::Complex)
            return Out(static_cast<double>(x.real()), static_cast<double>(x.imag()));
        else
            return static_cast<Out>(x);
    } else if constexpr (rule == EConversionRule::Narrow) {
        if constexpr (CSampleFormatTraits<D>::kKind == ESampleKind::Complex) {
            const float re = NarrowToFloat(x.real());
            const float im = NarrowToFloat(x.imag());
            return Out(re, im);
        } else {
            return NarrowToFloat(x);
        }
    } else {
        return Out{};
    }
}

// The reciprocal of a full scale as an exact-product high part and a low part: x * hi + x * lo equals
// x / M bit for bit for every x of the format (16 and 24 bits; shown for each input by the tests).
template <EBitDepth N> struct CSplitReciprocal {
    static constexpr bool kExists = false;
};
template <> struct CSplitReciprocal<EBitDepth::INTEGER16> {
    static constexpr bool kExists = true;
    static constexpr double kHigh = 0x1.0002000400000p-15; // 37 bits: x * kHigh is exact
    static constexpr double kLow = 0x1.0002000400080p-60;
};
template <> struct CSplitReciprocal<EBitDepth::INTEGER24> {
    static constexpr bool kExists = true;
    static constexpr double kHigh = 0x1.0000020000000p-23; // 29 bits: x * kHigh is exact
    static constexpr double kLow = 0x1.0000020000040p-69;
};

namespace detail {
template <class T, bool Tabled> struct TableIndex {
    using type = unsigned char;
};
template <class T> struct TableIndex<T, true> {
    using type = std::make_unsigned_t<T>;
};
} // namespace detail

// ConvertSample<S, D> as a function object for whole runs of samples, giving the same bits faster:
// 8-bit sources and 16-bit sources into integers look the result up in a table that ConvertSample
// itself filled once (256 or 65,536 entries); 16- and 24-bit sources into reals normalise through the
// split reciprocal; every other pair computes.
template <EBitDepth S, EBitDepth D> class CSampleConverter {
    using In = SampleElement<S>;
    using Out = SampleElement<D>;
    static constexpr EConversionRule kRule = ConversionRule<S, D>();

public:
    static constexpr bool kTabled = std::is_integral_v<In> && sizeof(In) <= 2 &&
                                    (kRule == EConversionRule::IntegerToInteger ||
                                     (kRule == EConversionRule::IntegerToReal && sizeof(In) == 1));
    static constexpr bool kSplit = kRule == EConversionRule::IntegerToReal && CSplitReciprocal<S>::kExists;

    CSampleConverter() {
        if constexpr (kTabled)
            m_table = Table().data();
    }

    Out operator()(In x) const {
        if constexpr (kTabled) {
            return m_table[static_cast<Index>(x)];
        } else if constexpr (kSplit) {
            // An INTEGER24 channel may hold any 32-bit value; the split covers the 24-bit range.
            if constexpr (S == EBitDepth::INTEGER24) {
                if (x < -8388608 || x > 8388607)
                    return ConvertSample<S, D>(x);
            }
            const double v = static_cast<double>(x);
            const double high = v * CSplitReciprocal<S>::kHigh;
            const double low = v * CSplitReciprocal<S>::kLow;
            return static_cast<Out>(high + low);
        } else {
            return ConvertSample<S, D>(x);
        }
    }

private:
    using Index = typename detail::TableIndex<In, kTabled>::type;

    static const std::vector<Out>& Table() {
        static const std::vector<Out> table = [] {
            std::vector<Out> values(std::size_t{1} << (8 * sizeof(In)));
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = ConvertSample<S, D>(static_cast<In>(static_cast<Index>(i)));
            return values;
        }();
        return table;
    }

    const Out* m_table = nullptr;
};

} // namespace SL
