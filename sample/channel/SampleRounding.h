#pragma once
// Rounding of real values to small integers and scaling of integer samples to real values, by the
// sample library's exact rules: rounding half away from zero, limits tested so that NaN lands on
// the upper limit, integer samples scaled by their format's positive side (max - zero).
// (Whole-sample conversion lives with the sample-format conversion.)
#include "sample/base/SampleFormat.h"

#include <cmath>
#include <cstdint>

namespace SL {

// ceil(x - 0.5) for negative x, floor(x + 0.5) otherwise (NaN stays NaN).
inline double RoundHalfAwayFromZero(double x) {
    return x < 0.0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
}

namespace rounding {
// x limited to [min(a, b), max(a, b)], then truncated toward zero; NaN gives the upper bound.
template <class T> T Clamp(double x, T a, T b) {
    const T lo = a < b ? a : b;
    const T hi = a < b ? b : a;
    if (x < lo)
        return lo;
    if (!(x <= hi))
        return hi;
    return static_cast<T>(x);
}

// x rounded half away from zero and limited to [lo, hi]; NaN gives hi.
template <class T> T RoundAndClamp(double x, T lo, T hi) {
    return Clamp<T>(RoundHalfAwayFromZero(x), lo, hi);
}
} // namespace rounding

// x limited to the bounds (in either order) without rounding: below gives the lower, above or NaN the
// upper, otherwise x truncated toward zero. "Long" is the 32-bit stored integer.
inline std::int32_t ClampToLong(double x, std::int32_t a, std::int32_t b) { return rounding::Clamp(x, a, b); }
inline short ClampToShort(double x, short a, short b) { return rounding::Clamp(x, a, b); }
inline signed char ClampToSignedChar(double x, signed char a, signed char b) { return rounding::Clamp(x, a, b); }
inline unsigned char ClampToUnsignedChar(double x, unsigned char a, unsigned char b) {
    return rounding::Clamp(x, a, b);
}

// x rounded half away from zero and limited to [-127, 127].
inline signed char RoundToSignedChar(double x) {
    return rounding::RoundAndClamp<signed char>(RoundHalfAwayFromZero(x), -127, 127);
}

// x limited to [lo, hi]; NaN gives hi.
inline float ClampToFloat(float x, float lo, float hi) {
    if (x < lo)
        return lo;
    if (!(x <= hi))
        return hi;
    return x;
}
// The same with both bounds first narrowed to float.
inline float ClampToFloat(float x, double lo, double hi) {
    return ClampToFloat(x, static_cast<float>(lo), static_cast<float>(hi));
}
// Compared in double precision; the result narrowed to float.
inline float ClampToFloat(double x, float lo, float hi) {
    if (x < lo)
        return lo;
    if (!(x <= hi))
        return hi;
    return static_cast<float>(x);
}

// (x - zero) / (max - zero): the denominator a 32-bit integer, the quotient in double, then R.
template <class T, class R> R ScaleIntegerToReal(T x, T zero, T max) {
    const std::int32_t denominator = static_cast<std::int32_t>(max) - static_cast<std::int32_t>(zero);
    const double numerator = static_cast<double>(x) - static_cast<double>(zero);
    return static_cast<R>(numerator / denominator);
}

// An integer sample of format N as a real value: its zero level gives 0.0, its maximum 1.0.
template <EBitDepth N> double NormalizeSample(typename CSampleFormatTraits<N>::Element x) {
    using Traits = CSampleFormatTraits<N>;
    static_assert(Traits::kKind == ESampleKind::Integer, "integer sample formats only");
    return ScaleIntegerToReal<typename Traits::Element, double>(x, Traits::kZeroScalar, Traits::kFullScale);
}

} // namespace SL
