/*
 * Tests the pop-up edit, combo and decimal edit controls against a script with three integer or
 * text values, string tables, a two-state button bitmap and a text writer. Each Fixture builds
 * that script under a parent control named "p" and installs a recording popup menu for its own
 * lifetime. Controls are made by reading attributes, creating them under the parent and loading
 * their value. The tests cover logged failures, default layouts, committing typed text, menu
 * grouping, division tables and wheel stepping.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "framework/gui/OskEditDoubleControl.h"
#include "framework/gui/OskPopComboControl.h"

namespace {

using qmtest::GuiFixture;
using qmtest::RecordingPopupEdit;
using qmtest::RecordingPopupMenu;
using Lines = std::vector<std::string>;

// t.v.n 0..127 (64), t.v.small 0..5 (0), t.v.s an 8-byte text of codes 32..126; string tables
// "two" (2 entries), "five" (5), "numbers" (0, 5, 10), "divisions"; bitmap "button" (2 states of
// 40 x 10); text writer "w".
const char* const kScript =
    "<structType><type>tvT</type><name>v</name>"
    "<value><name>n</name><range>0,127</range><default>64</default></value>"
    "<value><name>small</name><range>0,5</range><default>0</default></value>"
    "<value><name>s</name><type>string</type><size>08</size><range>32,126</range></value>"
    "</structType><structType><type>tT</type><name>t</name><address>02 00 00</address>"
    "<struct><type>tvT</type></struct></structType><struct><type>tT</type></struct>"
    "<stringTable><name>two</name><table>A,B</table></stringTable>"
    "<stringTable><name>five</name><table>K1,K2,K3,S1,S2</table></stringTable>"
    "<stringTable><name>numbers</name><table>0,5,10</table></stringTable>"
    "<stringTable><name>divisions</name><table>-Drums,-Kicks,3,-Drums,-Snares,2</table></stringTable>"
    "<stringTable><name>clash</name><table>2,-K1,3</table></stringTable>"
    "<bitmap><name>button</name><stateCount>2</stateCount></bitmap>"
    "<textWriter><name>w</name></textWriter>";

// The recording menu is handed to the framework, which owns it from then on, so menu is only a
// borrowed pointer for inspecting calls.
struct Fixture : GuiFixture {
    Fixture() {
        parent.SetName("p");
        EXPECT_TRUE(Build(kScript)) << Log();
        auto recording = std::make_unique<RecordingPopupMenu>();
        menu = recording.get();
        COskFramework::Instance().SetPopupMenu(std::move(recording));
    }
    // Resets the framework-wide popup menu so the next fixture does not start with this fixture's
    // recorder.
    ~Fixture() { COskFramework::Instance().SetPopupMenu(nullptr); }

    // Create is skipped when reading fails, and the control is returned either way so a failure
    // can still be inspected through the log. UpdateFromValue runs only on success.
    template <class T> std::unique_ptr<T> Make(COskScriptAttributes attributes, bool* ok = nullptr) {
        auto control = std::make_unique<T>();
        const bool made = control->ReadAttributes(attributes) && control->Create(&parent);
        if (ok)
            *ok = made;
        if (made)
            control->UpdateFromValue();
        return control;
    }
    qmtest::RecordingControl parent;
    RecordingPopupMenu* menu = nullptr;
    RecordingPopupEdit edit;
};

// Duplicate keys are kept, so a case can append a bad entry after a good one from kCombo, and the
// log names the appended value.
COskScriptAttributes With(COskScriptAttributes base, const COskScriptAttributes& extra) {
    base.insert(base.end(), extra.begin(), extra.end());
    return base;
}

// kCombo has no valueRef, so on its own it reads but fails at creation.
const COskScriptAttributes kCombo = {{"name", "c"}, {"size", "100,20"}, {"textWriterRef", "w"}};

// Failures found while reading attributes name the bare control and the offending text. Failures
// found at creation name the full path "p.c". For example, the "divisions" table sums 3 + 2 = 5
// entries, which does not match the 2 entries of "two".
TEST(PopControls, ReadingAndCreationFailures) {
    struct Case {
        bool combo;
        COskScriptAttributes attributes;
        std::string log;
    } const cases[] = {
        {true, With(kCombo, {{"textWriterRef", "x"}}),
         "Unable to find text writer for pop control. : c : x\n"},
        {true, With(kCombo, {{"bitmapRef", "x"}}), "Unable to find bitmap for pop control. : c : x\n"},
        {true, With(kCombo, {{"stringTableRef", "x"}}),
         "Unable to find string table for pop control\xEF\xBC\x8E: c : x\n"},
        {true, With(kCombo, {{"offsetValue", "x"}}), "Offset value is invalid for pop control. : c : x\n"},
        {true, With(kCombo, {{"useWheel", "x"}}), "useWheel is invalid for pop control. : c : x\n"},
        {true, With(kCombo, {{"useWheel", "3"}}), "useWheel value must be [0,2] for pop control. : c : 3\n"},
        {true, With(kCombo, {{"divisionItemOffset", "x"}}),
         "Division item offset value is invalid for pop combo control. : c : x\n"},
        {true, With(kCombo, {{"divisionStringTableRef", "x"}}),
         "Unable to find division string table for pop combo control\xEF\xBC\x8E: c : x\n"},
        {true, kCombo,
         "There is no value reference for pop control. : p.c\nUnable to create combo conrol. : p.c\n"},
        {true,
         {{"name", "c"}, {"valueRef", "t.v.n"}},
         "There is no text writer reference for pop control. : p.c\n"},
        {true, With(kCombo, {{"valueRef", "t.v.s"}, {"stringTableRef", "two"}}),
         "Referred value type must be integer when string table is referred for pop control. : p.c\n"},
        {true, With(kCombo, {{"valueRef", "t.v.n"}, {"bitmapRef", "button"}, {"buttonPosition", "100,0"}}),
         "Button position is invalid for combo control. : p.c\n"},
        {true, With(kCombo, {{"valueRef", "t.v.n"}, {"textPosition", "0,30"}}),
         "Text position is invalid for combo control. : p.c\n"},
        {true, With(kCombo, {{"valueRef", "t.v.s"}}),
         "Referred value type must be integer for combo control. : p.c\n"},
        {true, With(kCombo, {{"valueRef", "t.v.n"}, {"divisionStringTableRef", "divisions"}}),
         "String table must be specified when using division string table for combo control. : p.c\n"},
        {true,
         With(kCombo,
              {{"valueRef", "t.v.n"}, {"divisionStringTableRef", "divisions"}, {"stringTableRef", "two"}}),
         "Summation of element count in division string table must be same as string table element count for "
         "combo control. : p.c\n"},
        {false,
         {{"name", "e"}, {"textWriterRef", "w"}},
         "There is no value reference for pop control. : p.e\nUnable to create edit. : p.e\n"},
        {false,
         {{"name", "e"},
          {"size", "10,10"},
          {"textWriterRef", "w"},
          {"valueRef", "t.v.n"},
          {"textSize", "0,-3"},
          {"textPosition", "12,0"}},
         "Text position is invalid for edit control. : p.e\n"},
    };
    // A fresh fixture for each case keeps one case's log out of the next.
    for (const Case& c : cases) {
        Fixture f;
        bool ok = true;
        if (c.combo)
            f.Make<COskPopComboControl>(c.attributes, &ok);
        else
            f.Make<COskPopEditControl>(c.attributes, &ok);
        EXPECT_FALSE(ok) << c.log;
        EXPECT_NE(f.Log().find(c.log), std::string::npos) << "expected: " << c.log << "log: " << f.Log();
    }
}

// The parent sits at 10,10, so a control at 5,5 with size 100,20 spans 15..115 by 15..35. The 40
// by 10 button goes to the right of a combo (75..115) and to the left of an edit (15..55), and the
// text takes the remaining width at full height.
TEST(PopControls, DefaultLayouts) {
    Fixture f;
    f.parent.SetRect({10, 10, 500, 500});
    auto combo = f.Make<COskPopComboControl>({{"name", "c"},
                                              {"position", "5,5"},
                                              {"size", "100,20"},
                                              {"textWriterRef", "w"},
                                              {"valueRef", "t.v.n"},
                                              {"bitmapRef", "button"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    EXPECT_EQ(combo->ButtonRect(), (COskRect{75, 15, 115, 25}));
    EXPECT_EQ(combo->TextRect(), (COskRect{15, 15, 75, 35}));
    auto edit = f.Make<COskPopEditControl>({{"name", "e"},
                                            {"position", "5,5"},
                                            {"size", "100,20"},
                                            {"textWriterRef", "w"},
                                            {"valueRef", "t.v.n"},
                                            {"bitmapRef", "button"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    EXPECT_EQ(edit->ButtonRect(), (COskRect{15, 15, 55, 25}));
    EXPECT_EQ(edit->TextRect(), (COskRect{55, 15, 115, 35}));
    // The new rectangle starts at 20, so the text starts 40 further on, at 60, and stretches to
    // 130 and down to 50. The button follows the left edge.
    edit->SetRect({20, 20, 130, 50}); // 5 wider, 10 higher, moved by 5
    EXPECT_EQ(edit->TextRect(), (COskRect{60, 20, 130, 50}));
    EXPECT_EQ(edit->ButtonRect().left, 20);
}

// A null shown marks the text-value cases. With offset 1, typing 500 stores 499 clamped to 127,
// which is shown as 128. With the table 0, 5, 10, "7" picks the nearest entry, 5, at index 1. Text
// is padded with spaces to 8 bytes or cut to 8.
TEST(PopEdit, TypedTextsAndTheCommit) {
    struct Case {
        const char* value;
        COskScriptAttributes extra;
        const char* typed;
        const char* shown;
        std::int32_t integer;
        std::string text;
    } const cases[] = {
        {"t.v.n", {{"offsetValue", "1"}}, "100", "100", 99, ""},
        {"t.v.n", {{"offsetValue", "1"}}, "500", "128", 127, ""},
        {"t.v.n", {{"offsetValue", "1"}}, "q", "1", 0, ""},
        {"t.v.n", {{"offsetValue", "1"}}, "", "1", 0, ""},
        {"t.v.n", {{"offsetValue", "1"}}, "99999999999999999999", "128", 127, ""},
        {"t.v.small", {{"stringTableRef", "numbers"}}, "7", "5", 1, ""},
        {"t.v.small", {{"stringTableRef", "numbers"}}, "100", "10", 2, ""},
        {"t.v.s", {}, "abcd", nullptr, 0, "abcd    "},
        {"t.v.s", {}, "abcdefghij", nullptr, 0, "abcdefgh"},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto edit = f.Make<COskPopEditControl>(
            With({{"name", "e"}, {"size", "50,10"}, {"textWriterRef", "w"}, {"valueRef", c.value}}, c.extra));
        ASSERT_TRUE(f.Log().empty()) << f.Log();
        f.edit.confirm = true;
        f.edit.answer = c.typed;
        EXPECT_TRUE(edit->OnMouse(COskMouseInfo(COskMouseInfo::kLeftDown, 5, 5)));
        ASSERT_EQ(f.edit.calls.size(), 1u);
        // The edit box is placed over the control's own rectangle, here at the origin since the
        // parent is unplaced.
        EXPECT_EQ(f.edit.calls[0].rect, (COskRect{0, 0, 50, 10})) << "over the control itself";
        // After the commit the control is neither pressed nor focused.
        EXPECT_FALSE(edit->IsPressed());
        EXPECT_FALSE(edit->HasFocus());
        COskValue* value = f.Value(c.value);
        if (c.shown) {
            EXPECT_EQ(value->GetInteger(), c.integer) << c.typed;
            edit->UpdateFromValue();
            EXPECT_EQ(edit->Text(), c.shown) << c.typed;
        } else {
            EXPECT_EQ(value->GetString(), c.text) << c.typed;
        }
    }
}

// A typed text replaces the whole old one: padded with the lowest code to the value's size and
// clamped to its range, whatever the value held before.
TEST(PopEdit, ATypedTextReplacesALongerOne) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"ab", "ab      "}, {"", "        "}, {"a\tb", "a b     "}};
    // The tab is code 9, below the range 32..126, so it becomes 32, a space, like the padding.
    for (const auto& c : cases) {
        Fixture f;
        auto edit = f.Make<COskPopEditControl>(
            {{"name", "e"}, {"size", "50,10"}, {"textWriterRef", "w"}, {"valueRef", "t.v.s"}});
        f.Value("t.v.s")->SetString("ABCDEFGH");
        f.edit.confirm = true;
        f.edit.answer = c.typed;
        edit->OnMouse(COskMouseInfo(COskMouseInfo::kLeftDown, 5, 5));
        EXPECT_EQ(f.Value("t.v.s")->GetString(), c.stored) << c.typed;
    }
}

// The division and precision set how the integer is shown, and SetText commits at once. "0.55"
// stores 5 because extra digits are cut, and "-0.5" clamps to the minimum 0. "1e300" clamps to
// t.v.n's maximum of 127, and "nan" gives the minimum.
TEST(EditDouble, DecimalTextsInTheCLocale) {
    struct Case {
        const char* division;
        const char* precision;
        std::int32_t start;
        const char* shown;
        const char* typed;
        std::int32_t stored;
    } const cases[] = {
        {"10", "1", 5, "0.5", "0.55", 5},       {"10", "1", 5, "0.5", "-0.5", 0},
        {"100", "2", 113, "1.13", "1.13", 113}, {"100", "2", 29, "0.29", "abc", 0},
        {"10", "1", 0, "0.0", "12.59", 125},    {"100", "2", 0, "0.00", "1e300", 127},
        {"100", "2", 0, "0.00", "nan", 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto edit = f.Make<COskEditDoubleControl>({{"name", "d"},
                                                   {"size", "50,10"},
                                                   {"textWriterRef", "w"},
                                                   {"valueRef", "t.v.n"},
                                                   {"divisionValue", c.division},
                                                   {"precision", c.precision}});
        ASSERT_TRUE(f.Log().empty()) << f.Log();
        f.Set("t.v.n", c.start);
        edit->UpdateFromValue();
        EXPECT_EQ(edit->Text(), c.shown);
        edit->SetText(c.typed);
        EXPECT_EQ(f.Value("t.v.n")->GetInteger(), c.stored) << c.typed;
    }
    Fixture f;
    bool ok = true;
    // A division of 0 makes reading fail. The exact log after both calls shows that each failed
    // read logs only its own line and nothing about the missing valueRef.
    f.Make<COskEditDoubleControl>({{"name", "d"}, {"divisionValue", "0"}}, &ok);
    EXPECT_FALSE(ok);
    f.Make<COskEditDoubleControl>({{"name", "d"}, {"precision", "p"}}, &ok);
    EXPECT_EQ(f.Log(), "d divisionValue is invalid. : 0\nd precision is invalid. : p\n");
}

// Each line is a top item's caption, a space and its number of sub-items. 100 values form four
// groups of 25, 64 form two of 32, and 33 split as 17 and 16, with captions naming each group's
// first index. Three values stay flat, with no sub-items.
TEST(Combo, MenusGroupLongValueLists) {
    struct Case {
        std::int32_t count;
        Lines top; // caption and item count of each top-level item
    } const cases[] = {
        {100, {" 0... 25", "25... 25", "50... 25", "75... 25"}},
        {64, {" 0... 32", "32... 32"}},
        {33, {" 0... 17", "17... 16"}},
        {3, {"0 0", "1 0", "2 0"}}, // one group collapses into a flat menu
    };
    Fixture f;
    auto combo = f.Make<COskPopComboControl>(With(kCombo, {{"valueRef", "t.v.n"}}));
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    for (const Case& c : cases) {
        COskPopupMenuItem root;
        combo->BuildItems(root, c.count);
        Lines top;
        for (const auto& item : root.SubItems()->Items())
            top.push_back(item->Text() + " " +
                          std::to_string(item->SubItems() ? item->SubItems()->Count() : 0));
        EXPECT_EQ(top, c.top) << c.count;
    }
}

// The combo spans 0..100, and its 40-wide button spans 60..100. A click at 5 hits the text part:
// it takes focus and opens no menu. A click at 65 opens the menu with path {0} while the value is
// still 0. Choosing 1 stores it and releases the control.
TEST(Combo, ChoosingSetsTheValueAndDismissingReleases) {
    Fixture f;
    auto combo = f.Make<COskPopComboControl>(
        With(kCombo, {{"valueRef", "t.v.small"}, {"stringTableRef", "two"}, {"bitmapRef", "button"}}));
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    EXPECT_EQ(combo->Count(), 2);
    EXPECT_EQ(combo->Text(), "A");
    EXPECT_FALSE(combo->OnMouse(COskMouseInfo(COskMouseInfo::kLeftDown, 5, 5))); // on the text part
    EXPECT_TRUE(combo->HasFocus());
    EXPECT_TRUE(f.menu->calls.empty());
    f.menu->choice = 1;
    EXPECT_TRUE(combo->OnMouse(COskMouseInfo(COskMouseInfo::kLeftDown, 65, 5)));
    ASSERT_EQ(f.menu->calls.size(), 1u);
    EXPECT_EQ(f.menu->calls[0].tree, (Lines{"A", "B"}));
    EXPECT_EQ(f.menu->calls[0].path, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(f.Value("t.v.small")->GetInteger(), 1);
    EXPECT_FALSE(combo->IsPressed());
    EXPECT_FALSE(combo->HasFocus());
    // A choice of -1 dismisses the menu: the value stays 1 and the control is still released.
    f.menu->choice = -1;
    combo->OnMouse(COskMouseInfo(COskMouseInfo::kLeftDown, 65, 5));
    EXPECT_EQ(f.Value("t.v.small")->GetInteger(), 1);
    EXPECT_FALSE(combo->IsPressed());
}

// Entries with a leading dash name groups, and numbers count the table entries placed under the
// groups before them. Kicks takes K1..K3 and Snares takes S1 and S2, both under one merged Drums.
// Value 3, S1, is shown with its group names joined by "/".
TEST(Combo, DivisionTables) {
    Fixture f;
    auto combo = f.Make<COskPopComboControl>(With(kCombo, {{"valueRef", "t.v.small"},
                                                           {"stringTableRef", "five"},
                                                           {"divisionStringTableRef", "divisions"},
                                                           {"delimiter", "/"}}));
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    f.Set("t.v.small", 3);
    combo->UpdateFromValue();
    EXPECT_EQ(combo->Text(), "Drums/Snares/S1");
    COskPopupMenuItem root;
    combo->BuildDivisionItems(root);
    Lines tree;
    RecordingPopupMenu::Describe(*root.SubItems(), 0, tree);
    EXPECT_EQ(tree,
              (Lines{"Drums", "  Kicks", "    K1", "    K2", "    K3", "  Snares", "    S1", "    S2"}));

    // A group name equal to a value standing at that level opens a group beside it.
    auto clash = f.Make<COskPopComboControl>(
        With(kCombo,
             {{"valueRef", "t.v.small"}, {"stringTableRef", "five"}, {"divisionStringTableRef", "clash"}}));
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    COskPopupMenuItem other;
    clash->BuildDivisionItems(other);
    tree.clear();
    RecordingPopupMenu::Describe(*other.SubItems(), 0, tree);
    EXPECT_EQ(tree, (Lines{"K1", "K2", "K1", "  K3", "  S1", "  S2"}));
}

// Each case gives useWheel, the delta, the modifiers, whether the wheel is handled, and the
// resulting index, starting from 64. A delta of 1000 is one notch, so 250 changes nothing but
// still counts as handled. useWheel 2 reverses direction and 0 ignores the wheel. Shift steps by
// 10, and 99 notches clamp to 127.
TEST(PopControls, WheelStepsByNotches) {
    struct Case {
        const char* useWheel;
        double delta;
        std::int32_t modifiers;
        bool handled;
        std::int32_t index;
    } const cases[] = {
        {"1", 1000, 0, true, 65},   {"1", 250, 0, true, 64},          {"2", 1000, 0, true, 63},
        {"0", 1000, 0, false, 64},  {"1", 1000, kOskShift, true, 74}, {"1", -1000, kOskShift, true, 54},
        {"1", 99000, 0, true, 127},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto edit = f.Make<COskPopEditControl>({{"name", "e"},
                                                {"size", "50,10"},
                                                {"textWriterRef", "w"},
                                                {"valueRef", "t.v.n"},
                                                {"useWheel", c.useWheel}});
        ASSERT_TRUE(f.Log().empty()) << f.Log();
        EXPECT_EQ(edit->OnWheel(COskWheelInfo(5, 5, c.delta, c.modifiers)), c.handled);
        EXPECT_EQ(f.Value("t.v.n")->GetIndex(), c.index) << c.useWheel << " " << c.delta;
        EXPECT_FALSE(edit->HasFocus());
        // The point 60,5 lies beyond the 50-wide control, so the wheel is not handled there.
        EXPECT_FALSE(edit->OnWheel(COskWheelInfo(60, 5, c.delta, c.modifiers))); // outside
    }
}

} // namespace
