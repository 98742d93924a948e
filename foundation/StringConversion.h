#pragma once
// Text functions of the general library: numbers parsed out of text and formatted into it, case,
// trimming, substrings, replacing, quoting, line breaks and XML entities. Texts are byte strings;
// numbers are read and written in the "C" locale whatever the user's locale. No function throws on
// bad text: failure is a false result or an empty string. C-string forms treat a null pointer as a
// failure (or an empty result).
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace U {

// A small text value.
class CString {
public:
    CString() = default;
    CString(std::string text) : m_text(std::move(text)) {}
    virtual ~CString() = default;

    const std::string& Text() const { return m_text; }
    // True when the text begins with `prefix` (false when the text is shorter).
    bool StartsWith(const std::string& prefix) const;

private:
    std::string m_text;
};

// ---- Number parsing (true on success; a failed parse leaves the out value untouched) ----

// One value scanned from `text` with a scanf-style `format` taking a long ("%li", "%ld", "%lx");
// true exactly when one value was stored. The value is kept to its low 32 bits.
bool ScanLongValue(const char* text, const char* format, std::int32_t& out);
// "%li": decimal, "0x" hexadecimal or leading-0 octal, with sign; leading white space skipped,
// trailing text ignored.
bool ScanLong(const std::string& text, std::int32_t& out);
// "%ld": decimal only.
bool ScanDecimalLong(const std::string& text, std::int32_t& out);

// White space, then an optional '-', then "%li" ("%i"): "  -0x10" gives -16. `out` may be null.
bool ParseSignedLong(const char* text, std::int32_t* out);
bool ParseSignedLong(const std::string& text, std::int32_t* out);
bool ParseSignedInt(const char* text, int* out);
// ParseSignedLong, then the low 16 bits.
bool ParseSignedShort(const char* text, std::int16_t* out);
bool ParseSignedShort(const std::string& text, std::int16_t* out);
// The parsed value, 0 when nothing was parsed.
std::int32_t StringToInt(const char* text);
std::int32_t StringToInt(const std::string& text);
std::int16_t StringToShort(const char* text);
std::int16_t StringToShort(const std::string& text);

// A decimal real ("%lf"), or a fixed-point hexadecimal "0x<int>.<7 digits, 2^-28 each>", with an
// optional leading '-'. `out` may be null.
bool ParseReal(const char* text, double* out);
bool ParseReal(const std::string& text, double* out);
double StringToDouble(const char* text);
double StringToDouble(const std::string& text);

// "%li,%li" (a point or a size) and "%li,%li,%li,%li" (a rectangle): true only when all were read.
bool ParseLongPair(const char* text, std::int32_t& first, std::int32_t& second);
bool ParseLongPair(const std::string& text, std::int32_t& first, std::int32_t& second);
bool ParseLongQuad(const std::string& text, std::int32_t& a, std::int32_t& b, std::int32_t& c,
                   std::int32_t& d);

// 0-15 for a hexadecimal digit, 255 for any other character.
std::uint8_t HexDigitValue(char c);
// Bytes of one or two hexadecimal digits separated by spaces ("1 23 4"), appended as read.
bool ParseHexBytes(const char* text, std::vector<std::uint8_t>& bytes);
bool ParseHexBytes(const std::string& text, std::vector<std::uint8_t>& bytes);
// Comma-separated "%li" items, appended as read; an empty item fails.
bool ParseLongList(const std::string& text, std::vector<std::int32_t>& values);
// Comma-separated items with blanks and control characters trimmed; empty items skipped.
bool SplitCommaList(const char* text, std::vector<std::string>& items);
bool SplitCommaList(const std::string& text, std::vector<std::string>& items);
// As SplitCommaList, then "\\\\" -> '\\', "\\c" -> ',', "\\s" -> ' ' in each item.
bool SplitEscapedCommaList(const std::string& text, std::vector<std::string>& items);

// ---- Formatting ----

// printf-style formatting, cut to its first 509 characters. A null format gives an empty string.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);
constexpr std::size_t kFormatStringLimit = 509;

// mode 0 decimal, 1 "0x%X", 2 "-0x%X" of the magnitude for a negative value; other modes give "".
std::string IntToString(int value, int mode);
std::string LongToString(std::int32_t value, int mode);
std::string ShortToString(std::int16_t value, int mode);
// mode 0 decimal "%.*f", 1 unsigned and 2 signed fixed-point hexadecimal (as ParseReal reads it).
// flags: bit 0 strip trailing zeros, bit 1 integral values short, bit 2 keep one fraction digit.
std::string RealToString(double value, int mode, int precision, int flags);

// ---- Case, comparison, substrings ----

std::string ToUpper(const std::string& text);
std::string ToLower(const std::string& text);
std::string ToUpper(const char* text);
std::string ToLower(const char* text);
// Byte comparison: -1, 0 or 1.
int CompareStrings(const std::string& a, const std::string& b);
// Upper-case comparison; texts differing only in case are ordered case-sensitively (0 only when identical).
int CompareNoCase(const std::string& a, const std::string& b);

// Without leading and trailing space, tab and line feed (not carriage return); false and an
// empty out when nothing remains.
bool Trim(const std::string& text, std::string& out);
bool Trim(const char* text, std::string& out);
std::string Trimmed(const std::string& text);
std::string TrimmedCStr(const char* text);

// Characters [start, start + count), both ends clamped to the text.
std::string StringMid(const std::string& text, int start, int count);
std::string StringLeft(const std::string& text, int count);
std::string StringRight(const std::string& text, int count);

// Every occurrence of `from` (never empty) replaced; the search resumes after the inserted text.
// True when anything was replaced.
bool ReplaceAll(const std::string& text, const std::string& from, const std::string& to, std::string& out);
std::string ReplacedAll(const std::string& text, const std::string& from, const std::string& to);
bool ReplaceAll(const char* text, const char* from, const char* to, std::string& out);
std::string ReplacedAll(const char* text, const char* from, const char* to);

// ---- Quoting, escaping, line breaks, XML ----

// '"' -> "\\\"" and '\\' -> "\\\\"; and back (a lone backslash is copied).
std::string EscapeQuotes(const std::string& text);
std::string UnescapeQuotes(const std::string& text);
// Wrapped in double quotes when it holds a space, tab, CR or LF, or when `always` is set;
// with `escape` the quotes and backslashes inside are escaped first.
std::string Quoted(const std::string& text, bool always = false, bool escape = false);
std::string Quoted(const char* text, bool always = false, bool escape = false);
// Without a leading and (independently) a trailing double quote; then unescaped when asked.
std::string Unquoted(const std::string& text, bool unescape = false);
std::string UnquotedCStr(const char* text, bool unescape = false);

// Every CR LF pair, lone CR and lone LF becomes `lineBreak`.
std::string ConvertLineBreaks(const std::string& text, const std::string& lineBreak);
std::string ToCrLfLineBreaks(const std::string& text);
std::string ToLfLineBreaks(const std::string& text);
std::string ToLfLineBreaksCStr(const char* text);
std::string ToCrLineBreaks(const std::string& text);

// The five entities &quot; &apos; &lt; &gt; &amp; decoded ("&amp;" last) or encoded ('&' first);
// true when anything changed.
bool TranslateXmlEntities(const std::string& text, std::string& out, bool decode);
bool XmlUnescape(const std::string& text, std::string& out);
bool XmlEscape(const std::string& text, std::string& out);
std::string XmlUnescaped(const std::string& text);
std::string XmlEscaped(const std::string& text);

} // namespace U
