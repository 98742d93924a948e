/*
 * Converts between text and numbers without regard to the process locale, and provides text
 * helpers for case, trimming, substrings, replacement, quoting, line breaks and XML entities. Each
 * sscanf and vsnprintf call runs inside a CClassicLocaleScope, so the decimal point is always '.'.
 * Integer results are cut to 32 bits by Low32. The ParseSigned and ParseReal functions strip a
 * leading '-' themselves and negate afterwards. Overloads that take a std::string pass its c_str
 * to the char* versions, which treat a null pointer as failure or an empty result.
 */
#include "foundation/StringConversion.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace U {

namespace {

// Numbers are read and written in the "C" locale whatever the process's locale is.
locale_t ClassicLocale() {
    // Created once on first use; a null result from newlocale makes every scope do nothing, so the
    // thread's current locale applies.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

class CClassicLocaleScope {
public:
    // uselocale changes only the calling thread's locale and returns the one in force before,
    // which the destructor restores.
    CClassicLocaleScope() : m_previous(ClassicLocale() ? uselocale(ClassicLocale()) : nullptr) {}
    ~CClassicLocaleScope() {
        if (m_previous)
            uselocale(m_previous);
    }
    CClassicLocaleScope(const CClassicLocaleScope&) = delete;
    CClassicLocaleScope& operator=(const CClassicLocaleScope&) = delete;

private:
    locale_t m_previous;
};

// The same characters as isspace in the "C" locale, tested without any locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A long kept to its low 32 bits (two's complement wrap).
std::int32_t Low32(long long value) {
    // With a 64-bit long, 4294967297 becomes 1 and 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(value)));
}

std::int32_t Negated(std::int32_t value, bool negate) {
    // Negation is done in unsigned arithmetic, so -2147483648 maps to itself instead of
    // overflowing.
    return negate ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value)) : value;
}

// The integer part of a real as the 32 bits a long would hold (wrapping, 0 for NaN and infinities).
std::uint32_t RealToUInt32(double value) {
    if (!std::isfinite(value))
        return 0;
    // fmod keeps the sign of its first argument, so a negative remainder is shifted up: -1.5
    // truncates to -1, which becomes 4294967295.
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    if (wrapped < 0)
        wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

const char* SkipSpace(const char* p) {
    while (*p && IsSpace(*p))
        ++p;
    return p;
}

// The attribute lets the compiler check the format against its arguments.
std::string FormatRaw(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatRaw(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    return text;
}

// Appends to items without clearing them. Bytes up to 32 (space and control characters) are
// trimmed from both ends of each piece, and pieces left empty are dropped: "a, ,b," gives "a" and
// "b".
void SplitAtCommas(const std::string& text, std::vector<std::string>& items) {
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = text.find(',', begin);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        std::size_t first = begin;
        std::size_t last = end;
        while (first < last && static_cast<unsigned char>(text[first]) <= 32)
            ++first;
        while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
            --last;
        if (last > first)
            items.push_back(text.substr(first, last - first));
        if (comma == std::string::npos)
            break;
        begin = comma + 1;
    }
}

struct CXmlEntity {
    const char* entity;
    const char* character;
};

constexpr CXmlEntity kXmlEntities[] = {
    {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"},
};

} // namespace

bool CString::StartsWith(const std::string& prefix) const {
    return m_text.size() >= prefix.size() && m_text.compare(0, prefix.size(), prefix) == 0;
}

// ---- Number parsing ----

bool ScanLongValue(const char* text, const char* format, std::int32_t& out) {
    if (!text || !format)
        return false;
    long value = 0;
    CClassicLocaleScope scope;
    // sscanf stops at the first character that does not fit, so "12abc" yields 12 and true; only
    // text with no number at all fails.
    if (std::sscanf(text, format, &value) != 1)
        return false;
    out = Low32(value);
    return true;
}

bool ScanLong(const std::string& text, std::int32_t& out) {
    // "%li" also reads "0x" hex and leading-zero octal, so "010" gives 8 here but 10 through
    // ScanDecimalLong.
    return ScanLongValue(text.c_str(), "%li", out);
}

bool ScanDecimalLong(const std::string& text, std::int32_t& out) {
    return ScanLongValue(text.c_str(), "%ld", out);
}

bool ParseSignedLong(const char* text, std::int32_t* out) {
    if (!text)
        return false;
    const char* p = SkipSpace(text);
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::int32_t value = 0;
    // "-0x10" is read as "0x10" and negated to -16; the manual sign lets hex and octal texts take
    // a minus.
    if (!ScanLongValue(p, "%li", value))
        return false;
    if (out)
        *out = Negated(value, negative);
    return true;
}

bool ParseSignedLong(const std::string& text, std::int32_t* out) {
    return ParseSignedLong(text.c_str(), out);
}

bool ParseSignedInt(const char* text, int* out) {
    if (!text)
        return false;
    const char* p = SkipSpace(text);
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int value = 0;
    CClassicLocaleScope scope;
    // Reads into an int and negates through the 32-bit Negated, matching ParseSignedLong but with
    // int instead of the Low32 wrap.
    if (std::sscanf(p, "%i", &value) != 1)
        return false;
    if (out)
        *out = Negated(value, negative);
    return true;
}

bool ParseSignedShort(const char* text, std::int16_t* out) {
    std::int32_t value = 0;
    if (!ParseSignedLong(text, &value))
        return false;
    // Keeps the low 16 bits, so 70000 becomes 4464.
    if (out)
        *out = static_cast<std::int16_t>(value);
    return true;
}

bool ParseSignedShort(const std::string& text, std::int16_t* out) {
    return ParseSignedShort(text.c_str(), out);
}

std::int32_t StringToInt(const char* text) {
    std::int32_t value = 0;
    // A failed parse and the text "0" both yield 0.
    return ParseSignedLong(text, &value) ? value : 0;
}

std::int32_t StringToInt(const std::string& text) {
    return StringToInt(text.c_str());
}

std::int16_t StringToShort(const char* text) {
    std::int16_t value = 0;
    return ParseSignedShort(text, &value) ? value : 0;
}

std::int16_t StringToShort(const std::string& text) {
    return StringToShort(text.c_str());
}

bool ParseReal(const char* text, double* out) {
    if (!text)
        return false;
    const char* p = SkipSpace(text);
    const bool negative = *p == '-';
    if (negative)
        ++p;
    double value = 0.0;
    // Decimal texts go to sscanf, which also accepts exponents, "inf" and "nan"; texts starting
    // "0x" take the fixed-point hex form written by RealToString.
    if (!(p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
        CClassicLocaleScope scope;
        if (std::sscanf(p, "%lf", &value) != 1)
            return false;
    } else {
        const char* digits = p + 2;
        const char* dot = std::strchr(digits, '.');
        std::int32_t integral = 0;
        if (!dot) {
            if (!ScanLongValue(digits, "%lx", integral))
                return false;
            value = integral;
        } else {
            // At most 127 characters of the integral hex digits are scanned.
            const std::string integralText(
                digits, std::min<std::size_t>(static_cast<std::size_t>(dot - digits), 127));
            if (!ScanLongValue(integralText.c_str(), "%lx", integral))
                return false;
            // The fraction is cut or padded with zeros to seven hex digits, i.e. units of 2^-28:
            // "0x1.8" gives 0x8000000 = 134217728, and 134217728 × 2^-28 = 0.5, so the result is
            // 1.5.
            std::string fractionText(dot + 1, std::min<std::size_t>(std::strlen(dot + 1), 7));
            fractionText.resize(7, '0');
            std::int32_t fraction = 0;
            if (!ScanLongValue(fractionText.c_str(), "%lx", fraction))
                return false;
            value = integral + std::ldexp(static_cast<double>(fraction), -28);
        }
    }
    if (out)
        *out = negative ? -value : value;
    return true;
}

bool ParseReal(const std::string& text, double* out) {
    return ParseReal(text.c_str(), out);
}

double StringToDouble(const char* text) {
    double value = 0.0;
    return ParseReal(text, &value) ? value : 0.0;
}

double StringToDouble(const std::string& text) {
    return StringToDouble(text.c_str());
}

bool ParseLongPair(const char* text, std::int32_t& first, std::int32_t& second) {
    if (!text)
        return false;
    long a = 0;
    long b = 0;
    CClassicLocaleScope scope;
    // The comma must follow the first number directly; "%li" skips blanks before the second, so
    // "1, 2" parses but "1 ,2" fails.
    if (std::sscanf(text, "%li,%li", &a, &b) != 2)
        return false;
    first = Low32(a);
    second = Low32(b);
    return true;
}

bool ParseLongPair(const std::string& text, std::int32_t& first, std::int32_t& second) {
    return ParseLongPair(text.c_str(), first, second);
}

bool ParseLongQuad(const std::string& text, std::int32_t& a, std::int32_t& b, std::int32_t& c,
                   std::int32_t& d) {
    long v[4] = {};
    CClassicLocaleScope scope;
    if (std::sscanf(text.c_str(), "%li,%li,%li,%li", &v[0], &v[1], &v[2], &v[3]) != 4)
        return false;
    a = Low32(v[0]);
    b = Low32(v[1]);
    c = Low32(v[2]);
    d = Low32(v[3]);
    return true;
}

std::uint8_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    // 255 marks a character that is not a hex digit.
    return 255;
}

bool ParseHexBytes(const char* text, std::vector<std::uint8_t>& bytes) {
    if (!text)
        return false;
    const std::size_t length = std::strlen(text);
    std::size_t i = 0;
    while (i < length) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const std::uint8_t high = HexDigitValue(text[i++]);
        if (high == 255)
            return false;
        // A single digit before a space or the end is a byte of its own: "A 1f" gives 0x0A and
        // 0x1F.
        if (i == length || text[i] == ' ') {
            bytes.push_back(high);
            continue;
        }
        const std::uint8_t low = HexDigitValue(text[i++]);
        if (low == 255)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        // A third digit in a token fails, so "123" is rejected. Bytes appended before a failure
        // remain in the vector, and an empty text succeeds with no bytes.
        if (i < length && text[i] != ' ')
            return false;
    }
    return true;
}

bool ParseHexBytes(const std::string& text, std::vector<std::uint8_t>& bytes) {
    return ParseHexBytes(text.c_str(), bytes);
}

bool ParseLongList(const std::string& text, std::vector<std::int32_t>& values) {
    constexpr std::size_t kMaxItem = 1023;
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = text.find(',', begin);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        // Any empty item fails, so "", "1,,2" and "1," are rejected; values read before the
        // failing item stay appended.
        const std::size_t length = end - begin;
        if (length == 0)
            return false;
        std::int32_t value = 0;
        // Each item goes through sscanf, so text after its number is ignored: "3x,4" gives 3 and
        // 4.
        if (!ScanLongValue(text.substr(begin, std::min(length, kMaxItem)).c_str(), "%li", value))
            return false;
        values.push_back(value);
        if (length > kMaxItem)
            return false;
        if (comma == std::string::npos)
            return true;
        begin = comma + 1;
    }
}

bool SplitCommaList(const char* text, std::vector<std::string>& items) {
    if (!text)
        return false;
    SplitAtCommas(text, items);
    return true;
}

bool SplitCommaList(const std::string& text, std::vector<std::string>& items) {
    SplitAtCommas(text, items);
    return true;
}

bool SplitEscapedCommaList(const std::string& text, std::vector<std::string>& items) {
    std::vector<std::string> raw;
    SplitAtCommas(text, raw);
    for (const std::string& item : raw) {
        std::string rewritten;
        rewritten.reserve(item.size());
        for (std::size_t i = 0; i < item.size(); ++i) {
            // Unescaping runs after splitting and trimming, so "\c" carries a comma inside an item
            // and "\s" keeps a space at its ends. Any other backslash is copied as it is.
            if (item[i] == '\\' && i + 1 < item.size()) {
                const char next = item[i + 1];
                const char replacement = next == '\\' ? '\\' : next == 'c' ? ',' : next == 's' ? ' ' : '\0';
                if (replacement) {
                    rewritten += replacement;
                    ++i;
                    continue;
                }
            }
            rewritten += item[i];
        }
        items.push_back(std::move(rewritten));
    }
    return true;
}

// ---- Formatting ----

std::string FormatStringV(const char* format, va_list args) {
    if (!format)
        return std::string();
    // vsnprintf writes at most kFormatStringLimit characters plus the terminator.
    char buffer[kFormatStringLimit + 1];
    int length = 0;
    {
        CClassicLocaleScope scope;
        length = std::vsnprintf(buffer, sizeof buffer, format, args);
    }
    if (length < 0)
        return std::string();
    // vsnprintf returns the length the full output would need, so the clamp keeps the result to
    // what fits in the buffer; a negative return means an encoding error and gives an empty text.
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), kFormatStringLimit));
}

std::string FormatString(const char* format, ...) {
    if (!format)
        return std::string();
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    return text;
}

std::string IntToString(int value, int mode) {
    return LongToString(static_cast<std::int32_t>(value), mode);
}

std::string LongToString(std::int32_t value, int mode) {
    const auto bits = static_cast<std::uint32_t>(value);
    switch (mode) {
    case 0:
        return FormatRaw("%d", value);
    case 1:
        return FormatRaw("0x%X", bits);
    case 2:
        // Mode 0 is signed decimal, mode 1 the raw 32 bits (-16 gives "0xFFFFFFF0"), mode 2 a
        // signed hex (-16 gives "-0x10"); any other mode gives an empty text.
        return value < 0 ? FormatRaw("-0x%X", 0u - bits) : FormatRaw("0x%X", bits);
    default:
        return std::string();
    }
}

std::string ShortToString(std::int16_t value, int mode) {
    return LongToString(value, mode);
}

std::string RealToString(double value, int mode, int precision, int flags) {
    constexpr int kStripZeros = 1;
    constexpr int kIntegralShort = 2;
    constexpr int kKeepOneDigit = 4;
    constexpr int kHexDigits = 7;
    // With kIntegralShort, a whole number drops its decimals: 3.0 at precision 3 gives "3", or
    // "3.0" with kKeepOneDigit.
    if (precision > 0 && (flags & kIntegralShort) && std::trunc(value) == value)
        precision = (flags & kKeepOneDigit) ? 1 : 0;

    std::string text;
    if (mode == 0) {
        text = FormatRaw("%.*f", precision, value);
    } else if (mode == 1 || mode == 2) {
        if (mode == 1 && value < 0)
            value += 2147483648.0;
        if (precision > 0) {
            const double integral = std::trunc(value);
            const double fraction = value - integral;
            // The fraction is written as seven hex digits of 2^-28 units, which ParseReal reads
            // back: 1.5 becomes "0x1.8000000".
            if (value < 0)
                text = FormatRaw("-0x%X.%0*X", RealToUInt32(-integral), kHexDigits,
                                 RealToUInt32(-fraction * 268435456.0));
            else
                text = FormatRaw("0x%X.%0*X", RealToUInt32(integral), kHexDigits,
                                 RealToUInt32(fraction * 268435456.0));
            // Cuts the fraction to precision hex digits: "0x1.8000000" at precision 2 becomes
            // "0x1.80".
            if (precision < kHexDigits)
                text.resize(text.find('.') + 1 + static_cast<std::size_t>(precision));
        } else {
            text =
                value < 0 ? FormatRaw("-0x%X", RealToUInt32(-value)) : FormatRaw("0x%X", RealToUInt32(value));
        }
    }

    // Trailing zeros are dropped and a bare '.' is removed or completed with one zero: "2.500"
    // becomes "2.5", and "2.000" becomes "2" or "2.0".
    if (precision > 0 && (flags & kStripZeros) && text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.') {
            if (flags & kKeepOneDigit)
                text += '0';
            else
                text.pop_back();
        }
    }
    return text;
}

// ---- Case, comparison, substrings ----

std::string ToUpper(const std::string& text) {
    std::string result(text);
    // toupper and tolower follow the C library's global locale, not the classic scope, so bytes
    // above 127 may change under another locale.
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string ToLower(const std::string& text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string ToUpper(const char* text) {
    return text ? ToUpper(std::string(text)) : std::string();
}

std::string ToLower(const char* text) {
    return text ? ToLower(std::string(text)) : std::string();
}

int CompareStrings(const std::string& a, const std::string& b) {
    const int result = a.compare(b);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

int CompareNoCase(const std::string& a, const std::string& b) {
    // Strings that differ only in case compare by their exact bytes, so 0 is returned only for
    // identical strings: "a" against "A" gives 1.
    if (a == b)
        return 0;
    const int upper = CompareStrings(ToUpper(a), ToUpper(b));
    return upper != 0 ? upper : CompareStrings(a, b);
}

bool Trim(const std::string& text, std::string& out) {
    // Only space, tab and newline count as blanks; '\r' is kept. A text of blanks only, or an
    // empty one, gives an empty result and false.
    static const char* const kBlanks = " \t\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        out.clear();
        return false;
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    out = text.substr(first, last - first + 1);
    return true;
}

bool Trim(const char* text, std::string& out) {
    if (!text) {
        out.clear();
        return false;
    }
    return Trim(std::string(text), out);
}

std::string Trimmed(const std::string& text) {
    std::string out;
    Trim(text, out);
    return out;
}

std::string TrimmedCStr(const char* text) {
    std::string out;
    Trim(text, out);
    return out;
}

std::string StringMid(const std::string& text, int start, int count) {
    const long long length = static_cast<long long>(text.size());
    // Positions are clamped to the text and computed in long long, so start + count cannot
    // overflow: start -2 with count 5 on "abcdef" gives "abc".
    const long long begin = std::clamp<long long>(start, 0, length);
    const long long end = std::clamp<long long>(static_cast<long long>(start) + count, 0, length);
    if (end <= begin)
        return std::string();
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string StringLeft(const std::string& text, int count) {
    return StringMid(text, 0, count);
}

std::string StringRight(const std::string& text, int count) {
    if (count <= 0)
        return std::string();
    const long long start = static_cast<long long>(text.size()) - count;
    // A count larger than the text returns the whole text.
    if (start < 0)
        return StringMid(text, 0, static_cast<int>(text.size()));
    return StringMid(text, static_cast<int>(start), count);
}

bool ReplaceAll(const std::string& text, const std::string& from, const std::string& to, std::string& out) {
    // An empty pattern would match everywhere, so the text is copied unchanged and false is
    // returned.
    if (from.empty()) {
        out = text;
        return false;
    }
    std::string result;
    bool replaced = false;
    std::size_t begin = 0;
    while (true) {
        const std::size_t found = text.find(from, begin);
        if (found == std::string::npos)
            break;
        result.append(text, begin, found - begin);
        result += to;
        // The search resumes after the match, so matches do not overlap: "aaa" with "aa" replaced
        // by "b" gives "ba".
        begin = found + from.size();
        replaced = true;
    }
    result.append(text, begin, std::string::npos);
    // The result is built separately and assigned last, so out may be the same string as text.
    out = std::move(result);
    return replaced;
}

std::string ReplacedAll(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    ReplaceAll(text, from, to, out);
    return out;
}

bool ReplaceAll(const char* text, const char* from, const char* to, std::string& out) {
    if (!text) {
        out.clear();
        return false;
    }
    // A null pattern becomes empty and replaces nothing; a null replacement removes each match.
    return ReplaceAll(std::string(text), std::string(from ? from : ""), std::string(to ? to : ""), out);
}

std::string ReplacedAll(const char* text, const char* from, const char* to) {
    std::string out;
    ReplaceAll(text, from, to, out);
    return out;
}

// ---- Quoting, escaping, line breaks, XML ----

std::string EscapeQuotes(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // A backslash is put before each quote or backslash; UnescapeQuotes undoes exactly these
        // pairs.
        if (c == '"' || c == '\\')
            result += '\\';
        result += c;
    }
    return result;
}

std::string UnescapeQuotes(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash before any other character, or at the end, is kept.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
            ++i;
        result += text[i];
    }
    return result;
}

std::string Quoted(const std::string& text, bool always, bool escape) {
    std::string result = escape ? EscapeQuotes(text) : text;
    // Escaping happens before the whitespace test, and the quotes are added around the escaped
    // text.
    if (always || result.find_first_of(" \t\r\n") != std::string::npos)
        return '"' + result + '"';
    return result;
}

std::string Quoted(const char* text, bool always, bool escape) {
    return text ? Quoted(std::string(text), always, escape) : std::string();
}

std::string Unquoted(const std::string& text, bool unescape) {
    std::string result(text);
    // One leading and one trailing quote are removed independently, so a text that is a single
    // quote becomes empty.
    if (!result.empty() && result.front() == '"')
        result.erase(0, 1);
    if (!result.empty() && result.back() == '"')
        result.pop_back();
    return unescape ? UnescapeQuotes(result) : result;
}

std::string UnquotedCStr(const char* text, bool unescape) {
    return text ? Unquoted(std::string(text), unescape) : std::string();
}

std::string ConvertLineBreaks(const std::string& text, const std::string& lineBreak) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair, a lone CR and a lone LF each become one lineBreak: "a\r\n\rb" gets two
        // breaks.
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            result += lineBreak;
        } else if (text[i] == '\n') {
            result += lineBreak;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string ToCrLfLineBreaks(const std::string& text) {
    return ConvertLineBreaks(text, "\r\n");
}

std::string ToLfLineBreaks(const std::string& text) {
    return ConvertLineBreaks(text, "\n");
}

std::string ToLfLineBreaksCStr(const char* text) {
    return text ? ToLfLineBreaks(std::string(text)) : std::string();
}

std::string ToCrLineBreaks(const std::string& text) {
    return ConvertLineBreaks(text, "\r");
}

bool TranslateXmlEntities(const std::string& text, std::string& out, bool decode) {
    std::string result(text);
    if (decode) {
        // "&amp;" is decoded last, so "&amp;lt;" becomes "&lt;" rather than "<".
        for (const CXmlEntity& row : kXmlEntities)
            ReplaceAll(result, row.entity, row.character, result);
    } else {
        // Encoding runs the table backwards so '&' is escaped first, before the entities added for
        // the other characters could be escaped again.
        for (auto it = std::rbegin(kXmlEntities); it != std::rend(kXmlEntities); ++it)
            ReplaceAll(result, it->character, it->entity, result);
    }
    // The return value reports whether any entity was translated.
    const bool changed = result != text;
    out = std::move(result);
    return changed;
}

bool XmlUnescape(const std::string& text, std::string& out) {
    return TranslateXmlEntities(text, out, true);
}

bool XmlEscape(const std::string& text, std::string& out) {
    return TranslateXmlEntities(text, out, false);
}

std::string XmlUnescaped(const std::string& text) {
    std::string out;
    XmlUnescape(text, out);
    return out;
}

std::string XmlEscaped(const std::string& text) {
    std::string out;
    XmlEscape(text, out);
    return out;
}

} // namespace U
