/*
 * Reads and writes the numbers that controls show and accept, always with '.' as the decimal
 * point. Both readers skip blanks and a sign themselves and then hand only the digits to
 * std::from_chars. The converters to stored values work in double or saturated 64-bit arithmetic
 * and clamp before narrowing to 32 bits, so a text that is out of range ends at a bound instead of
 * wrapping.
 */
#include "framework/gui/OskNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// Skips blanks and one sign; answers where the digits start.
const char* SkipBlanksAndSign(const char* p, const char* end, bool& negative) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
        ++p;
    // The sign is taken here because std::from_chars rejects a leading '+'; a second sign, as in
    // "--1", then fails the digit test.
    negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    return p;
}

bool StartsWithDigitOrPoint(const char* p, const char* end) {
    if (p >= end)
        return false;
    if (*p >= '0' && *p <= '9')
        return true;
    // A point counts only when a digit follows it, so ".5" is read but "." and ".e3" are refused.
    return *p == '.' && p + 1 < end && p[1] >= '0' && p[1] <= '9';
}

} // namespace

bool OskReadReal(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    bool negative = false;
    const char* p = SkipBlanksAndSign(text.data(), end, negative);
    // Digits are required, so "inf", "nan" and hexadecimal forms are no numbers here.
    if (!StartsWithDigitOrPoint(p, end))
        return false;
    double value = 0.0;
    // A magnitude past the double range gives result_out_of_range, so "1e999" is refused.
    const auto [last, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (error != std::errc() || !std::isfinite(value))
        return false;
    out = negative ? -value : value;
    return true;
}

bool OskReadDecimalInteger(const std::string& text, std::int64_t& out) {
    const char* end = text.data() + text.size();
    bool negative = false;
    const char* p = SkipBlanksAndSign(text.data(), end, negative);
    if (p >= end || *p < '0' || *p > '9')
        return false;
    std::uint64_t magnitude = 0;
    const auto [last, error] = std::from_chars(p, end, magnitude);
    constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
    // Example: "-9223372036854775808" gives magnitude 2^63, which is allowed only for a negative
    // sign, while "99999999999999999999" overflows from_chars and saturates to the maximum.
    if (error == std::errc::result_out_of_range || magnitude > kMaxPositive + (negative ? 1 : 0)) {
        out = negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        return true;
    }
    if (negative)
        out = magnitude == kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                            : -static_cast<std::int64_t>(magnitude);
    else
        out = static_cast<std::int64_t>(magnitude);
    return true;
}

std::int64_t OskClampBetween(std::int64_t value, std::int64_t bound1, std::int64_t bound2) {
    // std::clamp needs its low bound first, so the bounds are ordered here.
    return std::clamp(value, std::min(bound1, bound2), std::max(bound1, bound2));
}

std::string OskDecimalText(std::int32_t integer, std::int32_t offset, std::int32_t division,
                           std::int32_t precision) {
    if (precision < 0)
        precision = 6;
    precision = std::min(precision, 64);
    // The offset is added in double, so integer + offset cannot overflow int32. A division of 0 is
    // taken as 1. Example: 113, offset 0, division 100, precision 2 gives "1.13".
    const double value = (static_cast<double>(integer) + offset) / (division == 0 ? 1 : division);
    char buffer[400];
    const auto [last, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (error != std::errc())
        return {};
    return std::string(buffer, last);
}

std::int32_t OskDecimalTextToValue(const std::string& text, std::int32_t division, std::int32_t offset,
                                   std::int32_t minimum, std::int32_t maximum) {
    const double low = std::min(minimum, maximum);
    const double high = std::max(minimum, maximum);
    double number = 0.0;
    if (!OskReadReal(text, number))
        return minimum;
    const double raw = static_cast<double>(division) * number;
    // The nudge points away from zero, so it widens the magnitude for either sign. Example: "0.29"
    // with division 100 gives 28.999999999999996, which becomes 29 before truncation.
    const double widened = raw + std::copysign(std::fabs(raw) * 1e-9, raw);
    const double value = std::trunc(widened) - offset;
    if (!std::isfinite(value))
        return minimum;
    // The clamp is done in double before the cast, so the conversion is always in range.
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

std::int32_t OskIntegerTextToValue(const std::string& text, std::int32_t offset, std::int32_t minimum,
                                   std::int32_t maximum) {
    std::int64_t number = 0;
    if (!OskReadDecimalInteger(text, number))
        return minimum;
    // Saturate the subtraction: a number at a 64-bit limit stays beyond every 32-bit bound.
    std::int64_t value = 0;
    // The builtin returns true on overflow. Example: INT64_MAX minus offset -1 saturates to
    // INT64_MAX, which is then clamped to the maximum.
    if (__builtin_sub_overflow(number, static_cast<std::int64_t>(offset), &value))
        value =
            number < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int32_t>(OskClampBetween(value, minimum, maximum));
}
