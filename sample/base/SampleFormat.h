#pragma once
// The ten sample formats of the sample library, listed once. The format code is the template
// argument of every typed class; traits, explicit instantiations and the run-time to compile-time
// dispatch are all generated from SL_SAMPLE_FORMATS.
//
// Code layout: bits 0-15 bits per element (the whole element, both parts of a complex or point),
// bit 16 integer, bit 17 IEEE floating point, bit 18 complex, bit 19 point, bit 31 unsigned.
#include "sample/base/Point.h"

#include <complex>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace SL {

enum class ESampleKind { Integer, Float, Complex, Point };

// X(name, code, element type, scalar type, bytes in a file, zero value, full-scale value, kind)
// The zero value is the element's silence; the full-scale value is the largest positive scalar
// (the modulus 1.0 for complex and point elements). A visitor that needs only some columns takes
// the rest as `...`, e.g. #define NAME_ONLY(name, ...).
#define SL_SAMPLE_FORMATS(X) SL_SAMPLE_FORMATS_WITH(SL_SAMPLE_FORMAT_APPLY_, X)

// The table itself; every row hands the extra argument A to X first.
// clang-format off
#define SL_SAMPLE_FORMATS_WITH(X, A)                                                           \
    X(A, INTEGER8S, 0x00010008u, std::int8_t,          std::int8_t,  1,  0,    127,        Integer) \
    X(A, INTEGER8,  0x80010008u, std::uint8_t,         std::uint8_t, 1,  128,  255,        Integer) \
    X(A, INTEGER16, 0x00010010u, std::int16_t,         std::int16_t, 2,  0,    32767,      Integer) \
    X(A, INTEGER24, 0x00010018u, std::int32_t,         std::int32_t, 3,  0,    8388607,    Integer) \
    X(A, INTEGER32, 0x00010020u, std::int32_t,         std::int32_t, 4,  0,    2147483647, Integer) \
    X(A, FLOAT32,   0x00020020u, float,                float,        4,  0.0f, 1.0f,       Float)   \
    X(A, FLOAT64,   0x00020040u, double,               double,       8,  0.0,  1.0,        Float)   \
    X(A, COMPLEX32, 0x00040040u, std::complex<float>,  float,        8,  0.0f, 1.0f,       Complex) \
    X(A, COMPLEX64, 0x00040080u, std::complex<double>, double,       16, 0.0,  1.0,        Complex) \
    X(A, POINT64,   0x00080080u, GT::CPointT<double>,  double,       16, 0.0,  1.0,        Point)
// clang-format on
#define SL_SAMPLE_FORMAT_APPLY_(X, ...) X(__VA_ARGS__)

// The ten instances of a class template over the format code: the declarations for its header
// (SL_EXTERN_SAMPLE_FORMAT_TEMPLATES(SL::CChannel)) and the definitions for its one source
// (SL_INSTANTIATE_SAMPLE_FORMAT_TEMPLATES(SL::CChannel)).
#define SL_EXTERN_SAMPLE_FORMAT_TEMPLATE_(T, name, ...) extern template class T<::SL::EBitDepth::name>;
#define SL_EXTERN_SAMPLE_FORMAT_TEMPLATES(T) SL_SAMPLE_FORMATS_WITH(SL_EXTERN_SAMPLE_FORMAT_TEMPLATE_, T)
#define SL_INSTANTIATE_SAMPLE_FORMAT_TEMPLATE_(T, name, ...) template class T<::SL::EBitDepth::name>;
#define SL_INSTANTIATE_SAMPLE_FORMAT_TEMPLATES(T) SL_SAMPLE_FORMATS_WITH(SL_INSTANTIATE_SAMPLE_FORMAT_TEMPLATE_, T)

// The sample-format codes with their exact values. NONE (0) names no format.
enum class EBitDepth : std::int32_t {
    NONE = 0,
#define SL_BIT_DEPTH_ENUMERATOR_(name, code, ...) name = static_cast<std::int32_t>(code),
    SL_SAMPLE_FORMATS(SL_BIT_DEPTH_ENUMERATOR_)
#undef SL_BIT_DEPTH_ENUMERATOR_
};

inline constexpr int kSampleFormatCount = 10;

// Compile-time description of one format; defined for the ten formats only.
template <EBitDepth N> struct CSampleFormatTraits;

#define SL_SAMPLE_FORMAT_TRAITS_(name, code, element, scalar, fileBytes, zero, fullScale, kind)              \
    template <> struct CSampleFormatTraits<EBitDepth::name> {                                                \
        using Element = element;                                                                             \
        using Scalar = scalar;                                                                               \
        static constexpr EBitDepth kCode = EBitDepth::name;                                                  \
        static constexpr const char* kName = #name;                                                          \
        static constexpr int kFileBytes = fileBytes;                                                         \
        static constexpr int kBits = static_cast<int>((code)&0xFFFFu);                                       \
        static constexpr ESampleKind kKind = ESampleKind::kind;                                              \
        static constexpr bool kUnsigned = ((code)&0x80000000u) != 0;                                         \
        static constexpr Scalar kZeroScalar = static_cast<Scalar>(zero);                                     \
        static constexpr Scalar kFullScale = static_cast<Scalar>(fullScale);                                 \
        static constexpr Element Zero() { return Element{kZeroScalar}; }                                     \
    };
SL_SAMPLE_FORMATS(SL_SAMPLE_FORMAT_TRAITS_)
#undef SL_SAMPLE_FORMAT_TRAITS_

// True for the ten format codes (NONE and anything else are false).
constexpr bool IsSampleFormat(EBitDepth code) {
    switch (code) {
#define SL_SAMPLE_FORMAT_CASE_(name, ...) case EBitDepth::name:
        SL_SAMPLE_FORMATS(SL_SAMPLE_FORMAT_CASE_)
#undef SL_SAMPLE_FORMAT_CASE_
        return true;
    default:
        return false;
    }
}

// Tag handed to a visitor: decltype(tag)::value is the format code as a constant expression.
template <EBitDepth N> using SampleFormatTag = std::integral_constant<EBitDepth, N>;

namespace detail {
template <class Tuple, template <class...> class List> struct RebindSampleFormats;
template <class... Tags, template <class...> class List>
struct RebindSampleFormats<std::tuple<Tags...>, List> {
    using type = List<Tags...>;
};
#define SL_SAMPLE_FORMAT_TUPLE_(name, ...) std::tuple<SampleFormatTag<EBitDepth::name>>{},
using AllSampleFormatTags =
    decltype(std::tuple_cat(SL_SAMPLE_FORMATS(SL_SAMPLE_FORMAT_TUPLE_) std::tuple<>{}));
#undef SL_SAMPLE_FORMAT_TUPLE_
} // namespace detail

// List<SampleFormatTag<INTEGER8S>, ..., SampleFormatTag<POINT64>>, in table order (for type lists
// such as typed test suites).
template <template <class...> class List>
using SampleFormatList = typename detail::RebindSampleFormats<detail::AllSampleFormatTags, List>::type;

// Calls f(SampleFormatTag<N>{}) for the format whose code is given; returns false, without
// calling f, for a code that is not one of the ten formats.
template <class F> constexpr bool VisitSampleFormat(EBitDepth code, F&& f) {
    switch (code) {
#define SL_SAMPLE_FORMAT_VISIT_(name, ...)                                                                   \
    case EBitDepth::name:                                                                                    \
        std::forward<F>(f)(SampleFormatTag<EBitDepth::name>{});                                              \
        return true;
        SL_SAMPLE_FORMATS(SL_SAMPLE_FORMAT_VISIT_)
#undef SL_SAMPLE_FORMAT_VISIT_
    default:
        return false;
    }
}

// Returns f(SampleFormatTag<N>{}) for the format whose code is given, `otherwise` for any other code.
template <class R, class F> constexpr R DispatchSampleFormat(EBitDepth code, F&& f, R otherwise) {
    switch (code) {
#define SL_SAMPLE_FORMAT_DISPATCH_(name, ...)                                                                \
    case EBitDepth::name:                                                                                    \
        return static_cast<R>(std::forward<F>(f)(SampleFormatTag<EBitDepth::name>{}));
        SL_SAMPLE_FORMATS(SL_SAMPLE_FORMAT_DISPATCH_)
#undef SL_SAMPLE_FORMAT_DISPATCH_
    default:
        return otherwise;
    }
}

// Bytes one element takes in a wave file (3 for INTEGER24); 0 for a code that is no format.
constexpr int FileBytesOf(EBitDepth code) {
    return DispatchSampleFormat(
        code, [](auto tag) { return CSampleFormatTraits<decltype(tag)::value>::kFileBytes; }, 0);
}

constexpr std::int32_t CodeOf(EBitDepth code) {
    return static_cast<std::int32_t>(code);
}

} // namespace SL
