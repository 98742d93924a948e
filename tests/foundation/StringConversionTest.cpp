/*
 * Tests the text and number conversions in U: parsing of 32-bit, 16-bit and real values, scans
 * checked against the C library's sscanf, comma lists and hexadecimal byte lists, printf-style
 * formatting with a length cut, integer and real formatting modes, case, trimming, substrings,
 * replacement, quoting, line breaks and XML entities. Most tests run a table of cases. Parse
 * outputs start at a sentinel such as 999 or 99.0, so each test can check that a failed parse
 * leaves its output untouched.
 */
#include "foundation/StringConversion.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <random>

#include "support/TempDir.h"

namespace {

using namespace U;

// One row: the text, whether parsing should succeed, and the value expected when it does.
struct LongCase {
    const char* text;
    bool ok;
    std::int32_t value;
};

// Leading white space and a sign are accepted. A "0x" prefix means hex and a leading 0 means
// octal, and the scan stops at the first character that is not a digit, so "12abc" gives 12.
// Values are kept to 32 bits, so 0xFFFFFFFF gives -1 and 0x80000000 gives INT32_MIN.
TEST(NumberParsingTest, ParseSignedLong) {
    const LongCase kCases[] = {
        {"  -0x10", true, -16},
        {"-", false, 0},
        {"12abc", true, 12},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"017", true, 15}, // leading 0 is octal
        {"-017", true, -15},
        {"+42", true, 42},
        {"\t\n 7", true, 7},
        {"- 5", true, -5}, // the scan skips white space after the sign
        {"--5", true, 5},
        {"", false, 0},
        {"   ", false, 0},
        {"abc", false, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"0xFFFFFFFF", true, -1}, // the 32 bits of the value
        {"0x80000000", true, INT32_MIN},
    };
    for (const auto& c : kCases) {
        std::int32_t value = 999;
        EXPECT_EQ(ParseSignedLong(c.text, &value), c.ok) << c.text;
        // A failed parse must leave the 999 in place.
        EXPECT_EQ(value, c.ok ? c.value : 999) << c.text;
        // StringToInt returns 0 for text it cannot parse.
        EXPECT_EQ(StringToInt(c.text), c.ok ? c.value : 0) << c.text;
        int asInt = 999;
        EXPECT_EQ(ParseSignedInt(c.text, &asInt), c.ok) << c.text;
        // Only a successful parse fixes the value of asInt, so it is compared only then.
        if (c.ok) {
            EXPECT_EQ(asInt, c.value) << c.text;
        }
    }
    // A null text fails. A null output pointer is allowed and only the success of the parse is
    // reported.
    EXPECT_FALSE(ParseSignedLong(static_cast<const char*>(nullptr), nullptr));
    EXPECT_TRUE(ParseSignedLong("5", nullptr));
    EXPECT_EQ(StringToInt(static_cast<const char*>(nullptr)), 0);
}

// Only the low 16 bits are kept: 0x12345 gives 0x2345, and 40000 gives 40000 - 65536 = -25536.
TEST(NumberParsingTest, ShortKeepsTheLow16Bits) {
    std::int16_t value = 0;
    EXPECT_TRUE(ParseSignedShort("0x12345", &value));
    EXPECT_EQ(value, 0x2345);
    EXPECT_TRUE(ParseSignedShort(std::string("-1"), &value));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(StringToShort("40000"), static_cast<std::int16_t>(40000));
    EXPECT_EQ(StringToShort("x"), 0);
    EXPECT_FALSE(ParseSignedShort(static_cast<const char*>(nullptr), &value));
}

// ScanLong reads "0x10" as 16 and "-010" as octal -8. ScanDecimalLong reads "010" as 10 and stops
// "0x10" at the 'x', giving 0. A failed scan leaves the 5, and a null text fails.
TEST(NumberParsingTest, ScanLongAndScanDecimalLong) {
    std::int32_t value = 5;
    EXPECT_TRUE(ScanLong(" 0x10 rest", value));
    EXPECT_EQ(value, 16);
    EXPECT_TRUE(ScanLong("-010", value));
    EXPECT_EQ(value, -8);
    EXPECT_TRUE(ScanDecimalLong("010", value));
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(ScanDecimalLong("0x10", value)); // decimal only: reads the 0
    EXPECT_EQ(value, 0);
    value = 5;
    EXPECT_FALSE(ScanDecimalLong("abc", value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(ScanLong("", value));
    EXPECT_TRUE(ScanLongValue("ff", "%lx", value));
    EXPECT_EQ(value, 255);
    EXPECT_FALSE(ScanLongValue(nullptr, "%li", value));
}

// glibc's own "%li" scan is the oracle for every text of a 32-bit value.
TEST(NumberParsingTest, PercentLiMatchesGlibcScanfOn32BitInputs) {
    // A fixed seed gives the same 20000 inputs on every run.
    std::mt19937 rng(3);
    const char* const kForms[] = {"%d", "%#x", "%#X", "%#o", " %d", "\t%d tail", "+%d", "%05d"};
    for (int i = 0; i < 20000; ++i) {
        const auto value = static_cast<std::int32_t>(rng());
        const char* form = kForms[rng() % std::size(kForms)];
        // Only forms starting "%#" print hex or octal, and they print no sign, so they alone get a
        // '-' added by hand.
        const bool hexOrOctal = form[1] == '#';
        const bool negate = hexOrOctal && (rng() & 1);
        char text[64];
        if (hexOrOctal) {
            // The top bit is masked off so the magnitude fits a positive int32. For example, 0x10
            // with negate becomes "-0x10".
            const std::uint32_t magnitude = static_cast<std::uint32_t>(value) & 0x7FFFFFFF;
            std::snprintf(text, sizeof text, negate ? "-%s" : "%s", "");
            std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), form, magnitude);
        } else {
            std::snprintf(text, sizeof text, form, value);
        }
        long expected = 0;
        // sscanf's stored count tells whether the text is a number at all, and its value is cut to
        // 32 bits before comparing.
        const int stored = std::sscanf(text, "%li", &expected);
        std::int32_t scanned = 0;
        ASSERT_EQ(ScanLong(text, scanned), stored == 1) << text;
        ASSERT_EQ(scanned, static_cast<std::int32_t>(expected)) << text;
        std::int32_t parsed = 0;
        ASSERT_EQ(ParseSignedLong(text, &parsed), stored == 1) << text;
        ASSERT_EQ(parsed, static_cast<std::int32_t>(expected)) << text;
        long pair[2] = {};
        const std::string pairText = std::string(text) + "," + text;
        std::int32_t a = 0;
        std::int32_t b = 0;
        // For the pair only success is compared with sscanf, not the two values.
        ASSERT_EQ(ParseLongPair(pairText, a, b),
                  std::sscanf(pairText.c_str(), "%li,%li", &pair[0], &pair[1]) == 2)
            << pairText;
    }
}

struct RealCase {
    const char* text;
    bool ok;
    double value;
};

// A hex real has an integer part read as a signed 32-bit value, so 0xFFFFFFFF gives -1.0. Only
// seven fraction digits are read, each worth 1/16: 0x1.123456789 gives 1 + 0x1234567 / 16^7, and
// 16^7 = 268435456. At least one digit must come before the point, so "0x.8" fails while "0x10."
// does not.
TEST(NumberParsingTest, ParseReal) {
    const RealCase kCases[] = {
        {"0x1.8", true, 1.5},
        {"-0x2", true, -2.0},
        {"0x1.123456789", true, 1.0 + 0x1234567 / 268435456.0}, // only seven fraction digits
        {"0x0.0000001", true, 1.0 / 268435456.0},
        {"0xFFFFFFFF", true, -1.0}, // 32 bits read as signed
        {"0x10.", true, 16.0},
        {"0x.8", false, 0},
        {"0x", false, 0},
        {"0xzz", false, 0},
        {"  -1.25", true, -1.25},
        {"3e2", true, 300.0},
        {"2.5abc", true, 2.5},
        {"abc", false, 0},
        {"", false, 0},
    };
    for (const auto& c : kCases) {
        double value = 99.0;
        EXPECT_EQ(ParseReal(c.text, &value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : 99.0) << c.text;
        EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.ok ? c.value : 0.0) << c.text;
    }
    EXPECT_FALSE(ParseReal(static_cast<const char*>(nullptr), nullptr));
}

TEST(NumberParsingTest, RealsUseTheCLocaleWhateverTheProcessLocale) {
    // A locale with a decimal comma; built into a private folder when none is installed.
    qmtest::TempDir dir;
    // A locale whose decimal mark is a comma changes how snprintf prints reals.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!german && qmtest::HaveTool("localedef") &&
        qmtest::RunCommand("localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() +
                           "' >/dev/null 2>&1") == 0) {
        // LOCPATH is set only long enough for setlocale to load the built locale. The locale stays
        // active after the variable is removed.
        setenv("LOCPATH", dir.Path().c_str(), 1);
        german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        unsetenv("LOCPATH");
    }
    if (!german)
        GTEST_SKIP() << "no locale with a decimal comma is available";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    // This check shows the comma locale is really active before the C-locale results are tested.
    EXPECT_STREQ(probe, "2,5");

    double value = 0;
    EXPECT_TRUE(ParseReal("1.5", &value));
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(RealToString(1.5, 0, 2, 0), "1.50");
    EXPECT_EQ(FormatString("%.1f", 2.5), "2.5");
    // The C locale is restored at the end. The checks above use EXPECT and not ASSERT, so this
    // line runs even when one of them fails.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberParsingTest, PairsAndQuads) {
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    // Items are separated by ',' only, and each item may use the hex or octal forms.
    EXPECT_TRUE(ParseLongPair("10,0x20", a, b));
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 32);
    EXPECT_FALSE(ParseLongPair("10", a, b));
    EXPECT_FALSE(ParseLongPair("10;20", a, b));
    EXPECT_FALSE(ParseLongPair(static_cast<const char*>(nullptr), a, b));
    EXPECT_TRUE(ParseLongQuad("1,2,3,-4", a, b, c, d));
    EXPECT_EQ(d, -4);
    EXPECT_FALSE(ParseLongQuad("1,2,3", a, b, c, d));
}

TEST(NumberParsingTest, HexBytes) {
    // 255 marks a character that is not a hex digit.
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('g'), 255);
    EXPECT_EQ(HexDigitValue(' '), 255);

    struct HexCase {
        const char* text;
        bool ok;
        std::vector<std::uint8_t> bytes;
    };
    // Tokens are separated by white space and each is one or two hex digits. A byte is appended as
    // soon as its token is read, so a failure keeps the bytes read before it: "123" keeps 0x12 and
    // then fails on the third digit.
    const HexCase kCases[] = {
        {"1 23 4", true, {0x01, 0x23, 0x04}},
        {"", true, {}},
        {"  ff  0A ", true, {0xFF, 0x0A}},
        {"123", false, {0x12}}, // the third digit fails after 0x12 was appended
        {"12 x", false, {0x12}},
        {"1x", false, {}},
        {"F7,", false, {0xF7}},
    };
    for (const auto& c : kCases) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(ParseHexBytes(c.text, bytes), c.ok) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
    // Bytes are appended, so the 9 already in the vector stays in front.
    std::vector<std::uint8_t> appended{9};
    EXPECT_TRUE(ParseHexBytes(std::string("01"), appended));
    EXPECT_EQ(appended, (std::vector<std::uint8_t>{9, 1}));
}

TEST(NumberParsingTest, LongList) {
    struct ListCase {
        std::string text;
        bool ok;
        std::vector<std::int32_t> values;
    };
    // An empty text, a trailing comma, an empty item and a non-number all fail, and the values
    // parsed before the failure are kept.
    const ListCase kCases[] = {
        {"1,2,0x10", true, {1, 2, 16}},
        {"7", true, {7}},
        {" 3, -4", true, {3, -4}},
        {"", false, {}},
        {"1,", false, {1}},
        {"1,,2", false, {1}},
        {"1,x", false, {1}},
        {std::string(1030, '1'), false, {-1}}, // an over-long item is cut at 1023 characters, then fails
    };
    for (const auto& c : kCases) {
        std::vector<std::int32_t> values;
        EXPECT_EQ(ParseLongList(c.text, values), c.ok) << c.text.substr(0, 20);
        EXPECT_EQ(values.size(), c.values.size()) << c.text.substr(0, 20);
        // For the long text only the count of values is compared.
        if (c.text.size() < 100) {
            EXPECT_EQ(values, c.values) << c.text;
        }
    }
}

TEST(CommaListTest, SplitAndEscapes) {
    std::vector<std::string> items;
    // Space, tab, CR and LF around each item are removed, and empty items are dropped.
    EXPECT_TRUE(SplitCommaList(" a , b,,\tc\r\n, ", items));
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c"}));
    items.clear();
    EXPECT_TRUE(SplitCommaList("", items));
    EXPECT_TRUE(items.empty());
    EXPECT_FALSE(SplitCommaList(static_cast<const char*>(nullptr), items));

    items.clear();
    // In this example the items are "a\cb", a blank item and "\s". The expected result drops the
    // blank item but keeps the space that comes from "\s", and gives "a,b" for "\c". A doubled
    // backslash gives one backslash. An unknown escape such as "\z" stays as written, and so does
    // a trailing backslash.
    EXPECT_TRUE(SplitEscapedCommaList("a\\cb, ,\\s", items));
    EXPECT_EQ(items, (std::vector<std::string>{"a,b", " "}));
    items.clear();
    EXPECT_TRUE(SplitEscapedCommaList("x\\\\cy,q\\z,end\\", items));
    EXPECT_EQ(items, (std::vector<std::string>{"x\\cy", "q\\z", "end\\"}));

    // UTF-8 texts keep their bytes at the ends of an item.
    items.clear();
    // UTF-8 bytes of 0x80 and above are not removed from the ends of an item.
    EXPECT_TRUE(SplitCommaList("削除, 挿入", items));
    EXPECT_EQ(items, (std::vector<std::string>{"削除", "挿入"}));
}

// The result is cut at 509 characters: a 600-character text gives its first 509, and texts of 509
// or 508 characters pass whole. A null format gives "".
TEST(FormattingTest, FormatStringCutsAt509) {
    EXPECT_EQ(FormatString("%s-%d", "a", 5), "a-5");
    EXPECT_EQ(FormatString(nullptr), "");
    const std::string long600(600, 'x');
    const std::string cut = FormatString("%s", long600.c_str());
    EXPECT_EQ(cut.size(), 509u);
    EXPECT_EQ(cut, long600.substr(0, 509));
    EXPECT_EQ(FormatString("%s", std::string(509, 'y').c_str()).size(), 509u);
    EXPECT_EQ(FormatString("%s", std::string(508, 'y').c_str()).size(), 508u);
}

TEST(FormattingTest, IntegersInThreeModes) {
    struct IntCase {
        std::int32_t value;
        int mode;
        const char* text;
    };
    // Mode 0 is decimal. Mode 1 is the 32-bit pattern in upper-case hex after "0x". Mode 2 is hex
    // with a '-' before "0x" for negative values, and INT32_MIN gives its full magnitude
    // 0x80000000. Any other mode gives "".
    const IntCase kCases[] = {
        {42, 0, "42"},
        {-42, 0, "-42"},
        {255, 1, "0xFF"},
        {-1, 1, "0xFFFFFFFF"},
        {-255, 2, "-0xFF"},
        {255, 2, "0xFF"},
        {INT32_MIN, 2, "-0x80000000"},
        {5, 3, ""},
        {5, -1, ""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(LongToString(c.value, c.mode), c.text) << c.value << " mode " << c.mode;
        EXPECT_EQ(IntToString(c.value, c.mode), c.text) << c.value << " mode " << c.mode;
    }
    // The short is widened with its sign, so -1 gives the pattern 0xFFFFFFFF.
    EXPECT_EQ(ShortToString(-1, 1), "0xFFFFFFFF"); // widened with its sign
    EXPECT_EQ(ShortToString(-16, 2), "-0x10");
}

TEST(FormattingTest, Reals) {
    struct RealFormatCase {
        double value;
        int mode;
        int precision;
        int flags;
        const char* text;
    };
    // Flag 1 removes trailing zeros and a bare point ("1.500" becomes "1.5", "2.000" becomes "2").
    // Flag 2 removes the fraction only when it is all zeros, so 2.25 keeps "2.250". Adding 4 keeps
    // one zero ("2.0"). Mode 2 is signed hex, and mode 1 adds 2^31 first: -1.0 + 2147483648 =
    // 0x7FFFFFFF.
    const RealFormatCase kCases[] = {
        {1.5, 0, 3, 0, "1.500"},       {1.5, 0, 3, 1, "1.5"},
        {2.0, 0, 3, 1, "2"},           {2.0, 0, 3, 5, "2.0"},
        {2.0, 0, 3, 2, "2"},           {2.0, 0, 3, 6, "2.0"},
        {2.25, 0, 3, 2, "2.250"},      {-1.25, 0, 0, 0, "-1"},
        {1.5, 2, 7, 0, "0x1.8000000"}, {1.5, 2, 3, 0, "0x1.800"},
        {1.5, 2, 7, 1, "0x1.8"},       {-1.5, 2, 7, 0, "-0x1.8000000"},
        {-2.0, 2, 0, 0, "-0x2"},       {255.0, 2, 0, 0, "0xFF"},
        {-1.0, 1, 0, 0, "0x7FFFFFFF"}, // raised by 2^31 first
        {3.0, 1, 2, 0, "0x3.00"},      {1.5, 9, 3, 1, ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(RealToString(c.value, c.mode, c.precision, c.flags), c.text)
            << c.value << " mode " << c.mode << " precision " << c.precision << " flags " << c.flags;

    // The hexadecimal form reads back with ParseReal.
    for (double v : {1.5, -3.125, 100.0 + 1.0 / 268435456.0}) {
        double back = 0;
        ASSERT_TRUE(ParseReal(RealToString(v, 2, 7, 0), &back));
        EXPECT_EQ(back, v);
    }
}

TEST(TextTest, CaseAndComparison) {
    EXPECT_EQ(ToUpper("abC1-z"), "ABC1-Z");
    EXPECT_EQ(ToLower("ABc1-Z"), "abc1-z");
    EXPECT_EQ(ToUpper(static_cast<const char*>(nullptr)), "");
    // The result is -1, 0 or 1, and bytes compare as unsigned, so 0xE0 sorts after 'a'.
    EXPECT_EQ(CompareStrings("a", "b"), -1);
    EXPECT_EQ(CompareStrings("b", "a"), 1);
    EXPECT_EQ(CompareStrings("a", "a"), 0);
    EXPECT_EQ(CompareStrings("a", "\xE0"), -1); // bytes compare unsigned
    // When the texts differ only in case, the case-sensitive order decides: 'a' (97) is greater
    // than 'A' (65), so the result is 1.
    EXPECT_EQ(CompareNoCase("abc", "ABC"), 1);  // differs only in case: the case-sensitive order decides
    EXPECT_EQ(CompareNoCase("ABC", "abc"), -1);
    EXPECT_EQ(CompareNoCase("abc", "abd"), -1);
    EXPECT_EQ(CompareNoCase("abc", "ABD"), -1);
    EXPECT_EQ(CompareNoCase("abc", "abc"), 0);
    EXPECT_TRUE(CString("prefix.rest").StartsWith("prefix"));
    EXPECT_TRUE(CString("abc").StartsWith(""));
    EXPECT_FALSE(CString("ab").StartsWith("abc"));
    EXPECT_FALSE(CString("abc").StartsWith("abd"));
}

TEST(TextTest, Trim) {
    std::string out = "old";
    // Space, tab and newline are removed but CR is not. The result is false when nothing is left,
    // and out is then "", also for a null input.
    EXPECT_TRUE(Trim(" \t a b\n", out));
    EXPECT_EQ(out, "a b");
    EXPECT_TRUE(Trim("\rx", out)); // carriage return is not trimmed
    EXPECT_EQ(out, "\rx");
    EXPECT_FALSE(Trim(" \t", out));
    EXPECT_EQ(out, "");
    out = "old";
    EXPECT_FALSE(Trim(static_cast<const char*>(nullptr), out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(Trimmed("  z  "), "z");
    EXPECT_EQ(TrimmedCStr(nullptr), "");
}

TEST(TextTest, Substrings) {
    struct MidCase {
        int start;
        int count;
        const char* text;
    };
    // A negative start shortens the count by the same amount: (-2, 4) gives the first two
    // characters, and (-5, 2) gives nothing. Starts or counts near the int32 limits must give ""
    // without overflowing.
    const MidCase kCases[] = {
        {0, 3, "abc"},
        {2, 2, "cd"},
        {4, 10, "ef"},
        {-2, 4, "ab"},
        {7, 2, ""},
        {2, -1, ""},
        {0, 0, ""},
        {-5, 2, ""},
        {INT32_MAX, INT32_MAX, ""},
        {INT32_MIN, INT32_MAX, ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(StringMid("abcdef", c.start, c.count), c.text) << c.start << "," << c.count;
    EXPECT_EQ(StringLeft("abcdef", 2), "ab");
    EXPECT_EQ(StringLeft("ab", 5), "ab");
    EXPECT_EQ(StringRight("abcdef", 2), "ef");
    EXPECT_EQ(StringRight("ab", 5), "ab");
    EXPECT_EQ(StringRight("ab", -1), "");
    EXPECT_EQ(StringRight("ab", INT32_MIN), "");
}

TEST(TextTest, ReplaceAll) {
    std::string out;
    // A false result means nothing was replaced, and out is then a copy of the input. Matches do
    // not overlap and are taken left to right, so "aaaa" with "aa" replaced by "a" gives "aa". An
    // empty search text changes nothing.
    EXPECT_TRUE(ReplaceAll("a.b.c", ".", "..", out));
    EXPECT_EQ(out, "a..b..c"); // the inserted text is not searched again
    EXPECT_FALSE(ReplaceAll("abc", "x", "y", out));
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(ReplacedAll("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(ReplacedAll("xyz", "xyz", ""), "");
    EXPECT_EQ(ReplacedAll("abc", "", "q"), "abc");
    EXPECT_EQ(ReplacedAll(static_cast<const char*>(nullptr), "a", "b"), "");
    EXPECT_EQ(ReplacedAll(std::string("a/b/c"), "/", "\\"), "a\\b\\c");
}

TEST(TextTest, QuotesAndEscapes) {
    // Both '"' and '\' get a backslash.
    EXPECT_EQ(EscapeQuotes("say \"hi\" \\ ok"), "say \\\"hi\\\" \\\\ ok");
    EXPECT_EQ(UnescapeQuotes("say \\\"hi\\\" \\\\ ok"), "say \"hi\" \\ ok");
    EXPECT_EQ(UnescapeQuotes("a\\b\\"), "a\\b\\"); // lone backslashes stay
    // Quoted adds quotes only around text that contains white space, unless the second argument
    // forces them. The third argument also escapes the text. Unquoted removes a leading or a
    // trailing quote on its own, and with true also removes the escapes.
    EXPECT_EQ(Quoted("a b"), "\"a b\"");
    EXPECT_EQ(Quoted("ab"), "ab");
    EXPECT_EQ(Quoted("a\tb"), "\"a\tb\"");
    EXPECT_EQ(Quoted("ab", true), "\"ab\"");
    EXPECT_EQ(Quoted(static_cast<const char*>(nullptr), true), "");
    EXPECT_EQ(Quoted("a\"b", false, true), "a\\\"b");
    EXPECT_EQ(Unquoted("\"abc"), "abc");
    EXPECT_EQ(Unquoted("abc\""), "abc");
    EXPECT_EQ(Unquoted("\"a\\\"b\"", true), "a\"b");
    EXPECT_EQ(Unquoted("\""), "");
    EXPECT_EQ(UnquotedCStr("\"C:/a b/c.mid\""), "C:/a b/c.mid");
    EXPECT_EQ(UnquotedCStr(nullptr), "");
    // Forced quoting with escapes, then unquoting with unescaping, gives back each text, even ""
    // and text that is already quoted.
    for (const std::string text : {"plain", "with space", "q\"uo\\te", "", "\"x\""})
        EXPECT_EQ(Unquoted(Quoted(text, true, true), true), text);
}

TEST(TextTest, LineBreaks) {
    // CRLF and a lone CR each become one LF, while "\n\r" counts as two breaks.
    EXPECT_EQ(ToLfLineBreaks("a\r\nb\rc\nd\n\re"), "a\nb\nc\nd\n\ne");
    EXPECT_EQ(ToCrLfLineBreaks("a\nb\r\nc\r"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(ToCrLineBreaks("a\r\nb\n"), "a\rb\r");
    EXPECT_EQ(ToLfLineBreaksCStr("x\r\n"), "x\n");
    EXPECT_EQ(ToLfLineBreaksCStr(nullptr), "");
    // "\r\r\n" is a lone CR followed by a CRLF, so it becomes two separators.
    EXPECT_EQ(ConvertLineBreaks("a\r\r\nb", "|"), "a||b");
}

TEST(TextTest, XmlEntities) {
    std::string out;
    EXPECT_TRUE(XmlEscape("<a&b>", out));
    EXPECT_EQ(out, "&lt;a&amp;b&gt;");
    // The same string can be both input and output.
    EXPECT_TRUE(XmlUnescape(out, out));
    EXPECT_EQ(out, "<a&b>");
    // "&amp;" is decoded last, so "&amp;lt;" becomes "&lt;" and not "<".
    EXPECT_EQ(XmlUnescaped("&amp;lt;"), "&lt;"); // &amp; last: no double decoding
    EXPECT_EQ(XmlEscaped("\"it's\""), "&quot;it&apos;s&quot;");
    EXPECT_EQ(XmlUnescaped("&quot;it&apos;s&quot;"), "\"it's\"");
    // A false result means no entity was found, and out is then a copy of the input.
    EXPECT_FALSE(XmlUnescape("plain", out));
    EXPECT_EQ(out, "plain");
    EXPECT_FALSE(TranslateXmlEntities("&unknown;", out, true));
}

} // namespace
