/*
 * Tests the picture, static text, static-text-picture and label controls, each created alone under
 * a recording parent named "p". The fixture installs a 16 x 48 recording picture and builds a
 * script of values, two bitmaps, a string table and a text writer. Make reads the attributes,
 * creates the control and refreshes it from its value. Drawn clears the recorded draw calls, draws
 * the control once and returns what that draw produced. Failure tests search the log for the exact
 * message, and success tests first require an empty log.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "framework/gui/OskLabelControl.h"
#include "framework/gui/OskPictureControl.h"
#include "framework/gui/OskStaticTextControl.h"
#include "framework/gui/OskStaticTextPictureControl.h"

namespace {

using qmtest::DrawRecord;
using qmtest::GuiFixture;

// t.v.n 0..127 (64), t.v.wide 0..129 (0), t.v.s a text; bitmaps "three" (3 states of 16 x 16) and
// "two" (2 states of 16 x 24); string table "names"; text writer "w".
const char* const kScript =
    "<structType><type>tvT</type><name>v</name>"
    "<value><name>n</name><range>0,127</range><default>64</default></value>"
    "<value><name>wide</name><type>int2x7</type><range>0,129</range><default>0</default></value>"
    "<value><name>s</name><type>string</type><size>04</size><default>abcd</default></value>"
    "</structType><structType><type>tT</type><name>t</name><address>02 00 00</address>"
    "<struct><type>tvT</type></struct></structType><struct><type>tT</type></struct>"
    "<bitmap><name>three</name><stateCount>3</stateCount></bitmap>"
    "<bitmap><name>two</name><stateCount>2</stateCount></bitmap>"
    "<stringTable><name>names</name><table>Off,On</table></stringTable>"
    "<textWriter><name>w</name></textWriter>";

struct Fixture : GuiFixture {
    Fixture() {
        // The parent's name "p" is what some failure messages show as the prefix in "p.x".
        parent.SetName("p");
        // A 48-pixel-high picture holds the three 16-pixel states of "three" or the two 24-pixel
        // states of "two", one above the other.
        qmtest::RecordingPicture::Install({16, 48}, draw, pictureEvents);
        EXPECT_TRUE(Build(kScript)) << Log();
    }
    // `ok` is optional. UpdateFromValue runs only after a successful creation, so the control
    // shows its value before a test inspects it.
    template <class T> std::unique_ptr<T> Make(COskScriptAttributes attributes, bool* ok = nullptr) {
        auto control = std::make_unique<T>();
        const bool made = control->ReadAttributes(attributes) && control->Create(&parent);
        if (ok)
            *ok = made;
        if (made)
            control->UpdateFromValue();
        return control;
    }
    // Draw is not const, hence the cast. The recorder is cleared first, so the result holds only
    // this one draw.
    std::vector<DrawRecord> Drawn(const COskControl& control) {
        draw.Clear();
        qmtest::FakeDrawInfo info;
        const_cast<COskControl&>(control).Draw(info);
        return draw.records;
    }
    qmtest::RecordingControl parent;
};

// Each call uses a fresh fixture, so the log holds messages from this one attempt only.
template <class T> void ExpectFailure(COskScriptAttributes attributes, const std::string& log) {
    Fixture f;
    bool ok = true;
    f.Make<T>(std::move(attributes), &ok);
    EXPECT_FALSE(ok) << log;
    EXPECT_NE(f.Log().find(log), std::string::npos) << "expected: " << log << "log: " << f.Log();
}

TEST(StaticControls, Failures) {
    ExpectFailure<COskPictureControl>({{"name", "x"}, {"bitmapRef", "no"}},
                                      "Unable to find bitmap for picture. : x : no.\n");
    ExpectFailure<COskPictureControl>({{"name", "x"}, {"offsetIndex", "o"}},
                                      "Offset index is invalid for picture. : x : o\n");
    ExpectFailure<COskPictureControl>({{"name", "x"}, {"bitmapRef", "three"}},
                                      "There is no value reference for picture control p.x.\n");
    ExpectFailure<COskPictureControl>({{"name", "x"}, {"valueRef", "t.v.n"}},
                                      "There is no bitmap reference for picture control p.x.\n");
    // A value reference to a name that does not exist fails during Create rather than during
    // reading.
    ExpectFailure<COskPictureControl>({{"name", "x"}, {"valueRef", "t.v.none"}},
                                      "Unable to create picture control x.\n");
    ExpectFailure<COskStaticTextControl>({{"name", "x"}, {"textWriterRef", "no"}},
                                         "Unable to find text writer no.\n");
    ExpectFailure<COskStaticTextControl>({{"name", "x"}, {"offsetValue", "o"}},
                                         "StaticText x offsetValue is invalid. : o\n");
    ExpectFailure<COskStaticTextControl>({{"name", "x"}, {"stringTableRef", "no"}},
                                         "Unable to find string table no.\n");
    ExpectFailure<COskStaticTextControl>({{"name", "x"}, {"textWriterRef", "w"}},
                                         "There is no value reference.\n");
    ExpectFailure<COskStaticTextControl>({{"name", "x"}, {"valueRef", "t.v.n"}},
                                         "There is no text writer reference.\n");
    ExpectFailure<COskStaticTextPictureControl>({{"name", "x"}, {"bitmapRef", "no"}},
                                                "Unable to find bitmap for static text picture. : x : no.\n");
    ExpectFailure<COskStaticTextPictureControl>(
        {{"name", "x"}, {"valueRef", "t.v.n"}, {"textWriterRef", "w"}},
        "There is no bitmap reference for static text picture. : p.x\n");
    ExpectFailure<COskStaticTextPictureControl>({{"name", "x"}, {"offsetValue", "?"}},
                                                "Offset value is invalid for static text picture. : x : ?\n");
    ExpectFailure<COskLabelControl>({{"name", "x"}, {"textWriterRef", "no"}},
                                    "Unable to find text writer for label. : x : no.\n");
    ExpectFailure<COskLabelControl>({{"name", "x"}, {"label", "Hi"}},
                                    "There is no text writer reference for label control. : p.x\n");
}

// The control shrinks to one 16 x 16 state of the bitmap at its position, giving (10, 10, 26, 26).
// The state shown is the index plus the offset, clamped to 0..2. Index 5 gives 2, index 0 with
// offset -1 gives 0, and index 1 gives 1, or 2 with offset 1. The drawn source y is 16 times the
// state, because each state is a 16-pixel band.
TEST(PictureControl, StateFollowsTheIndexWithinTheBitmap) {
    struct Case {
        const char* offset;
        std::int32_t value, state;
    } const cases[] = {{"0", 5, 2}, {"-1", 0, 0}, {"1", 1, 2}, {"0", 1, 1}};
    for (const Case& c : cases) {
        Fixture f;
        auto picture = f.Make<COskPictureControl>({{"name", "x"},
                                                   {"position", "10,10"},
                                                   {"size", "50,50"},
                                                   {"bitmapRef", "three"},
                                                   {"valueRef", "t.v.n"},
                                                   {"offsetIndex", c.offset}});
        ASSERT_TRUE(f.Log().empty()) << f.Log();
        EXPECT_EQ(picture->Rect(), (COskRect{10, 10, 26, 26}));
        f.Set("t.v.n", c.value);
        picture->UpdateFromValue();
        EXPECT_EQ(picture->State(), c.state);
        const auto drawn = f.Drawn(*picture);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].points[0].y, 16 * c.state);
    }
}

// The text is the index plus offsetValue followed by the unit (64 - 64 gives "0 dB"). With a
// string table, the index selects an entry, and an index past the end (9 against "Off,On") shows
// the last entry. A string value shows its own text ("abcd") plus the unit.
TEST(StaticTextControl, Texts) {
    struct Case {
        COskScriptAttributes attributes;
        std::int32_t value;
        const char* text;
    } const cases[] = {
        {{{"valueRef", "t.v.n"}, {"offsetValue", "-64"}, {"unit", " dB"}}, 64, "0 dB"},
        {{{"valueRef", "t.v.n"}, {"stringTableRef", "names"}, {"unit", "!"}}, 1, "On!"},
        {{{"valueRef", "t.v.n"}, {"stringTableRef", "names"}}, 9, "On"},
        {{{"valueRef", "t.v.s"}, {"unit", " x"}}, -1, "abcd x"},
    };
    for (const Case& c : cases) {
        Fixture f;
        COskScriptAttributes attributes = {{"name", "x"}, {"size", "40,10"}, {"textWriterRef", "w"}};
        attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
        auto text = f.Make<COskStaticTextControl>(attributes);
        ASSERT_TRUE(f.Log().empty()) << f.Log();
        // A negative case value means the value is left as the script built it.
        if (c.value >= 0)
            f.Set("t.v.n", c.value);
        text->UpdateFromValue();
        EXPECT_EQ(text->Text(), c.text);
        const auto drawn = f.Drawn(*text);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, c.text);
    }
}

// t.v.wide is an int2x7 value ranging over 0..129. Indices up to 127 show as text with the unit.
// 128 and 129 show picture states 0 and 1 instead, with empty text. The 16 x 24 state is
// right-aligned in the 60-wide control (60 - 16 = 44) and centred in its 30-pixel height ((30 -
// 24) / 2 = 3).
TEST(StaticTextPictureControl, HighestIndexesShowAsPictures) {
    Fixture f;
    qmtest::RecordingPicture::Install({16, 48}, f.draw, f.pictureEvents);
    auto control = f.Make<COskStaticTextPictureControl>({{"name", "x"},
                                                         {"size", "60,30"},
                                                         {"textWriterRef", "w"},
                                                         {"bitmapRef", "two"},
                                                         {"valueRef", "t.v.wide"},
                                                         {"unit", "%"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    struct Case {
        std::int32_t value;
        const char* text;
        std::int32_t state;
    } const cases[] = {{0, "0%", -1}, {127, "127%", -1}, {128, "", 0}, {129, "", 1}};
    for (const Case& c : cases) {
        f.Set("t.v.wide", c.value);
        control->UpdateFromValue();
        EXPECT_EQ(control->Text(), c.text);
        EXPECT_EQ(control->PictureState(), c.state);
        const auto drawn = f.Drawn(*control);
        ASSERT_EQ(drawn.size(), 1u);
        if (c.state >= 0) {
            EXPECT_EQ(drawn[0].kind, DrawRecord::Bitmap);
            EXPECT_EQ(drawn[0].rect, (COskRect{44, 3, 60, 27})); // right-aligned, centred
        }
    }
}

// SetLabel replaces the scripted "Hi", and the label is drawn over the whole control rectangle (0,
// 0, 40, 10).
TEST(LabelControl, DrawsItsLabel) {
    Fixture f;
    auto label =
        f.Make<COskLabelControl>({{"name", "x"}, {"size", "40,10"}, {"textWriterRef", "w"}, {"label", "Hi"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    label->SetLabel("Ho");
    const auto drawn = f.Drawn(*label);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "Ho");
    EXPECT_EQ(drawn[0].rect, (COskRect{0, 0, 40, 10}));
}

} // namespace
