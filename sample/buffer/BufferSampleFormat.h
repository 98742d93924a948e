#pragma once
// The six sample formats that sample buffers, cursors, converters, iterators and transformers exist
// for, listed once, with the bytes one stored element takes (K) and a run-time dispatch over them.
#include "sample/base/SampleFormat.h"

#include <cstdint>

namespace SL {

// X(name, K): INTEGER8 is unsigned with silence at 128; INTEGER24 is packed in three bytes.
#define SL_BUFFER_SAMPLE_FORMATS(X)                                                                          \
    X(INTEGER8, 1)                                                                                           \
    X(INTEGER16, 2)                                                                                          \
    X(INTEGER24, 3)                                                                                          \
    X(INTEGER32, 4)                                                                                          \
    X(FLOAT32, 4)                                                                                            \
    X(FLOAT64, 8)

// The instances of a class template over the format code, for its header and for its one source.
#define SL_EXTERN_BUFFER_TEMPLATE_(T, name) extern template class T<::SL::EBitDepth::name>;
#define SL_INSTANTIATE_BUFFER_TEMPLATE_(T, name) template class T<::SL::EBitDepth::name>;

constexpr bool IsBufferSampleFormat(EBitDepth code) {
    switch (code) {
#define SL_BUFFER_FORMAT_CASE_(name, K) case EBitDepth::name:
        SL_BUFFER_SAMPLE_FORMATS(SL_BUFFER_FORMAT_CASE_)
#undef SL_BUFFER_FORMAT_CASE_
        return true;
    default:
        return false;
    }
}

// Returns f(SampleFormatTag<N>{}) for one of the six formats, `otherwise` for any other code.
template <class R, class F> constexpr R DispatchBufferSampleFormat(EBitDepth code, F&& f, R otherwise) {
    switch (code) {
#define SL_BUFFER_FORMAT_DISPATCH_(name, K)                                                                  \
    case EBitDepth::name:                                                                                    \
        return static_cast<R>(f(SampleFormatTag<EBitDepth::name>{}));
        SL_BUFFER_SAMPLE_FORMATS(SL_BUFFER_FORMAT_DISPATCH_)
#undef SL_BUFFER_FORMAT_DISPATCH_
    default:
        return otherwise;
    }
}

// Native element type and stored size of a buffer format.
template <EBitDepth N> struct CBufferSampleFormat {
    static_assert(IsBufferSampleFormat(N), "sample buffers exist for six formats only");
    using T = typename CSampleFormatTraits<N>::Element;
    static constexpr int K = CSampleFormatTraits<N>::kFileBytes;
};

} // namespace SL
