#pragma once
// Helpers of the channel tests: a typed suite over the ten formats and distinct sample values.
#include "sample/base/SampleFormat.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace SL::test {

template <class... Tags> using TagTypes = ::testing::Types<Tags...>;
using AllFormats = SampleFormatList<TagTypes>;

// A value of format N that differs for every small i and is non-zero for i != 0.
template <EBitDepth N> typename CSampleFormatTraits<N>::Element SampleValue(int i) {
    using Traits = CSampleFormatTraits<N>;
    using E = typename Traits::Element;
    if constexpr (Traits::kKind == ESampleKind::Integer)
        return static_cast<E>(i);
    else if constexpr (Traits::kKind == ESampleKind::Float)
        return static_cast<E>(i * 0.25);
    else if constexpr (Traits::kKind == ESampleKind::Complex)
        return E(static_cast<typename Traits::Scalar>(i), static_cast<typename Traits::Scalar>(-i));
    else
        return E{static_cast<double>(i), 2.0 * i};
}

// A NaN element of a floating format (both parts for complex and point elements).
template <EBitDepth N> typename CSampleFormatTraits<N>::Element NanValue() {
    using Traits = CSampleFormatTraits<N>;
    using S = typename Traits::Scalar;
    const S nan = std::numeric_limits<S>::quiet_NaN();
    if constexpr (Traits::kKind == ESampleKind::Float)
        return nan;
    else if constexpr (Traits::kKind == ESampleKind::Complex)
        return typename Traits::Element(nan, nan);
    else
        return typename Traits::Element{nan, nan};
}

} // namespace SL::test
