/*
 * Tests the free functions that turn script text into definition records and back. These parse one
 * flat element or a type element's body, find a type element by name, expand $ macros in attribute
 * values, and write and read the text form. The records are a type string plus name/value
 * attributes, which keep their order and duplicates.
 */
#include <gtest/gtest.h>

#include "framework/core/OskScriptDefinition.h"

namespace {

using Attributes = COskScriptAttributes;

TEST(ScriptDefinition, FlatElementKeepsOrderAndRawValues) {
    COskScriptDefinition definition;
    // The input mixes loose text, a comment, a value with blanks and a newline, and a nested
    // panel.
    ParseScriptDefinition(
        "\n <type>knobGroup</type> text <name>k1</name><valueRef>a</valueRef>"
        "<!-- note --><valueRef> b\n</valueRef><panel><panel>x</panel></panel><type>last</type>",
        definition);
    EXPECT_EQ(definition.type, "last"); // a later type replaces an earlier one
    // Loose text and the comment are dropped, values keep their blanks and newline, and the nested
    // panel stays as raw text.
    EXPECT_EQ(
        definition.attributes,
        (Attributes{{"name", "k1"}, {"valueRef", "a"}, {"valueRef", " b\n"}, {"panel", "<panel>x</panel>"}}));
}

TEST(ScriptDefinition, TypeElementSortsItsChildren) {
    COskScriptElement element;
    // The body holds one tag of each kind, so the test can show where each kind is sorted.
    ParseScriptElementBody(
        "<type>t</type><name>n</name><struct><type>s1</type></struct><value><type>int2x7</type>"
        "<name>v</name></value><panel><type>p</type></panel><control><type>c</type></control>"
        "<size>02</size>",
        element);
    EXPECT_EQ(element.type, "t");
    // Plain tags stay as attributes in order, while struct and panel children go to structs and
    // value and control children go to leaves.
    EXPECT_EQ(element.attributes, (Attributes{{"name", "n"}, {"size", "02"}}));
    ASSERT_EQ(element.structs.size(), 2u);
    EXPECT_EQ(element.structs[0].type, "s1");
    EXPECT_EQ(element.structs[1].type, "p");
    ASSERT_EQ(element.leaves.size(), 2u);
    EXPECT_EQ(element.leaves[0].type, "int2x7");
    EXPECT_EQ(element.leaves[0].attributes, (Attributes{{"name", "v"}}));
    EXPECT_EQ(element.leaves[1].type, "c");
}

TEST(ScriptDefinition, FindDefinitionByNameTakesTheFirst) {
    std::vector<COskScriptElement> elements(3);
    elements[0].type = "a";
    elements[1].type = "b";
    elements[1].attributes = {{"n", "first"}};
    elements[2].type = "b";
    // Of the two elements of type "b" the first is returned; the match is case-sensitive and an
    // empty list gives nullptr.
    EXPECT_EQ(FindDefinitionByName(elements, "b"), &elements[1]);
    EXPECT_EQ(FindDefinitionByName(elements, "B"), nullptr);
    EXPECT_EQ(FindDefinitionByName({}, "a"), nullptr);
}

// Macro names are matched against the text after "$" in table order. So "$NUM" meets N before NUM
// and becomes "n" followed by "UM".
TEST(ScriptDefinition, ResolveMacros) {
    const Attributes macros = {{"ADDR", "T"}, {"N", "n"}, {"NUM", "num"}, {"D", "$ADDR"}};
    struct Case {
        const char* value;
        bool ok;
        const char* resolved;
    } const cases[] = {
        {"plain", true, "plain"},   {"$ADDR", true, "T"}, {"x$ADDR$ADDR", true, "xTT"},
        {"$ADDR-$X", true, "T-$X"}, // an unmatched "$" after a replacement stays
        {"$NUM", true, "nUM"},      // the first macro whose name begins the text wins
        {"$D", true, "$ADDR"},      // inserted text is not expanded again
        {"$X", false, "$X"},        {"a$", false, "a$"},  {"$", false, "$"},
    };
    for (const Case& c : cases) {
        Attributes attributes = {{"v", c.value}};
        // A "$" at the start with no matching macro, or at the very end, makes the call fail and
        // leaves the value as it was.
        EXPECT_EQ(ResolveMacros(macros, attributes), c.ok) << c.value;
        EXPECT_EQ(attributes[0].value, c.resolved) << c.value;
    }

    Attributes none = {{"a", "1"}, {"b", "2"}};
    EXPECT_TRUE(ResolveMacros({}, none));
    Attributes partly = {{"a", "$ADDR"}, {"b", "$Y"}, {"c", "$ADDR"}};
    // Resolution stops at the first failing attribute: a is already replaced, while c, which comes
    // after b, keeps its macro.
    EXPECT_FALSE(ResolveMacros(macros, partly));
    EXPECT_EQ(partly, (Attributes{{"a", "T"}, {"b", "$Y"}, {"c", "$ADDR"}}));
}

TEST(ScriptDefinition, TextFormRoundTrip) {
    COskScriptDefinition definition{"knob", {{"name", "k1"}, {"valueRef", "a.b"}}};
    std::string text = "old";
    // Writing replaces the old text with one tag per line, type first and then the attributes in
    // order.
    ASSERT_TRUE(WriteScriptDefinitionText(definition, text));
    EXPECT_EQ(text, "<type>knob</type>\n<name>k1</name>\n<valueRef>a.b</valueRef>\n");
    COskScriptDefinition read{"", {{"first", "1"}}};
    ASSERT_TRUE(ReadScriptDefinitionText(read, text));
    EXPECT_EQ(read.type, "knob");
    // Reading adds to the attributes already present instead of clearing them.
    EXPECT_EQ(read.attributes, (Attributes{{"first", "1"}, {"name", "k1"}, {"valueRef", "a.b"}}));

    std::string untouched = "kept";
    // A definition with no type and no attributes writes nothing and leaves the text as it was.
    WriteScriptDefinitionText(COskScriptDefinition{}, untouched);
    EXPECT_EQ(untouched, "kept");
}

} // namespace
