#pragma once
// Numbers typed into controls and shown by them, read and written in the "C" locale whatever the
// user's locale. Readers refuse what no finite 64-bit result can hold, so no conversion is undefined.
#include <cstdint>
#include <string>

// A decimal real at the start of the text ("%lf" without its hexadecimal and non-finite forms):
// leading blanks, a sign, digits with an optional fraction and exponent; trailing text ignored.
// False for no number, for "inf" and "nan", and for a magnitude beyond the double range.
bool OskReadReal(const std::string& text, double& out);

// A decimal integer at the start of the text ("%ld"): leading blanks, a sign, digits; trailing
// text ignored. A number beyond 64 bits saturates at the nearest 64-bit limit.
bool OskReadDecimalInteger(const std::string& text, std::int64_t& out);

// `value` limited to the range between two bounds given in either order.
std::int64_t OskClampBetween(std::int64_t value, std::int64_t bound1, std::int64_t bound2);

// The text of a decimal edit: (integer + offset) / division with `precision` decimals ("%.*lf";
// a negative precision means 6, as printf takes it).
std::string OskDecimalText(std::int32_t integer, std::int32_t offset, std::int32_t division,
                           std::int32_t precision);

// The integer a typed decimal text stores: division x number, truncated toward zero after a
// tolerance of 1e-9 of its size (so "1.13" with division 100 gives 113, while digits beyond the
// division are still cut), minus the offset, clamped to minimum .. maximum before it becomes an
// integer. A text that is not a finite number stores the minimum.
std::int32_t OskDecimalTextToValue(const std::string& text, std::int32_t division, std::int32_t offset,
                                   std::int32_t minimum, std::int32_t maximum);

// The integer a typed whole number stores: the number minus the offset, clamped to minimum ..
// maximum; a text that does not start with a number stores the minimum.
std::int32_t OskIntegerTextToValue(const std::string& text, std::int32_t offset, std::int32_t minimum,
                                   std::int32_t maximum);
