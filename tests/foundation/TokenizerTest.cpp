#include "foundation/Tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> Tokens(const U::CTokenizer& tokenizer) {
    std::vector<std::string> tokens;
    for (int i = 0; i < tokenizer.Count(); ++i)
        tokens.push_back(tokenizer.Token(i));
    return tokens;
}

using Strings = std::vector<std::string>;

TEST(TokenizerTest, SplitsAtACharacter) {
    struct Case {
        const char* text;
        bool merge;
        Strings tokens;
    };
    const Case kCases[] = {
        {"a,,b", false, {"a", "", "b"}},
        {"a,,b", true, {"a", "b"}},
        {"", false, {""}},
        {",a", true, {"", "a"}}, // a separator at the start gives an empty first token even when merging
        {"a,", false, {"a", ""}},
        {"a,,", true, {"a", ""}},
        {"\"x,y\",z", false, {"\"x,y\"", "z"}},         // quoted separators do not split; quotes stay
        {"\"x\\\",y\",z", false, {"\"x\\\",y\"", "z"}}, // escaped quote inside a quoted section
        {"a\\\",b", false, {"a\\\"", "b"}},             // escaped quote outside
        {"\"open,never closed", false, {"\"open,never closed"}},
        {"\"q\",", false, {"\"q\"", ""}},             // the character after a closing quote is a separator
        {"\"q\"\"r,s\"", false, {"\"q\"\"r", "s\""}}, // ...and never opens another quoted section
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Tokens(U::CTokenizer(c.text, ',', c.merge)), c.tokens) << c.text << " merge " << c.merge;
}

TEST(TokenizerTest, SeparatorStringsAndSets) {
    EXPECT_EQ(Tokens(U::CTokenizer(std::string("a::b:c"), std::string("::"))), (Strings{"a", "b:c"}));
    EXPECT_EQ(Tokens(U::CTokenizer(std::string("a;b c"), std::set<char>{';', ' '})),
              (Strings{"a", "b", "c"}));
    // The first matching separator of the list wins.
    EXPECT_EQ(Tokens(U::CTokenizer(std::string("a->b-c"), std::vector<std::string>{"->", "-", ""})),
              (Strings{"a", "b", "c"}));
    EXPECT_EQ(Tokens(U::CTokenizer(std::string("a  b   c"), std::string(" "), true)),
              (Strings{"a", "b", "c"}));
    EXPECT_EQ(Tokens(U::CTokenizer(std::string("a:"), std::string("::"))), (Strings{"a:"}));
}

TEST(TokenizerTest, TokenFallbackAndResplit) {
    U::CTokenizer tokenizer("x y", ' ');
    EXPECT_EQ(tokenizer.Count(), 2);
    EXPECT_EQ(tokenizer.Token(-1, "none"), "none");
    EXPECT_EQ(tokenizer.Token(2, "none"), "none");
    EXPECT_EQ(tokenizer.Token(5), "");
    tokenizer.Split("1 2 3");
    EXPECT_EQ(Tokens(tokenizer), (Strings{"1", "2", "3"}));
    tokenizer.Split(static_cast<const char*>(nullptr));
    EXPECT_EQ(Tokens(tokenizer), (Strings{""}));
    U::CTokenizer fromNull(static_cast<const char*>(nullptr), ',');
    EXPECT_EQ(fromNull.Count(), 1);
}

} // namespace
