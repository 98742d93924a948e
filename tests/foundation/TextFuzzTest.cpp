// Every parser of script attribute texts and command-line texts, fed mutated inputs under the sanitizers.
#include <gtest/gtest.h>

#include "foundation/StringConversion.h"
#include "foundation/Tokenizer.h"
#include "support/Fuzz.h"

namespace {

// Turns text into the byte form the fuzz seeds take.
std::vector<std::uint8_t> Seed(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(TextFuzzTest, ParsersSurviveArbitraryText) {
    // The seeds include signed hex, a hex fraction, an exponent, pairs, quads, lists, escapes,
    // quotes, XML entities, CRLF, and an 1100-digit number.
    const std::vector<std::vector<std::uint8_t>> seeds = {
        Seed("  -0x10"),
        Seed("0x1.123456789"),
        Seed("1.5e3"),
        Seed("10,20"),
        Seed("1,2,3,4"),
        Seed("1 23 4 ff"),
        Seed("a\\cb, ,\\s"),
        Seed("\"x,\\\"y\",z\\\\"),
        Seed("&amp;lt;<a&b>&quot;"),
        Seed("\"quoted text\"\r\n"),
        Seed(std::string(1100, '7') + ",1"),
    };
    qmtest::RunFuzz(
        seeds,
        [](const std::uint8_t* data, std::size_t size) {
            const std::string text(reinterpret_cast<const char*>(data), size);
            // Pointer parsers stop at the first zero byte, while the string parsers see all size
            // bytes.
            const char* c = text.c_str();
            std::int32_t l = 0, a = 0, b = 0, d = 0, e = 0;
            std::int16_t s = 0;
            double r = 0;
            U::ParseSignedLong(c, &l);
            U::ParseSignedShort(c, &s);
            U::ScanLong(text, l);
            U::ScanDecimalLong(text, l);
            // The value is formatted only when the parse succeeded, so r holds parsed input.
            if (U::ParseReal(c, &r)) {
                U::RealToString(r, 0, 7, 1);
                U::RealToString(r, 1, 7, 7);
                U::RealToString(r, 2, 3, 3);
            }
            U::ParseLongPair(c, a, b);
            U::ParseLongQuad(text, a, b, d, e);
            std::vector<std::uint8_t> bytes;
            U::ParseHexBytes(c, bytes);
            std::vector<std::int32_t> values;
            U::ParseLongList(text, values);
            std::vector<std::string> items;
            U::SplitCommaList(text, items);
            U::SplitEscapedCommaList(text, items);
            U::XmlUnescaped(text);
            U::XmlEscaped(text);
            U::Unquoted(text, true);
            U::ToLfLineBreaks(text);
            // The position ranges over -3..3 and the length over -2..8, so negative and
            // past-the-end arguments are reached.
            U::StringMid(text, static_cast<int>(size % 7) - 3, static_cast<int>(size % 11) - 2);
            U::CTokenizer tokenizer(text, ',', size % 2 == 0);
            // The loop runs to Count() inclusive, so one index past the last token is also asked
            // for.
            for (int i = 0; i <= tokenizer.Count(); ++i)
                tokenizer.Token(i);
            U::CTokenizer byStrings(text, std::vector<std::string>{"->", ";", ""}, true);
            // Even with an empty separator in the list, the split must give at least one token.
            ASSERT_GE(byStrings.Count(), 1);
        },
        10000);
}

} // namespace
