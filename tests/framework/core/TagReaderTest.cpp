/*
 * Checks COskTagReader, which pulls tag names and element bodies from a stream. NextTag returns
 * the next tag name, or an empty string at end of input. ReadBody returns the raw text up to the
 * matching closing tag, with nested same-name tags balanced and comments dropped. TagsAndBodies
 * drives the two in a loop, so each lexical case fits in one expected string. Further tests cover
 * input that ends part-way, the optional log for missing closing tags, where the stream is left,
 * and fuzzed input.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "framework/core/OskTagReader.h"
#include "framework/core/OskTextOut.h"
#include "support/Fuzz.h"

namespace {

// Reads the input as "tag:body" pairs: each tag followed by its body, until the empty tag.
std::string TagsAndBodies(const std::string& input) {
    std::istringstream in(input);
    COskTagReader reader(in);
    std::string out;
    // The guard stops after 100 tags and marks the cut with "...". A reader that never reaches the
    // end then shows up as a wrong string instead of a hung test.
    for (int guard = 0; guard < 100; ++guard) {
        const std::string tag = reader.NextTag();
        if (tag.empty())
            return out;
        out += "[" + tag + ":" + reader.ReadBody() + "]";
    }
    return out + "...";
}

TEST(TagReader, LexicalCases) {
    struct Case {
        const char* what;
        std::string input;
        std::string expected;
    } const cases[] = {
        {"comment holding '>'", "<!-- a > b --><panel>x</panel>", "[panel:x]"},
        {"nested same-name tags", "<panel><panel>x</panel><name>n</name></panel>",
         "[panel:<panel>x</panel><name>n</name>]"},
        {"closing tag with a blank does not close", "<panel>a</panel >b</panel>", "[panel:a</panel >b]"},
        {"opening tag with a blank does not nest", "<panel><panel >a</panel>b", "[panel:<panel >a]"},
        {"comment in a body is dropped", "<panel>a<!-- </panel> -->b</panel>", "[panel:ab]"},
        {"shortest comment", "<!--><a>1</a>", "[a:1]"},
        {"shortest comment in a body", "<a>1<!-->2</a>", "[a:12]"},
        {"text outside tags is skipped", "junk <a>1</a> more <b>2</b>", "[a:1][b:2]"},
        {"end of input inside a body", "<a>xyz", "[a:xyz]"},
        {"end of input inside a body's tag", "<a>xy<b", "[a:xy]"},
        {"end of input inside a body's comment", "<a>xy<!-- z", "[a:xy]"},
        {"blanks and line breaks kept", "<a> x\n </a>", "[a: x\n ]"},
        {"entities stay literal", "<a>&lt;&amp;&amp;</a>", "[a:&lt;&amp;&amp;]"},
        {"empty input", "", ""},
        {"prolog is a tag", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",
         "[?xml version=\"1.0\" encoding=\"Shift_JIS\"?:]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagsAndBodies(c.input), c.expected) << c.what;
}

TEST(TagReader, EndOfInputInsideTagsAndComments) {
    {
        std::istringstream in("<abc");
        COskTagReader reader(in);
        EXPECT_EQ(reader.NextTag(), "abc");
        // A tag left open at end of input is still returned whole, and after it NextTag keeps
        // answering empty.
        EXPECT_EQ(reader.NextTag(), "");
        EXPECT_EQ(reader.NextTag(), "");
    }
    {
        std::istringstream in("<!-- open > still");
        COskTagReader reader(in);
        // An unterminated comment comes back as a tag named by its text, with the > inside it
        // dropped, and CurrentTag repeats that same name.
        EXPECT_EQ(reader.NextTag(), "!-- open  still");
        EXPECT_EQ(reader.CurrentTag(), "!-- open  still");
    }
}

TEST(TagReader, ABodyWithoutClosingTagStandsButIsLogged) {
    const std::pair<const char*, const char*> cases[] = {
        {"<a>xyz", "Element a has no closing tag.\n"},
        {"<a>x<b>y</a", "Element a has no closing tag.\n"},
        {"<a>x<!-- y", "Element a has no closing tag.\n"},
        {"<a>x</a><b>y</b>", ""},
    };
    for (const auto& [input, message] : cases) {
        std::istringstream in(input);
        COskTextOutStringStream log;
        // Only this reader gets a log. The second reader reads the same input without one, to show
        // that logging does not change the body returned.
        COskTagReader reader(in, &log);
        ASSERT_EQ(reader.NextTag(), "a");
        std::istringstream again(input);
        COskTagReader silent(again);
        silent.NextTag();
        EXPECT_EQ(reader.ReadBody(), silent.ReadBody()) << input;
        // A body with no closing tag is still returned but logs one line naming the element. A
        // properly closed body logs nothing.
        EXPECT_EQ(log.Text(), message) << input;
    }
}

TEST(TagReader, PositionAfterBodyAndTag) {
    std::istringstream in("<a>1</a>rest<b>");
    COskTagReader reader(in);
    EXPECT_EQ(reader.NextTag(), "a");
    EXPECT_EQ(reader.ReadBody(), "1");
    std::string tail;
    // ReadBody consumes up to and including the closing tag and no further, so the text left in
    // the stream starts right after it.
    std::getline(in, tail);
    EXPECT_EQ(tail, "rest<b>");
}

TEST(TagReader, FuzzedInputEndsCleanly) {
    const std::string seed = "<a><!-- c --><a>x</a><b>y</b></a><c>&lt;</c>";
    qmtest::RunFuzz(
        {std::vector<std::uint8_t>(seed.begin(), seed.end())},
        [](const std::uint8_t* data, std::size_t size) {
            std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
            COskTagReader reader(in);
            // The loop is bounded by the input size as well as by the empty tag, so any input
            // ends. The test requires only that reading finishes without crashing or hanging.
            for (std::size_t i = 0; i <= size && !reader.NextTag().empty(); ++i)
                reader.ReadBody();
        },
        3000);
}

} // namespace
