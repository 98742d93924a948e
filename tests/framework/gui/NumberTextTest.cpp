/*
 * Tests for the locale-independent number reading and writing and the text matching used by
 * on-screen edits and menus. Reading refuses anything that holds no finite number, integer reading
 * saturates at the 64-bit limits, and the edit conversions clamp into a range after removing an
 * offset and scaling by a division. The matching tests fix both how entries are ordered and which
 * table entry a typed text picks.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>

#include "framework/gui/OskNumberText.h"
#include "framework/gui/OskTextMatch.h"

namespace {

// Each case gives the text, whether it reads, and the expected value. Leading blanks are skipped
// and trailing junk is ignored, so "  -0.25x" gives -0.25. A lone sign, "-.", infinities, NaN and
// an overflowing exponent all fail.
TEST(OskNumberText, ReadRealRefusesWhatNoFiniteNumberHolds) {
    struct Case {
        const char* text;
        bool reads;
        double value;
    } const cases[] = {
        {"1.5", true, 1.5},    {"  -0.25x", true, -0.25}, {"+3", true, 3.0},   {".5", true, 0.5},
        {"2e3", true, 2000.0}, {"abc", false, 0},         {"", false, 0},      {"-", false, 0},
        {"inf", false, 0},     {"nan", false, 0},         {"1e999", false, 0}, {"-.", false, 0},
    };
    for (const Case& c : cases) {
        double value = 0.0;
        EXPECT_EQ(OskReadReal(c.text, value), c.reads) << c.text;
        // The output is compared only on success, because a refused read leaves no value worth
        // checking.
        if (c.reads) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

// A 23-digit number does not fail: it is read as the int64 maximum. The int64 minimum, whose
// magnitude has no positive counterpart, is read exactly. A leading letter fails.
TEST(OskNumberText, DecimalIntegerSaturatesAtSixtyFourBits) {
    std::int64_t v = 0;
    EXPECT_TRUE(OskReadDecimalInteger(" -42abc", v));
    EXPECT_EQ(v, -42);
    EXPECT_TRUE(OskReadDecimalInteger("99999999999999999999999", v));
    EXPECT_EQ(v, std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(OskReadDecimalInteger("-9223372036854775808", v));
    EXPECT_EQ(v, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(OskReadDecimalInteger("x1", v));
}

// Each case gives the text, the division, the offset, the minimum, the maximum and the stored
// integer. For example, "12.59" with division 10 becomes 125.9, which is cut to 125, not rounded.
// "2.5" with division 10 and offset 5 becomes 25 - 5 = 20. Texts that hold no finite number store
// the minimum.
TEST(OskNumberText, DecimalEditConversions) {
    struct Case {
        const char* text;
        std::int32_t division, offset, minimum, maximum, stored;
    } const cases[] = {
        {"0.55", 10, 0, 0, 100, 5},                                   // digits beyond the division are cut
        {"12.59", 10, 0, 0, 1000, 125},   {"-0.5", 10, 0, 0, 100, 0}, // clamped to the minimum
        {"abc", 100, 0, -5, 100, -5},                                 // not a number: the minimum
        {"1.13", 100, 0, 0, 1000, 113},                               // binary rounding does not lose a unit
        {"0.29", 100, 0, 0, 1000, 29},    {"-1.13", 100, 0, -1000, 1000, -113},
        {"1e300", 100, 0, 0, 1000, 1000}, // clamped before it becomes an integer
        {"-1e300", 100, 0, -7, 1000, -7}, {"inf", 100, 0, 3, 1000, 3},
        {"nan", 100, 0, 3, 1000, 3},      {"2.5", 10, 5, 0, 100, 20}, // the offset is subtracted
    };
    for (const Case& c : cases)
        EXPECT_EQ(OskDecimalTextToValue(c.text, c.division, c.offset, c.minimum, c.maximum), c.stored)
            << c.text;

    // The arguments are value, offset, division and precision. So 1205 / 10 with one decimal is
    // "120.5". The offset is added before dividing: (-3 + 1) / 100 gives "-0.02". A precision of
    // -1 here yields six decimals.
    EXPECT_EQ(OskDecimalText(1205, 0, 10, 1), "120.5");
    EXPECT_EQ(OskDecimalText(5, 0, 10, 1), "0.5");
    EXPECT_EQ(OskDecimalText(-3, 1, 100, 2), "-0.02");
    EXPECT_EQ(OskDecimalText(1, 0, 1, -1), "1.000000");
}

// The offset is subtracted, so "100" stores 99 and "500" becomes 499, which clamps to 127.
// Unreadable or empty text stores the minimum. Subtracting -10 from the int64 maximum does not
// wrap; it clamps to 127.
TEST(OskNumberText, IntegerEditConversions) {
    // A value 0..127 shown with offset 1.
    EXPECT_EQ(OskIntegerTextToValue("100", 1, 0, 127), 99);
    EXPECT_EQ(OskIntegerTextToValue("500", 1, 0, 127), 127);
    EXPECT_EQ(OskIntegerTextToValue("q", 1, 0, 127), 0);
    EXPECT_EQ(OskIntegerTextToValue("", 1, 0, 127), 0);
    EXPECT_EQ(OskIntegerTextToValue("-99999999999999999999", 1, -5, 127), -5);
    EXPECT_EQ(OskIntegerTextToValue("9223372036854775807", -10, 0, 127), 127);
}

// A locale with a decimal comma must not change what is read or written.
TEST(OskNumberText, IndependentOfTheUserLocale) {
    // If the German locale is missing, C.UTF-8 is used instead, so the test still runs, though
    // then without a decimal comma.
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german)
        german = std::setlocale(LC_ALL, "C.UTF-8");
    double v = 0.0;
    EXPECT_TRUE(OskReadReal("1.5", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_EQ(OskDecimalText(15, 0, 10, 1), "1.5");
    // The comma ends the number, so "1,5" is read as 1 and stored as 1 * 10 = 10.
    EXPECT_EQ(OskDecimalTextToValue("1,5", 10, 0, 0, 100), 10);
    // Restores the C locale so that later tests in the process are not run under the locale set
    // here.
    std::setlocale(LC_ALL, "C");
}

TEST(OskTextMatch, OrderAndDistance) {
    // Numbers compare by value, so 9 sorts before 10, and any number sorts before plain text.
    EXPECT_TRUE(OskNumericAwareLess("9", "10"));
    EXPECT_TRUE(OskNumericAwareLess("10", "abc"));
    EXPECT_FALSE(OskNumericAwareLess("abc", "10"));
    EXPECT_TRUE(OskNumericAwareLess("Delay", "reverb"));
    EXPECT_FALSE(OskNumericAwareLess("", ""));      // an empty text is no number
    EXPECT_TRUE(OskNumericAwareLess("info", "ja")); // "inf" is not read as a number
    // A smaller distance means a closer match: "dly" is nearer "Delay" (24) than "reverb" (30),
    // and letter case does not count.
    EXPECT_EQ(OskCharacterDistance("dly", "Delay"), 24);
    EXPECT_EQ(OskCharacterDistance("dly", "reverb"), 30);
    EXPECT_EQ(OskCharacterDistance("ABC", "abc"), 0);
}

// Each case gives a table, a typed text and the index picked. In the numbers table, "7" is 3 from
// 10 and 2 from 5, so index 2 ("5") wins. Text tables match ignoring case, so "on" picks "ON" and
// "of" picks "OFF".
TEST(OskTextMatch, BestMatch) {
    const std::vector<std::string> numbers = {"10", "0", "5"};
    const std::vector<std::string> effects = {"Chorus", "Delay", "Reverb"};
    const std::vector<std::string> onOff = {"OFF", "ON"};
    struct Case {
        const std::vector<std::string>* table;
        const char* text;
        std::size_t index;
    } const cases[] = {
        {&numbers, "7", 2},   {&numbers, "100", 0}, {&numbers, "-3", 1},  {&numbers, "5", 2},
        {&effects, "dly", 1}, {&effects, "", 0},    {&effects, "zzz", 2}, {&effects, "REVERB", 2},
        {&onOff, "on", 1},    {&onOff, "of", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OskBestMatchIndex(c.text, *c.table), c.index) << c.text;
    // An empty table still yields index 0.
    EXPECT_EQ(OskBestMatchIndex("x", {}), 0u);
}

} // namespace
