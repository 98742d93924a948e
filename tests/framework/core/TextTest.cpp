/*
 * Checks the parsing and text helpers of OskText. They cover numbers with C-style prefixes,
 * points, rectangles and colours, comma lists with escapes, and hex byte strings. They also cover
 * trimming, replacing, quoting, subscript finding, formatting and name-prefix matching. Each
 * parser answers true or false and fills an out argument, and several cases pin down what the out
 * argument holds after a failure.
 */
#include <gtest/gtest.h>

#include "framework/core/OskText.h"

namespace {

TEST(OskText, NumbersAndShapes) {
    std::int32_t v = 0;
    // A leading 0 reads as octal and a leading 0x as hex, as in C.
    EXPECT_TRUE(OskParseLong("010", v));
    EXPECT_EQ(v, 8);
    EXPECT_TRUE(OskParseLong("0x1F", v));
    EXPECT_EQ(v, 31);
    EXPECT_TRUE(OskParseLong("0xFFFFFFFF", v)); // read as 32 bits
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(OskParseLong("abc", v));

    COskPoint p;
    EXPECT_TRUE(OskParsePoint("10,20", p));
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_TRUE(OskParsePoint("10, -20", p));
    EXPECT_EQ(p.y, -20);
    // A blank after the comma is accepted, but one before it is refused.
    EXPECT_FALSE(OskParsePoint("10 ,20", p));

    COskRect r;
    EXPECT_TRUE(OskParseRect("1,2,3,4", r));
    // The weighted sum checks all four fields at once: left 1, top 2, right 3 and bottom 4 give
    // 4321.
    EXPECT_EQ(r.left + r.top * 10 + r.right * 100 + r.bottom * 1000, 4321);
    EXPECT_FALSE(OskParseRect("1,2,3", r));

    COskColor c;
    EXPECT_TRUE(OskParseColor("255,0x10,7", c));
    EXPECT_EQ(c, (COskColor{255, 16, 7}));
    // Blending black toward (255,100,10) at 0.5 gives 127, 50, 5, so the half of 255 is truncated.
    EXPECT_EQ((COskColor{0, 0, 0}).Blend({255, 100, 10}, 0.5), (COskColor{127, 50, 5}));
}

TEST(OskText, Lists) {
    std::vector<std::int32_t> numbers;
    EXPECT_TRUE(OskParseLongList("1,2,3", numbers));
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3}));
    numbers.clear();
    EXPECT_FALSE(OskParseLongList("1,,3", numbers));
    // Parsing stops at the empty item and keeps the numbers read before it.
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1}));
    EXPECT_FALSE(OskParseLongList("", numbers));
    // An empty text or a trailing comma is refused.
    EXPECT_FALSE(OskParseLongList("1,2,", numbers));

    std::vector<std::string> items;
    // Items are trimmed and empty ones dropped. Backslash-c turns into a comma, and backslash-s
    // turns into a space that survives trimming.
    EXPECT_TRUE(OskParseStringList(" one , two\\c three ,\\sfour ,, ", items));
    EXPECT_EQ(items, (std::vector<std::string>{"one", "two, three", " four"}));
    items.clear();
    EXPECT_TRUE(OskSplitCommaList("a\\c, b", items));
    // OskSplitCommaList only splits and trims, and leaves escapes as written.
    EXPECT_EQ(items, (std::vector<std::string>{"a\\c", "b"}));
}

// Hex digits pair up into bytes, and a lone digit before a blank or the end makes a byte of its
// own. No text is refused: a letter outside hex still yields a byte.
TEST(OskText, HexBytesAcceptEveryText) {
    struct Case {
        const char* text;
        COskByteString bytes;
    } const cases[] = {
        {"3a 4 7f", {0x3A, 0x04, 0x7F}},
        {"3a4", {0x3A, 0x04}},
        {"", {}},
        {"  01  00 ", {0x01, 0x00}},
        {"FF", {0xFF}},
        {"g", {static_cast<std::uint8_t>('g' - 87)}}, // not rejected
    };
    for (const Case& c : cases) {
        COskByteString bytes;
        EXPECT_TRUE(OskParseHexBytes(c.text, bytes));
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
    EXPECT_EQ(OskHexDigitValue('a'), 10);
    EXPECT_EQ(OskHexDigitValue('F'), 15);
    EXPECT_EQ(OskHexDigitValue('9'), 9);
}

TEST(OskText, TextFunctions) {
    std::string out = "unchanged";
    EXPECT_TRUE(OskTrimWhitespace(" x\t", out));
    EXPECT_EQ(out, "x");
    out = "unchanged";
    // Whitespace-only input answers false and leaves out untouched.
    EXPECT_FALSE(OskTrimWhitespace(" \t\n", out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(OskTrimWhitespace("\rx\r", out)); // carriage return is kept
    EXPECT_EQ(out, "\rx\r");

    // Inserted text is not rescanned for the pattern, so aXbX becomes aXXbXX. When nothing
    // matches, the answer is false.
    EXPECT_TRUE(OskReplaceAll("aXbX", "X", "XX", out));
    EXPECT_EQ(out, "aXXbXX");
    EXPECT_FALSE(OskReplaceAll("ab", "X", "Y", out));

    // A quote with no blank is only escaped. A blank, or the true flag, adds outer quotes.
    // OskUnquoted removes the outer quotes and the escapes.
    EXPECT_EQ(OskQuoted("a\"b", false), "a\\\"b");
    EXPECT_EQ(OskQuoted("a b", false), "\"a b\"");
    EXPECT_EQ(OskQuoted("ab", true), "\"ab\"");
    EXPECT_EQ(OskUnquoted("\"a \\\"b\\\"\""), "a \"b\"");

    std::size_t begin = 0, length = 0;
    // The outermost bracket pair is found with the nested pair balanced inside it, and begin and
    // length give its contents.
    ASSERT_TRUE(OskFindSubscript("v[a[2]].w", begin, length));
    EXPECT_EQ(std::string("v[a[2]].w").substr(begin, length), "a[2]");
    EXPECT_FALSE(OskFindSubscript("v", begin, length));
    // An unclosed or unbalanced subscript answers false.
    EXPECT_FALSE(OskFindSubscript("v[", begin, length));
    EXPECT_FALSE(OskFindSubscript("v[a[1]", begin, length));

    const std::string longText(1000, 'y');
    // The formatted text is not cut to a fixed buffer size.
    EXPECT_EQ(OskFormatString("%s!", longText.c_str()), longText + "!");
}

TEST(OskText, MatchNamePrefix) {
    struct Case {
        const char* name;
        const char* prefix;
        bool match;
        const char* rest;
    } const cases[] = {
        {"vs", "vs", true, ""},
        {"vs.common", "vs", true, "common"},
        {"vs.", "vs", false, ""},
        {"vsx.common", "vs", false, ""},
        {"v", "vs", false, ""},
        {"VS.a", "vs", false, ""},
        {"pad[1].note", "pad[1]", true, "note"},
    };
    // The prefix matches only as a whole segment followed by a dot, and case counts. rest receives
    // the text after the dot, and a dot with nothing after it does not match.
    for (const Case& c : cases) {
        std::string_view rest = "untouched";
        // rest starts as "untouched" and is checked only when the match succeeds.
        EXPECT_EQ(MatchNamePrefix(c.name, c.prefix, rest), c.match) << c.name;
        if (c.match) {
            EXPECT_EQ(rest, c.rest) << c.name;
        }
    }
}

} // namespace
