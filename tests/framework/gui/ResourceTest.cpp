/*
 * Tests the resource layer. The layer parses string and integer tables from comma lists, reads
 * text writer settings, and parses 16-bit colours. A resource manager builds bitmaps, text writers
 * and both kinds of table from a script, logging why a definition is refused. Each ReadAttributes
 * test also checks that the attributes the reader understood are removed from the list and unknown
 * ones are left. The last tests look entries up by numeric value and draw chosen cells of a state
 * bitmap.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "RecordingTextWriter.h"

namespace {

using qmtest::GuiFixture;
using qmtest::RecordingTextWriter;
using Items = std::vector<std::string>;

TEST(Resources, StringTablesReadEscapedCommaLists) {
    const std::pair<std::string, Items> cases[] = {
        {" one , two\\c three ,\\sfour ", {"one", "two, three", " four"}},
        {"a,,b,", {"a", "b"}},
        {"&lt;none&gt;,x\\\\y,\\q", {"<none>", "x\\y", "\\q"}},
        {"\xe3\x81\x82 , b", {"\xe3\x81\x82", "b"}},
    };
    for (const auto& [text, items] : cases) {
        COskStringTable table;
        COskScriptAttributes attributes{{"name", "t"}, {"table", text}, {"other", "1"}};
        EXPECT_TRUE(table.ReadAttributes(attributes)) << text;
        EXPECT_EQ(table.Entries(), items);
        // Only the unrelated attribute survives: name and table were consumed.
        EXPECT_EQ(attributes, (COskScriptAttributes{{"other", "1"}}));
    }
    COskStringTable two;
    // When table appears twice, the entries of each occurrence are appended in order, so "a" then
    // "b,c" give three entries.
    COskScriptAttributes split{{"table", "a"}, {"name", "x"}, {"table", "b,c"}};
    ASSERT_TRUE(two.ReadAttributes(split));
    EXPECT_EQ(two.Entries(), (Items{"a", "b", "c"}));
    EXPECT_EQ(two.IndexOf("c"), 2);
    // IndexOf is case-sensitive, and a missing text yields the entry count, here 3, rather than a
    // negative value.
    EXPECT_EQ(two.IndexOf("C"), 3) << "absent texts give Count";
    COskScriptAttributes written;
    // Writing escapes the other way: the comma becomes \c, the backslash becomes \\, and entries
    // are joined with ", " in the second written attribute.
    COskStringTable escaped(Items{"a,b", "c\\d"});
    escaped.WriteAttributes(written);
    EXPECT_EQ(written[1].value, "a\\cb, c\\\\d");
}

// Numbers take a 0x prefix as hex and a leading 0 as octal, so "010" is 8. "08" stops after the 0
// and gives 0, and "12abc" keeps 12. A sign is accepted either way.
TEST(Resources, NumberTablesReadIntegerLists) {
    const std::pair<std::string, std::vector<std::int32_t>> good[] = {
        {"1, 2,0x10,010", {1, 2, 16, 8}}, {"08", {0}}, {"12abc", {12}}, {"-3,+4", {-3, 4}}};
    for (const auto& [text, values] : good) {
        COskIntegerTable table;
        COskScriptAttributes attributes{{"table", text}};
        EXPECT_TRUE(table.ReadAttributes(attributes)) << text;
        EXPECT_EQ(table.Entries(), values);
    }
    // A trailing comma, an empty text, an empty item between commas and an item with no digits all
    // make ReadAttributes fail.
    for (const char* bad : {"1,2,", "", "1,,2", "x"}) {
        COskIntegerTable table;
        COskScriptAttributes attributes{{"table", bad}};
        EXPECT_FALSE(table.ReadAttributes(attributes)) << bad;
    }
}

TEST(Resources, TextWritersReadTheirAttributes) {
    RecordingTextWriter writer;
    // The face name is trimmed of spaces and newline. The height accepts hex, so 0x0C is 12. "
    // TRUE " is read case-insensitively after trimming, and "no" turns truncation off. "extra"
    // must remain afterwards.
    COskScriptAttributes attributes{{"name", "w"},
                                    {"fontFaceName", "  DejaVu Sans \n"},
                                    {"fontHeight", "0x0C"},
                                    {"fontColor", "65280,0,255"},
                                    {"backgroundColor", "1,2,3"},
                                    {"verticalFont", " TRUE "},
                                    {"textAlignment", "Right"},
                                    {"textAlignmentVertical", "bottom"},
                                    {"backgroundMode", "Transparent"},
                                    {"truncate", "no"},
                                    {"extra", "1"}};
    ASSERT_TRUE(writer.ReadAttributes(attributes));
    EXPECT_EQ(attributes, (COskScriptAttributes{{"extra", "1"}}));
    const COskTextWriterAttributes& a = writer.created;
    EXPECT_EQ(a.faceName, "DejaVu Sans");
    EXPECT_EQ(a.fontHeight, 12);
    EXPECT_EQ(a.fontColor, (COskColor{65280, 0, 255}));
    EXPECT_EQ(a.backgroundColor, (COskColor{1, 2, 3}));
    EXPECT_TRUE(a.verticalFont);
    EXPECT_EQ(a.horizontalAlignment, COskTextWriterAttributes::kRight);
    EXPECT_EQ(a.verticalAlignment, COskTextWriterAttributes::kBottom);
    EXPECT_EQ(a.backgroundMode, COskTextWriterAttributes::kTransparent);
    EXPECT_FALSE(writer.IsTruncating());

    // With no attributes the writer keeps default settings: a background of 65280 in each
    // component, with truncation on.
    RecordingTextWriter plain;
    COskScriptAttributes none;
    ASSERT_TRUE(plain.ReadAttributes(none));
    EXPECT_EQ(plain.created, COskTextWriterAttributes{});
    EXPECT_EQ(plain.created.backgroundColor, (COskColor{65280, 65280, 65280}));
    EXPECT_TRUE(plain.IsTruncating());
}

// Each component keeps its low 16 bits: -1 becomes 65535, 65536 becomes 0 and 65537 becomes 1.
// Spaces may precede a component.
TEST(Resources, ColoursKeepTheLow16BitsOfEachComponent) {
    const std::pair<const char*, COskColor> cases[] = {
        {"65280,0,0", {65280, 0, 0}}, {"255,0,0", {255, 0, 0}}, {"0xFFFF,65535,-1", {65535, 65535, 65535}},
        {"65536,65537,0", {0, 1, 0}}, {" 1, 2, 3", {1, 2, 3}}};
    for (const auto& [text, color] : cases) {
        COskColor parsed;
        EXPECT_TRUE(OskParseColor(text, parsed)) << text;
        EXPECT_EQ(parsed, color) << text;
    }
    COskColor parsed;
    // Fewer than three components fail, and so does a space before a comma.
    EXPECT_FALSE(OskParseColor("1,2", parsed));
    EXPECT_FALSE(OskParseColor("1 ,2,3", parsed));
}

// One manager case: a label, the script, the expected Build result and a text that must appear
// somewhere in the log.
struct ResourceScript {
    const char* what;
    std::string script;
    bool ok;
    std::string log;
};

// Most refusals log the failing detail followed by the message of the step that contained it. A
// blank fontFaceName is logged but Build still succeeds.
TEST(Resources, TheManagerBuildsEveryKindOrSaysWhy) {
    const ResourceScript cases[] = {
        {"all kinds",
         "<bitmap><name>b</name><stateCount>3</stateCount></bitmap><textWriter><name>w</name></textWriter>"
         "<stringTable><name>s</name><table>x,y</table></stringTable>"
         "<numberTable><name>n</name><table>1,2</table></numberTable>",
         true, ""},
        {"duplicate bitmap", "<bitmap><name>b</name></bitmap><bitmap><name>b</name></bitmap>", false,
         "Bitmap b is duplicated.\nUnable to create resource manager.\n"},
        {"bitmap tag", "<bitmap><name>b</name><colour>1</colour></bitmap>", false, "Bitmap b unknown tags. : colour, \n"},
        {"bitmap state count", "<bitmap><type>bt</type><name>b</name><stateCount>0</stateCount></bitmap>", false,
         "Bitmap b state count must be greater than 0.\nUnable to convert bitmap definition bt to bitmap.\n"},
        {"writer", "<textWriter><name>w</name><fontHeight>h</fontHeight></textWriter>", false,
         "TextWriter w fontHeight is invalid. : h\nUnable to convert element definitions  to text writer.\n"},
        {"writer face", "<textWriter><name>w</name><fontFaceName> </fontFaceName></textWriter>", true,
         "TextWriter w fontFaceName is invalid. :  \n"},
        {"writer colour", "<textWriter><name>w</name><fontColor>1,2</fontColor></textWriter>", false,
         "TextWriter w fontColor is invalid. : 1,2\n"},
        {"writer vertical", "<textWriter><name>w</name><verticalFont>yes</verticalFont></textWriter>", false,
         "TextWriter w verticalFont is invalid. : yes\n"},
        {"writer tag", "<textWriter><name>w</name><x>1</x></textWriter>", false, "Text Writer w unknown tags. : x, \n"},
        {"duplicate writer", "<textWriter><name>w</name></textWriter><textWriter><name>w</name></textWriter>", false,
         "Text writer w is duplicated.\n"},
        {"empty strings", "<stringTable><name>s</name><table> , ,</table></stringTable>", false,
         "String table s has no element.\nUnable to convert element definitions  to string table.\n"},
        {"string tag", "<stringTable><name>s</name><table>a</table><q>1</q></stringTable>", false,
         "String Table s unknown tags. : q, \n"},
        {"duplicate strings", "<stringTable><name>s</name><table>a</table></stringTable>"
                              "<stringTable><name>s</name><table>b</table></stringTable>",
         false, "String table s is duplicated.\n"},
        {"bad numbers", "<numberTable><name>n</name><table>1,,2</table></numberTable>", false,
         "Number table has invalid element. : 1,,2\n"},
        {"no numbers", "<numberTable><name>n</name></numberTable>", false, "Number table n has no element.\n"},
        {"number tag", "<numberTable><name>n</name><table>1</table><q>1</q></numberTable>", false,
         "Integer Table n unknown tags. : q, \n"},
        {"duplicate numbers", "<numberTable><name>n</name><table>1</table></numberTable>"
                              "<numberTable><name>n</name><table>2</table></numberTable>",
         false, "Integer table n is duplicated.\n"},
    };
    for (const ResourceScript& c : cases) {
        GuiFixture f;
        EXPECT_EQ(f.Build(c.script), c.ok) << c.what << "\n" << f.Log();
        // An empty expected text is found in any log, so this check only matters for cases that
        // name a message.
        EXPECT_NE(f.Log().find(c.log), std::string::npos) << c.what << "\n" << f.Log();
        // A successful case with no expected message must leave the log completely empty.
        if (c.ok && c.log.empty()) {
            EXPECT_EQ(f.Log(), "") << c.what;
        }
    }
    // The first script is rebuilt to inspect what the manager holds after a good build.
    GuiFixture f;
    ASSERT_TRUE(f.Build(cases[0].script));
    COskResourceManager& resources = f.Framework().ResourceManager();
    EXPECT_NE(resources.Bitmaps().Find("b"), nullptr);
    EXPECT_EQ(resources.Bitmaps().Find("b")->StateCount(), 3);
    // Lookups are case-sensitive, and each resource kind has its own set of names.
    EXPECT_EQ(resources.Bitmaps().Find("B"), nullptr);
    EXPECT_EQ(resources.TextWriters().Find("b"), nullptr) << "each kind has its own names";
    EXPECT_NE(resources.TextWriters().Find("w"), nullptr);
    EXPECT_EQ(resources.StringTables().Find("s")->Count(), 2);
    EXPECT_EQ(resources.FindIntegerTable("n")->At(1), 2);
    // Bitmap definitions are emptied once bitmaps are made, and no picture is loaded during Build.
    EXPECT_TRUE(resources.BitmapDefinitions().empty());
    EXPECT_TRUE(f.pictureEvents.empty()) << "pictures load when a panel opens";
}

// A 1000-character bad list appears in the log cut to its first 400 characters.
TEST(Resources, ALongBadNumberListIsLoggedCut) {
    GuiFixture f;
    const std::string text(1000, 'x');
    EXPECT_FALSE(f.Build("<numberTable><name>n</name><table>" + text + "</table></numberTable>"));
    EXPECT_NE(f.Log().find("Number table has invalid element. : " + std::string(400, 'x') + "\n"), std::string::npos);
}

// FindNumericIndex returns the last entry whose number is not above the text. For "1.5" the
// entries 0.25, 0.5 and 1 qualify, giving index 2, and "100" gives the last index, 4. Text below
// the first entry or not a number gives 0.
TEST(Resources, NumericIndexFindsTheLastEntryNotAbove) {
    const std::pair<const char*, int> cases[] = {{"0", 0},   {"1", 2},  {"1.5", 2}, {"3", 3},
                                                 {"100", 4}, {"x", 0},  {"-5", 0},  {"2", 3}};
    COskStringTable numbers(Items{"0.25", "0.5", "1", "2", "4"});
    for (const auto& [text, index] : cases)
        EXPECT_EQ(numbers.FindNumericIndex(text), index) << text;
}

// The installed picture is 40 x 20 and direction 1 with two states, so the cells sit side by side,
// 20 pixels wide each. The state is clamped to the cells: state 2 draws from x 20 like state 1,
// and state -1 draws from x 0 like state 0.
TEST(Resources, AStateBitmapDrawsOnlyItsCells) {
    qmtest::DrawLog draw;
    std::vector<std::string> events;
    qmtest::RecordingPicture::Install({40, 20}, draw, events);
    COskStateBitmap bitmap;
    COskScriptAttributes attributes{{"name", "one"}, {"direction", "1"}, {"stateCount", "2"}};
    ASSERT_TRUE(bitmap.ReadAttributes(attributes));
    // Acquire loads the picture, which Draw needs. Release and Uninstall undo it before the test
    // ends.
    ASSERT_TRUE(bitmap.Acquire());
    qmtest::FakeDrawInfo all;
    for (int state : {0, 1, 2, -1})
        bitmap.Draw(all, {5, 5}, state);
    ASSERT_EQ(draw.records.size(), 4u);
    const int expected[] = {0, 20, 20, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(draw.records[i].points[0].x, expected[i]) << "state " << i;
    bitmap.Release();
    qmtest::RecordingPicture::Uninstall();
}

} // namespace
