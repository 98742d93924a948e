#pragma once
// Parsers and text functions for script attribute values. A parser writes its output only as far
// as it could read and answers true when the whole expected form was read; the caller reports.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct COskPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const COskPoint&) const = default;
};

struct COskSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    bool operator==(const COskSize&) const = default;
};

// Half-open: left and top inside, right and bottom outside. Edges are computed in 64 bits: the forms
// that answer bool refuse a result outside the 32-bit range (or a negative size) and leave their
// target alone; the forms that answer a rectangle hold such an edge at the end of the range.
struct COskRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    static bool FromOriginSize(const COskPoint& origin, const COskSize& size, COskRect& out) {
        if (size.cx < 0 || size.cy < 0)
            return false;
        return FromEdges(origin.x, origin.y, std::int64_t{origin.x} + size.cx,
                         std::int64_t{origin.y} + size.cy, out);
    }
    static COskRect FromOriginSize(const COskPoint& origin, const COskSize& size) {
        return {origin.x, origin.y, Saturate(std::int64_t{origin.x} + size.cx),
                Saturate(std::int64_t{origin.y} + size.cy)};
    }
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    COskPoint TopLeft() const { return {left, top}; }
    bool Contains(const COskPoint& p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    bool Offset(const COskPoint& by) {
        return FromEdges(std::int64_t{left} + by.x, std::int64_t{top} + by.y, std::int64_t{right} + by.x,
                         std::int64_t{bottom} + by.y, *this);
    }
    COskRect Moved(const COskPoint& by) const { return MovedBy(by.x, by.y); }
    COskRect MovedBack(const COskPoint& by) const {
        return MovedBy(-std::int64_t{by.x}, -std::int64_t{by.y});
    }
    // This becomes the overlap of a and b; rectangles that only touch still count (zero width or
    // height). Without an overlap this becomes (0, 0, 0, 0) and the answer is false.
    bool Intersect(const COskRect& a, const COskRect& b) {
        COskRect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                   a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
        if (r.right < r.left || r.bottom < r.top) {
            *this = {};
            return false;
        }
        *this = r;
        return true;
    }
    bool operator==(const COskRect&) const = default;

    static std::int32_t Saturate(std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    }
    static bool FromEdges(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, COskRect& out) {
        for (std::int64_t edge : {l, t, r, b}) {
            if (edge != Saturate(edge))
                return false;
        }
        out = {static_cast<std::int32_t>(l), static_cast<std::int32_t>(t), static_cast<std::int32_t>(r),
               static_cast<std::int32_t>(b)};
        return true;
    }
    COskRect MovedBy(std::int64_t dx, std::int64_t dy) const {
        return {Saturate(left + dx), Saturate(top + dy), Saturate(right + dx), Saturate(bottom + dy)};
    }
};

// Two longs read from one "%li,%li" attribute.
struct COskPointRecord {
    std::int32_t first = 0;
    std::int32_t second = 0;
};

struct COskColor {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;

    // (1 - t) x this + t x other per component, truncated toward zero.
    COskColor Blend(const COskColor& other, double t) const;
    bool operator==(const COskColor&) const = default;
};

using COskByteString = std::vector<std::uint8_t>;

// Numbers follow "%li": leading blanks, a sign, 0x hexadecimal, leading-0 octal; text after is ignored.
bool OskParseLong(const std::string& text, std::int32_t& value);
bool OskParsePoint(const std::string& text, COskPoint& point);
bool OskParseSize(const std::string& text, COskSize& size);
bool OskParseLongPair(const std::string& text, std::int32_t& first, std::int32_t& second);
bool OskParsePointRecord(const std::string& text, COskPointRecord& record);
bool OskParseRect(const std::string& text, COskRect& rect);
bool OskParseColor(const std::string& text, COskColor& color);

// Comma-separated "%li" items appended; false at the first empty or non-numeric item.
bool OskParseLongList(const std::string& text, std::vector<std::int32_t>& values);
// Comma list with the escapes \\, \c and \s; blanks around items dropped, empty items skipped.
bool OskParseStringList(const std::string& text, std::vector<std::string>& items);
// The same without escapes.
bool OskSplitCommaList(const std::string& text, std::vector<std::string>& items);
// Blank-separated bytes of one or two hexadecimal digits; accepts every text.
bool OskParseHexBytes(const std::string& text, COskByteString& bytes);
int OskHexDigitValue(char c);

// printf-style formatting; the result is never cut.
std::string OskFormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string OskVFormatString(const char* format, va_list args);

std::string OskToLowerCase(const std::string& text);
std::string OskToUpperCase(const std::string& text);
// The text between the first and last character that is not blank, tab or line feed; false and
// `out` untouched when there is none.
bool OskTrimWhitespace(const std::string& text, std::string& out);
bool OskReplaceAll(const std::string& text, const std::string& pattern, const std::string& replacement,
                   std::string& out);
std::string OskQuoted(const std::string& text, bool force);
std::string OskUnquoted(const std::string& text);
// The text between the first '[' of a name and its matching ']' (brackets nest), as offset and length.
bool OskFindSubscript(const std::string& name, std::size_t& begin, std::size_t& length);

// The rest of `name` after `prefix`: true when name == prefix (rest empty) or name begins with
// prefix + "." and at least one more character.
bool MatchNamePrefix(std::string_view name, std::string_view prefix, std::string_view& rest);
