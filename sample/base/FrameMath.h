#pragma once
// Conversions of frame positions held as doubles into whole 32-bit frames. Any double is accepted:
// values beyond the 32-bit range are clamped and NaN gives 0, so no conversion is undefined.
#include <cmath>
#include <cstdint>

namespace SL {

// Truncates toward zero, clamped to [INT32_MIN, INT32_MAX]; NaN gives 0.
inline std::int32_t TruncateToInt32(double x) {
    if (std::isnan(x))
        return 0;
    if (x <= -2147483648.0)
        return INT32_MIN;
    if (x >= 2147483647.0)
        return INT32_MAX;
    return static_cast<std::int32_t>(x);
}

// Rounds half away from zero (2.5 gives 3, -2.5 gives -3), clamped to [-2147483647, 2147483647];
// NaN gives 0.
inline std::int32_t RoundToWholeFrame(double x) {
    if (std::isnan(x))
        return 0;
    const double r = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
    if (r < -2147483647.0)
        return -2147483647;
    if (r > 2147483647.0)
        return 2147483647;
    return static_cast<std::int32_t>(r);
}

} // namespace SL
