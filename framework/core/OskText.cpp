/*
 * Parses script attribute values into numbers, points, rectangles, colours and byte lists, and
 * adds the formatting, case, trimming, quoting and name-splitting helpers used around them.
 * Several functions only delegate to U. Colours, hex bytes, quoting, trimming and subscript search
 * are worked out here character by character.
 */
#include "framework/core/OskText.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "foundation/StringConversion.h"

COskColor COskColor::Blend(const COskColor& other, double t) const {
    // The cast truncates; e.g. t = 0.5 between red 1 and 2 gives 1.5, kept as 1.
    auto mix = [t](std::uint16_t a, std::uint16_t b) {
        return static_cast<std::uint16_t>(static_cast<long>((1.0 - t) * a + t * b));
    };
    return {mix(red, other.red), mix(green, other.green), mix(blue, other.blue)};
}

bool OskParseLong(const std::string& text, std::int32_t& value) {
    return U::ScanLong(text, value);
}

bool OskParseLongPair(const std::string& text, std::int32_t& first, std::int32_t& second) {
    return U::ParseLongPair(text, first, second);
}

bool OskParsePoint(const std::string& text, COskPoint& point) {
    return OskParseLongPair(text, point.x, point.y);
}
bool OskParseSize(const std::string& text, COskSize& size) {
    return OskParseLongPair(text, size.cx, size.cy);
}
bool OskParsePointRecord(const std::string& text, COskPointRecord& record) {
    return OskParseLongPair(text, record.first, record.second);
}

bool OskParseRect(const std::string& text, COskRect& rect) {
    return U::ParseLongQuad(text, rect.left, rect.top, rect.right, rect.bottom);
}

bool OskParseColor(const std::string& text, COskColor& color) {
    // Read as longs and keep the low 16 bits: the script's components go up to 65535, which a
    // signed short cannot hold.
    long v[3] = {};
    // Only the fields sscanf filled are written; e.g. "65535,0" gives n = 2, so red and green
    // change, blue keeps its value, and the answer is false.
    const int n = std::sscanf(text.c_str(), "%li,%li,%li", &v[0], &v[1], &v[2]);
    std::uint16_t* fields[3] = {&color.red, &color.green, &color.blue};
    for (int i = 0; i < n && i < 3; ++i)
        *fields[i] = static_cast<std::uint16_t>(v[i]);
    return n == 3;
}

bool OskParseLongList(const std::string& text, std::vector<std::int32_t>& values) {
    return U::ParseLongList(text, values);
}

bool OskParseStringList(const std::string& text, std::vector<std::string>& items) {
    U::SplitEscapedCommaList(text, items);
    return true;
}

bool OskSplitCommaList(const std::string& text, std::vector<std::string>& items) {
    U::SplitCommaList(text, items);
    return true;
}

// Works on character codes: up to '9' as digits, above 'F' as lowercase ('a' 97 - 87 = 10),
// otherwise uppercase ('A' 65 - 55 = 10).
int OskHexDigitValue(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= '9')
        return u - '0';
    if (u > 'F')
        return u - 87;
    return u - 55;
}

bool OskParseHexBytes(const std::string& text, COskByteString& bytes) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // A digit before a blank or the end forms a byte alone, and a third adjacent digit starts
        // a new byte; "7F 3 123" gives 0x7F, 0x03, 0x12, 0x03.
        int value = OskHexDigitValue(text[i]);
        if (i + 1 < text.size() && text[i + 1] != ' ') {
            value = value * 16 + OskHexDigitValue(text[i + 1]);
            ++i;
        }
        ++i;
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return true;
}

std::string OskVFormatString(const char* format, va_list args) {
    if (!format)
        return {};
    // vsnprintf consumes a va_list, so the first try uses a copy and the sized retry can still use
    // args; e.g. a 600-character result gets 601 bytes for the terminator, then is cut back to
    // 600.
    char buffer[512];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<std::size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string OskFormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = OskVFormatString(format, args);
    va_end(args);
    return out;
}

std::string OskToLowerCase(const std::string& text) {
    return U::ToLower(text);
}

std::string OskToUpperCase(const std::string& text) {
    return U::ToUpper(text);
}

bool OskTrimWhitespace(const std::string& text, std::string& out) {
    // Carriage returns are not trimmed, so a CRLF line keeps its '\r'.
    const std::size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return false;
    const std::size_t last = text.find_last_not_of(" \t\n");
    out = text.substr(first, last - first + 1);
    return true;
}

bool OskReplaceAll(const std::string& text, const std::string& pattern, const std::string& replacement,
                   std::string& out) {
    return U::ReplaceAll(text, pattern, replacement, out);
}

std::string OskQuoted(const std::string& text, bool force) {
    std::string out;
    // Each quote gets a backslash; the text is wrapped only when forced or when it holds a blank,
    // tab, CR or LF, so a b becomes "a b".
    for (char c : text) {
        if (c == '"')
            out += '\\';
        out += c;
    }
    if (force || text.find_first_of(" \t\r\n") != std::string::npos)
        out = '"' + out + '"';
    return out;
}

std::string OskUnquoted(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash-quote pair yields a quote; lone quotes are dropped and other backslashes
        // kept.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            out += '"';
            ++i;
        } else if (text[i] != '"') {
            out += text[i];
        }
    }
    return out;
}

bool OskFindSubscript(const std::string& name, std::size_t& begin, std::size_t& length) {
    const std::size_t open = name.find('[');
    if (open == std::string::npos || open + 1 >= name.size())
        return false;
    int depth = 0;
    // Depth counts from the first '['; "a[b[1]]c" reaches 0 at index 6, giving begin 2 and length
    // 4 ("b[1]").
    for (std::size_t i = open; i < name.size(); ++i) {
        if (name[i] == '[')
            ++depth;
        else if (name[i] == ']' && --depth == 0) {
            begin = open + 1;
            length = i - begin;
            return true;
        }
    }
    return false;
}

bool MatchNamePrefix(std::string_view name, std::string_view prefix, std::string_view& rest) {
    if (name.size() == prefix.size()) {
        if (name != prefix)
            return false;
        rest = {};
        return true;
    }
    // The "+ 2" needs the dot and one more character: with prefix "Tone", "Tone.Level" gives
    // "Level", but "Tone." gives false.
    if (name.size() < prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0 ||
        name[prefix.size()] != '.')
        return false;
    rest = name.substr(prefix.size() + 1);
    return true;
}
