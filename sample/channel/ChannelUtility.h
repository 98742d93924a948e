#pragma once
// Analysis of one channel's samples by element index (0 to Size - 1; the origin plays no part):
// the peak level, the sample of largest magnitude in a span, zero crossings and local peaks of the
// magnitude. A search result outside 0 to Size - 1 means "not found". Nothing allocates.
#include "sample/channel/Channel.h"
#include "sample/channel/LocatableBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace SL {

namespace detail {

// The largest of `start` and |data[i]|, NaN passed over: four pairs of doubles at a time in the
// compiler's vector types (it does not vectorise this reduction by itself), each pair its own
// running maximum so that the compares do not wait on each other.
inline double LargestAbsoluteValue(const double* data, std::size_t n, double start) {
    using Pair = double __attribute__((vector_size(16)));
    using PairBits = std::int64_t __attribute__((vector_size(16)));
    constexpr int kPairs = 4;
    const PairBits noSign = {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};
    Pair maxima[kPairs];
    for (Pair& m : maxima)
        m = Pair{start, start};
    std::size_t i = 0;
    for (; i + 2 * kPairs <= n; i += 2 * kPairs)
        for (int k = 0; k < kPairs; ++k) {
            Pair x;
            std::memcpy(&x, data + i + 2 * k, sizeof x);
            x = reinterpret_cast<Pair>(reinterpret_cast<PairBits>(x) & noSign);
            maxima[k] = x > maxima[k] ? x : maxima[k]; // a NaN compares false and is passed over
        }
    double maximum = start;
    for (const Pair& m : maxima)
        for (int lane = 0; lane < 2; ++lane)
            maximum = m[lane] > maximum ? m[lane] : maximum;
    for (; i < n; ++i) {
        const double m = std::fabs(data[i]);
        maximum = m > maximum ? m : maximum;
    }
    return maximum;
}

} // namespace detail

class IChannelUtility {
public:
    virtual ~IChannelUtility() = default;
    // Stores the peak value of the first sample of largest magnitude (0.0 without samples).
    virtual void UpdatePeakLevel() = 0;
    // The first index of largest magnitude in the span cut to the samples; the span's begin when
    // nothing is left of it.
    virtual std::int32_t PeakIndex(const CLocation& span) const = 0;
    // The nearer-to-zero sample of the first sign change met walking from index + step by step;
    // step 0 returns index.
    virtual std::int32_t FindZeroCrossing(std::int32_t index, std::int32_t step) const = 0;
    // The first local maximum of the magnitude met walking from index + direction (-1 backward,
    // anything else forward) with a window of the given width.
    virtual std::int32_t FindLocalPeak(std::int32_t index, std::int32_t direction,
                                       std::int32_t window) const = 0;
    // The nearer of the crossings found on both sides of index (ties go forward); a side that finds
    // nothing does not count.
    virtual std::int32_t NearestZeroCrossing(std::int32_t index) const = 0;
    virtual std::int32_t NearestLocalPeak(std::int32_t index, std::int32_t window) const = 0;
};

template <EBitDepth N> class CChannelUtility final : public IChannelUtility {
public:
    using Traits = CSampleFormatTraits<N>;
    using Element = typename Traits::Element;

    // The channel must outlive the utility.
    explicit CChannelUtility(CChannel<N>* channel) : m_channel(channel) {}

    // Magnitudes compare exactly: 64-bit integers for integer samples, doubles otherwise.
    using MagnitudeType = std::conditional_t<Traits::kKind == ESampleKind::Integer, std::int64_t, double>;

    // Magnitude used to compare samples (squared modulus for complex and point samples).
    static MagnitudeType Magnitude(const Element& x) {
        if constexpr (Traits::kKind == ESampleKind::Integer) {
            const std::int64_t centred = std::int64_t{x} - std::int64_t{Traits::kZeroScalar};
            return centred < 0 ? -centred : centred;
        } else if constexpr (Traits::kKind == ESampleKind::Float)
            return std::fabs(static_cast<double>(x));
        else if constexpr (Traits::kKind == ESampleKind::Complex)
            return static_cast<double>(x.real()) * x.real() + static_cast<double>(x.imag()) * x.imag();
        else
            return x.x * x.x + x.y * x.y;
    }
    // Sign value used to find zero crossings (the angle for complex and point samples).
    static double Sign(const Element& x) {
        if constexpr (Traits::kKind == ESampleKind::Integer)
            return static_cast<double>(x) - static_cast<double>(Traits::kZeroScalar);
        else if constexpr (Traits::kKind == ESampleKind::Float)
            return static_cast<double>(x);
        else if constexpr (Traits::kKind == ESampleKind::Complex)
            return std::atan2(static_cast<double>(x.imag()), static_cast<double>(x.real()));
        else
            return std::atan2(x.y, x.x);
    }
    // The peak level a sample gives, normalised by the format's full scale.
    static double PeakValue(const Element& x) {
        if constexpr (Traits::kKind == ESampleKind::Integer)
            return static_cast<double>(Magnitude(x)) /
                   (static_cast<double>(Traits::kFullScale) - static_cast<double>(Traits::kZeroScalar));
        else if constexpr (Traits::kKind == ESampleKind::Float)
            return Magnitude(x);
        else if constexpr (Traits::kKind == ESampleKind::Complex)
            return std::hypot(static_cast<double>(x.real()), static_cast<double>(x.imag()));
        else
            return std::hypot(x.x, x.y);
    }

    // Whether the peak level follows from the largest magnitude alone (integer and real samples).
    static constexpr bool kLevelFromMagnitude =
        Traits::kKind == ESampleKind::Integer || Traits::kKind == ESampleKind::Float;

    // The largest of `start` and the magnitudes of n samples, NaN passed over as PeakIndex does; four
    // independent maxima, so that the compares do not wait on each other.
    static MagnitudeType LargestMagnitude(const Element* data, std::size_t n, MagnitudeType start = 0) {
        if constexpr (std::is_same_v<Element, double>) {
            return detail::LargestAbsoluteValue(data, n, start);
        } else {
            MagnitudeType lanes[4] = {start, start, start, start};
            std::size_t i = 0;
            for (; i + 4 <= n; i += 4)
                for (int k = 0; k < 4; ++k) {
                    const MagnitudeType m = Magnitude(data[i + k]);
                    lanes[k] = m > lanes[k] ? m : lanes[k];
                }
            for (; i < n; ++i) {
                const MagnitudeType m = Magnitude(data[i]);
                lanes[0] = m > lanes[0] ? m : lanes[0];
            }
            MagnitudeType maximum = start;
            for (const MagnitudeType lane : lanes)
                maximum = lane > maximum ? lane : maximum;
            return maximum;
        }
    }
    // The peak level of a largest magnitude (kLevelFromMagnitude formats).
    static double LevelOfMagnitude(MagnitudeType m) {
        if constexpr (Traits::kKind == ESampleKind::Integer)
            return static_cast<double>(m) /
                   (static_cast<double>(Traits::kFullScale) - static_cast<double>(Traits::kZeroScalar));
        else
            return m;
    }

    void UpdatePeakLevel() override {
        const std::int32_t n = m_channel->Size();
        if (n == 0)
            m_channel->SetPeakLevel(0.0);
        else if constexpr (kLevelFromMagnitude)
            m_channel->SetPeakLevel(LevelOfMagnitude(LargestMagnitude(m_channel->Data(), static_cast<std::size_t>(n))));
        else
            m_channel->SetPeakLevel(PeakValue(Sample(PeakIndex({0, n}))));
    }

    std::int32_t PeakIndex(const CLocation& span) const override {
        const CLocation cut = IntersectRanges(span, {0, m_channel->Size()});
        if (cut.begin >= cut.end)
            return span.begin;
        std::int32_t best = cut.begin;
        MagnitudeType maximum = 0;
        for (std::int32_t i = cut.begin; i < cut.end; ++i) {
            const MagnitudeType m = Magnitude(Sample(i));
            if (m > maximum) {
                maximum = m;
                best = i;
            }
        }
        return best;
    }

    std::int32_t FindZeroCrossing(std::int32_t index, std::int32_t step) const override {
        if (step == 0)
            return index;
        const std::int64_t n = m_channel->Size();
        std::int64_t i = std::int64_t{index} + step;
        if (i < 0 || i >= n)
            return Clamp32(i);
        double p = Sign(Sample(i));
        std::int64_t j = i + step;
        while (j >= 0 && j < n) {
            const double c = Sign(Sample(j));
            if ((p < 0 && c >= 0) || (p > 0 && c <= 0))
                return Clamp32(Magnitude(Sample(j - step)) < Magnitude(Sample(j)) ? j - step : j);
            p = c;
            j += step;
        }
        return Clamp32(j);
    }

    std::int32_t FindLocalPeak(std::int32_t index, std::int32_t direction,
                               std::int32_t window) const override {
        const std::int64_t n = m_channel->Size();
        std::int64_t p = std::int64_t{index} + direction;
        if (p < 0 || p >= n)
            return Clamp32(p);
        const std::int64_t h = std::max<std::int64_t>(window / 2, 1);
        while (p > 0 && p < n - 1) {
            const std::int64_t lo = std::max<std::int64_t>(p - h, 0);
            const std::int64_t hi = std::min<std::int64_t>(p + h, n - 1);
            std::int64_t first = lo;
            std::int64_t last = lo;
            MagnitudeType maximum = 0;
            for (std::int64_t k = lo; k <= hi; ++k) {
                const MagnitudeType m = Magnitude(Sample(k));
                if (m > maximum) {
                    maximum = m;
                    first = k;
                }
                if (m >= maximum)
                    last = k;
            }
            if (direction == -1) {
                if (last == p)
                    break;
                if (first < p)
                    p = last < p ? last : (last - first <= h ? last - h - 1 : first);
                else
                    p = first - h - 1;
            } else {
                if (first == p)
                    break;
                if (last > p)
                    p = first > p ? first : (last - first <= h ? first + h + 1 : last);
                else
                    p = last + h + 1;
            }
        }
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(p, 0, n - 1));
    }

    std::int32_t NearestZeroCrossing(std::int32_t index) const override {
        return Nearer(index, FindZeroCrossing(Clamp32(std::int64_t{index} + 2), -1),
                      FindZeroCrossing(Clamp32(std::int64_t{index} - 2), +1));
    }

    std::int32_t NearestLocalPeak(std::int32_t index, std::int32_t window) const override {
        return Nearer(index, FindLocalPeak(Clamp32(std::int64_t{index} + 2), -1, window),
                      FindLocalPeak(Clamp32(std::int64_t{index} - 2), +1, window));
    }

private:
    const Element& Sample(std::int64_t i) const { return m_channel->Data()[i]; }

    static std::int32_t Clamp32(std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }

    // b (backward) or f (forward), whichever lies nearer to index; only results inside the samples count.
    std::int32_t Nearer(std::int32_t index, std::int32_t b, std::int32_t f) const {
        const std::int32_t n = m_channel->Size();
        const bool haveB = b >= 0 && b < n;
        const bool haveF = f >= 0 && f < n;
        if (haveB && haveF)
            return std::llabs(std::int64_t{index} - b) < std::llabs(std::int64_t{f} - index) ? b : f;
        if (haveB)
            return b;
        return f;
    }

    CChannel<N>* m_channel;
};

} // namespace SL
