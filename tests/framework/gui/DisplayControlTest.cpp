/*
 * Exercises the display control: how a value turns into shown text or a pictorial bitmap state,
 * how typed text is turned back into a value index, and which attribute combinations make creation
 * fail. The fixture builds values, a two-state bitmap, string tables and one text writer from a
 * script. Make adds a name, a 60 × 20 size and the writer to each case's attributes before reading
 * and creating.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "framework/gui/OskDisplayControl.h"

namespace {

using qmtest::DrawRecord;
using qmtest::GuiFixture;

// t.v.n 0..127 (0), t.v.small 0..2 (0), t.v.s 8 characters; bitmap "onoff" (2 states of 16 x 10); string tables.
const char* const kScript =
    "<structType><type>tvT</type><name>v</name>"
    "<value><name>n</name><range>0,127</range><default>0</default></value>"
    "<value><name>small</name><range>0,2</range><default>0</default></value>"
    "<value><name>s</name><type>string</type><size>08</size><range>32,126</range></value>"
    "</structType><structType><type>tT</type><name>t</name><address>02 00 00</address>"
    "<struct><type>tvT</type></struct></structType><struct><type>tT</type></struct>"
    "<bitmap><name>onoff</name><stateCount>2</stateCount></bitmap>"
    "<stringTable><name>onoffTexts</name><table>OFF,ON</table></stringTable>"
    "<stringTable><name>three</name><table>a,b,c</table></stringTable>"
    "<stringTable><name>numbers</name><table>0,5,10</table></stringTable>"
    "<stringTable><name>effects</name><table>Chorus,Delay,Reverb</table></stringTable>"
    "<textWriter><name>w</name></textWriter>";

struct Fixture : GuiFixture {
    Fixture() {
        // The 16 × 20 picture split into two stacked states makes each onoff state 16 × 10.
        qmtest::RecordingPicture::Install({16, 20}, draw, pictureEvents);
        EXPECT_TRUE(Build(kScript)) << Log();
    }
    std::unique_ptr<COskDisplayControl> Make(COskScriptAttributes extra, bool* ok = nullptr) {
        COskScriptAttributes attributes = {{"name", "d"}, {"size", "60,20"}, {"textWriterRef", "w"}};
        // Extra attributes come after the defaults in the list.
        attributes.insert(attributes.end(), extra.begin(), extra.end());
        auto display = std::make_unique<COskDisplayControl>();
        const bool made = display->ReadAttributes(attributes) && display->Create(nullptr);
        if (ok)
            *ok = made;
        if (made)
            display->UpdateFromValue();
        return display;
    }
};

const COskScriptAttributes kPictorial = {{"valueRef", "t.v.n"},
                                         {"pictorialBitmapRef", "onoff"},
                                         {"pictorialStringTableRef", "onoffTexts"},
                                         {"unit", "ms"}};

// A pictorial table of 2 entries takes over the top 2 values of 0..127, so 126 shows "OFF" in
// state 0 and 127 shows "ON" in state 1. Lower values show their number, with state -1, and are
// drawn as text with the unit appended. The bitmap sits at the right edge, 60-16 = 44, and is
// centred vertically, (20-10)/2 = 5.
TEST(DisplayControl, PictorialValuesAndUnit) {
    Fixture f;
    auto display = f.Make(kPictorial);
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    struct Case {
        std::int32_t value;
        const char* text;
        std::int32_t state;
    } const cases[] = {{0, "0", -1}, {125, "125", -1}, {126, "OFF", 0}, {127, "ON", 1}};
    qmtest::FakeDrawInfo info;
    for (const Case& c : cases) {
        f.Set("t.v.n", c.value);
        display->UpdateFromValue();
        EXPECT_EQ(display->Text(), c.text);
        EXPECT_EQ(display->PictorialState(), c.state);
        f.draw.Clear();
        display->Draw(info);
        ASSERT_EQ(f.draw.records.size(), 1u);
        if (c.state < 0) {
            EXPECT_EQ(f.draw.records[0].text, std::string(c.text) + "ms");
        } else {
            EXPECT_EQ(f.draw.records[0].kind, DrawRecord::Bitmap);
            EXPECT_EQ(f.draw.records[0].rect, (COskRect{44, 5, 60, 15}));
        }
    }
}

// Typed text picks the matching or nearest value. Pictorial texts match regardless of case, and
// numbers are read as with "%ld", minus any offset, so 12 with offset 3 gives 9. Unreadable text
// gives 0, and overlarge numbers give the top index. With the table 0,5,10, "7" is 2 from 5 and 3
// from 10, so index 1.
TEST(DisplayControl, TypedTextsSelectTheNearestValue) {
    struct Case {
        COskScriptAttributes attributes;
        const char* value;
        const char* typed;
        std::int32_t index;
    } const cases[] = {
        {kPictorial, "t.v.n", "on", 127},
        {kPictorial, "t.v.n", "Off", 126},
        {kPictorial, "t.v.n", "12", 12},
        {kPictorial, "t.v.n", "1e3", 1}, // "%ld" reads the 1
        {{{"valueRef", "t.v.n"}, {"offsetValue", "3"}}, "t.v.n", "12", 9},
        {{{"valueRef", "t.v.n"}}, "t.v.n", "x", 0},
        {{{"valueRef", "t.v.n"}}, "t.v.n", "99999999999999999999", 127},
        {{{"valueRef", "t.v.small"}, {"stringTableRef", "numbers"}}, "t.v.small", "7", 1},
        {{{"valueRef", "t.v.small"}, {"stringTableRef", "numbers"}}, "t.v.small", "100", 2},
        {{{"valueRef", "t.v.small"}, {"stringTableRef", "effects"}}, "t.v.small", "dly", 1},
        {{{"valueRef", "t.v.small"}, {"stringTableRef", "effects"}}, "t.v.small", "", 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto display = f.Make(c.attributes);
        ASSERT_TRUE(f.Log().empty()) << f.Log();
        display->SetText(c.typed);
        EXPECT_EQ(f.Value(c.value)->GetIndex(), c.index) << c.typed;
    }
}

// Setting the text replaces all 8 characters: "ab" is padded with blanks, and nothing is kept from
// the old "ABCDEFGH".
TEST(DisplayControl, ATypedTextReplacesTheWholeText) {
    Fixture f;
    auto display = f.Make({{"valueRef", "t.v.s"}});
    f.Value("t.v.s")->SetString("ABCDEFGH");
    display->SetText("ab");
    EXPECT_EQ(f.Value("t.v.s")->GetString(), "ab      ");
}

// The log must match exactly, not as a substring. The pictorial bitmap's state count, 2, must
// equal the pictorial table's size, and a text position of 70 lies past the 60-wide control.
TEST(DisplayControl, CreationChecks) {
    struct Case {
        COskScriptAttributes attributes;
        std::string log;
    } const cases[] = {
        {{{"valueRef", "t.v.n"}, {"pictorialBitmapRef", "onoff"}, {"pictorialStringTableRef", "three"}},
         "'Pictorial bitmap state count and pictorial string table element count must be same for display "
         "control. : "
         "d\n"},
        {{{"valueRef", "t.v.n"}, {"pictorialStringTableRef", "three"}},
         "The pictorial bitmap reference is necessary for pictorial string table on display control. : d\n"},
        {{{"valueRef", "t.v.n"}, {"pictorialBitmapRef", "nope"}},
         "Unable to find pictorial bitmap for display control. : d : nope.\n"},
        {{{"valueRef", "t.v.n"}, {"textPosition", "70,0"}},
         "Text position is invalid for display control. : d\n"},
        {{}, "There is no value reference for pop control. : d\nUnable to create display control. : d\n"},
    };
    for (const Case& c : cases) {
        Fixture f;
        bool ok = true;
        f.Make(c.attributes, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(f.Log(), c.log);
    }
}

} // namespace
