/*
 * Tests the slider control against a value tree, bitmaps and a root panel that the fixture builds
 * from the script. Each test makes a fresh Fixture, which installs a 10 x 10 recording picture for
 * the knob, builds the script and opens root panel "main". Scripted sliders are found by name and
 * driven with mouse, wheel and key events, and each result is read back as the index of the bound
 * value. Attribute and creation failures are checked by creating loose sliders under a separate
 * parent and searching the fixture log for the expected message.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "framework/gui/OskSliderControl.h"

namespace {

using qmtest::FakeDrawInfo;
using qmtest::GuiFixture;
using qmtest::RecordingRootPanel;

// t.v.eleven 0..10 (3), t.v.wide 0..127 (64), t.v.eight 0..7 (0), t.v.one 5..5, t.v.s a text; bitmap
// "thumb" (one 10 x 10 state), "missing" (fails to load). Root panel "main" with the horizontal
// slider "h" (0, 0, 100, 20) and the vertical "v" (150, 0, 170, 100) on t.v.eleven, "r" (0, 50, 100, 70,
// resolution 4) and "w" on t.v.wide, "e" on t.v.eight.
const char* const kScript =
    "<structType><type>tvT</type><name>v</name>"
    "<value><name>eleven</name><range>0,10</range><default>3</default></value>"
    "<value><name>wide</name><range>0,127</range><default>64</default></value>"
    "<value><name>eight</name><range>0,7</range><default>0</default></value>"
    "<value><name>one</name><range>5,5</range><default>5</default></value>"
    "<value><name>s</name><type>string</type><size>08</size><range>32,126</range></value>"
    "</structType><structType><type>tT</type><name>t</name><address>02 00 00</address>"
    "<struct><type>tvT</type></struct></structType><struct><type>tT</type></struct>"
    "<bitmap><name>thumb</name></bitmap><bitmap><name>missing</name></bitmap>"
    "<panelType><type>mainType</type><name>main</name><size>300,300</size>"
    "<openCondition>vs.c.open</openCondition>"
    "<control><type>slider</type><name>h</name><position>0,0</position><size>100,20</size>"
    "<bitmapRef>thumb</bitmapRef><direction>1</direction><valueRef>t.v.eleven</valueRef></control>"
    "<control><type>slider</type><name>v</name><position>150,0</position><size>20,100</size>"
    "<bitmapRef>thumb</bitmapRef><valueRef>t.v.eleven</valueRef></control>"
    "<control><type>slider</type><name>r</name><position>0,50</position><size>100,20</size>"
    "<bitmapRef>thumb</bitmapRef><direction>1</direction><resolution>4</resolution>"
    "<valueRef>t.v.wide</valueRef></control>"
    "<control><type>slider</type><name>w</name><position>0,100</position><size>100,20</size>"
    "<bitmapRef>thumb</bitmapRef><direction>1</direction><valueRef>t.v.wide</valueRef></control>"
    "<control><type>slider</type><name>e</name><position>0,150</position><size>100,20</size>"
    "<bitmapRef>thumb</bitmapRef><direction>1</direction><valueRef>t.v.eight</valueRef></control>"
    "</panelType><panel><type>mainType</type></panel>";

struct Fixture : GuiFixture {
    Fixture() {
        // This is installed before Build, which is where the script's bitmaps are loaded, so
        // "thumb" measures 10 x 10.
        qmtest::RecordingPicture::Install({10, 10}, draw, pictureEvents);
        EXPECT_TRUE(Build(kScript)) << Log();
        main = Root("main");
        EXPECT_TRUE(main && Views().OpenRootPanel("main")) << Log();
        // The loose parent takes the name "main", so sliders made by Make report as "main.s" in
        // the log, just as scripted ones would.
        parent.SetName("main");
    }

    // Returns null if the panel failed to open, if the dotted name "main.<name>" is unknown, or if
    // the control found is not a slider.
    COskSliderControl* Slider(const std::string& name) {
        COskControl* control = nullptr;
        return main && main->FindControl("main." + name, control) ? dynamic_cast<COskSliderControl*>(control)
                                                                  : nullptr;
    }
    // Create runs only if ReadAttributes succeeded, because of the `&&`. The control is returned
    // either way, and a failed one is simply discarded by the caller.
    std::unique_ptr<COskSliderControl> Make(COskScriptAttributes attributes, bool* ok) {
        auto control = std::make_unique<COskSliderControl>();
        *ok = control->ReadAttributes(attributes) && control->Create(&parent);
        return control;
    }
    std::int32_t Index(const char* value = "t.v.eleven") { return Value(value)->GetIndex(); }

    RecordingRootPanel* main = nullptr;
    RecordingRootPanel parent;
};

// Sends one mouse event at `at` and returns whether the control handled it.
bool Mouse(COskControl* c, std::int32_t type, COskPoint at, std::int32_t modifiers = 0) {
    return c->OnMouse(COskMouseInfo(type, at.x, at.y, modifiers));
}

// Messages raised while reading attributes name the slider as "s". Messages raised during Create
// use the full name "main.s", because by then the slider has its parent. The knob-size checks are
// strict. A horizontal slider 10 wide cannot hold the 10-pixel knob, and neither can a vertical
// slider 10 high.
TEST(Slider, ReadingAndCreationFailures) {
    struct Case {
        COskScriptAttributes attributes;
        std::string log;
    } const cases[] = {
        {{{"bitmapRef", "nope"}}, "Unable to find bitmap for slider. : s : nope\n"},
        {{{"bitmapRef", "thumb"}, {"direction", "up"}}, "Direction is invalid for slider. : s : up\n"},
        {{{"bitmapRef", "thumb"}, {"direction", "2"}}, "Direction must be 0 or 1 for slider. : s : 2\n"},
        {{{"bitmapRef", "thumb"}, {"resolution", "fine"}}, "Resolution is invalid for slider. : s : fine\n"},
        {{{"bitmapRef", "thumb"}, {"resolution", "0"}}, "Resolution must be 1 over for slider. : s : 0\n"},
        {{{"direction", "1"}}, "There is no bitmap reference for slider. : s.\n"},
        {{{"bitmapRef", "thumb"}, {"valueRef", "t.v.none"}},
         "Unable to create drag control. : s\nUnable to create slider. : s\n"},
        {{{"bitmapRef", "thumb"}}, "Value references are necessary for slider. : main.s.\n"},
        {{{"bitmapRef", "thumb"}, {"valueRef", "t.v.s"}},
         "Referred value must be integer for slider. : main.s\n"},
        {{{"bitmapRef", "thumb"}, {"valueRef", "t.v.one"}},
         "Referred value range must be greater than 1 for slider. : main.s\n"},
        {{{"bitmapRef", "missing"}, {"valueRef", "t.v.eleven"}},
         "Unable to create bitmap for slider. : main.s\n"},
        {{{"bitmapRef", "thumb"}, {"valueRef", "t.v.eleven"}, {"direction", "1"}, {"size", "10,40"}},
         "Knob width must be less than base width for slider. : main.s\n"},
        {{{"bitmapRef", "thumb"}, {"valueRef", "t.v.eleven"}, {"size", "40,10"}},
         "Knob height must be less than base height for slider. : main.s\n"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Each case's attributes come after this default size, so a case's own "size" has to be
        // the one that takes effect for the knob checks to fail.
        COskScriptAttributes attributes{{"name", "s"}, {"size", "100,100"}};
        attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
        bool ok = true;
        f.Make(attributes, &ok);
        EXPECT_FALSE(ok) << c.log;
        EXPECT_NE(f.Log().find(c.log), std::string::npos) << "expected: " << c.log << "log: " << f.Log();
    }
    // The slider is vertical because no direction is given. Its height of 11 exceeds the knob's
    // 10, so creation succeeds.
    Fixture f; // a knob one pixel shorter than the control is accepted
    bool ok = false;
    f.Make({{"name", "s"}, {"bitmapRef", "thumb"}, {"valueRef", "t.v.eleven"}, {"size", "5,11"}}, &ok);
    EXPECT_TRUE(ok) << f.Log();
}

// The knob's top-left tracks the index linearly along a travel of track length minus knob size.
// For "h", 100 - 10 = 90, so index 5 of 0..10 gives x = 45, and y = (20 - 10) / 2 = 5 centres the
// knob across the track. "v" runs upward: index 0 puts the knob at the bottom (y 90), index 10 at
// the top (y 0), with x = 150 + 5.
TEST(Slider, KnobPositionFollowsTheValue) {
    Fixture f;
    COskSliderControl* h = f.Slider("h");
    COskSliderControl* v = f.Slider("v");
    ASSERT_TRUE(h && v);
    struct Case {
        std::int32_t index;
        COskPoint horizontal, vertical;
    } const cases[] = {
        {0, {0, 5}, {155, 90}},
        {5, {45, 5}, {155, 45}},
        {10, {90, 5}, {155, 0}},
    };
    for (const Case& c : cases) {
        f.Set("t.v.eleven", c.index);
        EXPECT_EQ(h->KnobTopLeft(), c.horizontal) << c.index;
        EXPECT_EQ(v->KnobTopLeft(), c.vertical) << c.index;
    }
    // Drawing paints only the knob, in state 0, at its current rectangle (index 10 gives (90, 5,
    // 100, 15)). A draw info whose update area misses that rectangle draws nothing.
    f.draw.Clear();
    FakeDrawInfo everywhere;
    h->Draw(everywhere);
    ASSERT_EQ(f.draw.records.size(), 1u);
    EXPECT_EQ(f.draw.records[0].rect, (COskRect{90, 5, 100, 15}));
    EXPECT_EQ(f.draw.records[0].state, 0);
    FakeDrawInfo elsewhere(std::vector<COskRect>{{200, 200, 210, 210}});
    h->Draw(elsewhere);
    EXPECT_EQ(f.draw.records.size(), 1u);
}

TEST(Slider, PressOnTheTrackJumpsThenDrags) {
    Fixture f;
    COskSliderControl* h = f.Slider("h");
    ASSERT_NE(h, nullptr);
    f.Set("t.v.eleven", 0);
    // The slider is 20 high, so y 30 lies outside it and the press is not taken.
    EXPECT_FALSE(Mouse(h, COskMouseInfo::kLeftDown, {50, 30})); // outside the control
    // A press on the track away from the knob jumps: the knob's left edge becomes 50 - 5 = 45,
    // which is index 5.
    EXPECT_TRUE(Mouse(h, COskMouseInfo::kLeftDown, {50, 10}));
    EXPECT_EQ(f.Index(), 5); // the knob centred under the pointer
    EXPECT_EQ(h->KnobTopLeft(), (COskPoint{45, 5}));
    struct Step {
        COskPoint to;
        std::int32_t index;
    } const steps[] = {
        {{60, 10}, 6},           {{77, 10}, 8},
        {{77, 10 + 20 + 30}, 7}, // 30 pixels beyond one thickness: the track is 60 pixels longer
        {{-40, 10}, 0},          {{400, 10}, 10},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(Mouse(h, COskMouseInfo::kMove, s.to));
        EXPECT_EQ(f.Index(), s.index) << s.to.x << "," << s.to.y;
    }
    // The slider remembers the last move point and ignores a move to the same point, so the value
    // set from outside survives. Releasing the button resets that point to NoPoint() and releases
    // the capture.
    f.Set("t.v.eleven", 4); // a move to the same point is ignored
    EXPECT_TRUE(Mouse(h, COskMouseInfo::kMove, {400, 10}));
    EXPECT_EQ(f.Index(), 4);
    EXPECT_TRUE(Mouse(h, COskMouseInfo::kLeftUp, {400, 10}));
    EXPECT_EQ(COskSliderControl::LastPoint(), COskSliderControl::NoPoint());
    EXPECT_FALSE(h->IsCaptured());
}

// A press inside the knob at (45, 5) does not jump. It records the grab offset (52 - 45, 12 - 5) =
// (7, 7), and later moves place the knob at the pointer minus that offset: 62 - 7 = 55, which
// gives index 6.
TEST(Slider, PressOnTheKnobDragsRelatively) {
    Fixture f;
    COskSliderControl* h = f.Slider("h");
    COskSliderControl* v = f.Slider("v");
    ASSERT_TRUE(h && v);
    f.Set("t.v.eleven", 5); // knob at (45, 5)
    EXPECT_TRUE(Mouse(h, COskMouseInfo::kLeftDown, {52, 12}));
    EXPECT_EQ(f.Index(), 5);
    EXPECT_EQ(COskSliderControl::GrabOffset(), (COskPoint{7, 7}));
    EXPECT_TRUE(Mouse(h, COskMouseInfo::kMove, {62, 12}));
    EXPECT_EQ(f.Index(), 6);
    EXPECT_TRUE(Mouse(h, COskMouseInfo::kLeftUp, {62, 12}));

    // Vertical: upward raises the index; a press below the knob jumps down.
    f.Set("t.v.eleven", 5); // knob at (155, 45)
    // A press at y 95 lies below the vertical knob (45..55), so it jumps. The knob top would
    // become 95 - 5 = 90, which is index 0. The move to y 5 then puts the top at 0, which is index
    // 10.
    EXPECT_TRUE(Mouse(v, COskMouseInfo::kLeftDown, {160, 95}));
    EXPECT_EQ(f.Index(), 0);
    EXPECT_TRUE(Mouse(v, COskMouseInfo::kMove, {160, 5}));
    EXPECT_EQ(f.Index(), 10);
    EXPECT_TRUE(Mouse(v, COskMouseInfo::kLeftUp, {160, 5}));
}

// Ctrl alone resets the value to its default (3 for t.v.eleven) and does not capture the mouse, so
// the next move goes unhandled. With Ctrl and Shift together the press is handled as an ordinary
// track jump. x 5 puts the knob at 0, index 0, and the slider captures the mouse.
TEST(Slider, CtrlPressRestoresTheDefault) {
    Fixture f;
    COskSliderControl* h = f.Slider("h");
    ASSERT_NE(h, nullptr);
    f.Set("t.v.eleven", 9);
    EXPECT_TRUE(Mouse(h, COskMouseInfo::kLeftDown, {5, 10}, kOskCtrl));
    EXPECT_EQ(f.Index(), 3);
    EXPECT_FALSE(h->IsCaptured());
    EXPECT_FALSE(Mouse(h, COskMouseInfo::kMove, {60, 10}));
    EXPECT_EQ(f.Index(), 3);
    EXPECT_TRUE(Mouse(h, COskMouseInfo::kLeftDown, {5, 10}, kOskCtrl | kOskShift)); // an ordinary press
    EXPECT_EQ(f.Index(), 0);
    EXPECT_TRUE(h->IsCaptured());
}

// "r" has resolution 4, and the value 5 leaves a remainder of 1. Mouse positions are snapped to
// multiples of 4 and the remainder is added back, so the jump lands on 65 and the last move (x 58)
// on 73. A key press moves by exactly one regardless of the resolution, and the down key lowers
// the horizontal slider's index.
TEST(Slider, ResolutionKeepsTheRemainder) {
    Fixture f;
    COskSliderControl* r = f.Slider("r");
    ASSERT_NE(r, nullptr);
    f.Set("t.v.wide", 5);
    EXPECT_TRUE(Mouse(r, COskMouseInfo::kLeftDown, {50, 60})); // a jump keeps the remainder too
    EXPECT_EQ(f.Index("t.v.wide"), 65);
    for (std::int32_t x = 10; x <= 60; x += 3) { // inside the range: clamping to 0 would change it
        EXPECT_TRUE(Mouse(r, COskMouseInfo::kMove, {x, 60}));
        EXPECT_EQ(f.Index("t.v.wide") % 4, 1) << x;
    }
    EXPECT_EQ(f.Index("t.v.wide"), 73);
    COskKeyInfo key; // keys still step by one
    key.code = kOskKeyDown;
    EXPECT_TRUE(r->OnKey(key));
    EXPECT_EQ(f.Index("t.v.wide"), 72);
}

// Each full notch (delta 1000) steps the index by one. With Shift the step is larger and depends
// on the range: 10 on the 128-value "wide" and 4 on the 8-value "eight". Results clamp at both
// ends (3 - 4 gives 0, and 127 stays 127). A delta of 250 changes nothing.
TEST(Slider, WheelStepsByNotches) {
    Fixture f;
    COskSliderControl* w = f.Slider("w");
    COskSliderControl* e = f.Slider("e");
    ASSERT_TRUE(w && e);
    struct Case {
        COskSliderControl* slider;
        const char* value;
        std::int32_t from;
        double delta;
        std::int32_t modifiers;
        std::int32_t to;
    } const cases[] = {
        {w, "t.v.wide", 64, 1000, 0, 65},          {w, "t.v.wide", 64, 1000, kOskShift, 74},
        {w, "t.v.wide", 64, -1000, kOskShift, 54}, {e, "t.v.eight", 0, 1000, kOskShift, 4},
        {e, "t.v.eight", 3, -1000, kOskShift, 0},  {w, "t.v.wide", 64, 250, 0, 64},
        {w, "t.v.wide", 127, 1000, 0, 127},
    };
    for (const Case& c : cases) {
        f.Set(c.value, c.from);
        // The slider's own top-left corner is used as the wheel position, and it counts as inside
        // the control.
        const COskPoint inside = c.slider->Rect().TopLeft();
        EXPECT_TRUE(c.slider->OnWheel(COskWheelInfo(inside.x, inside.y, c.delta, c.modifiers)));
        EXPECT_EQ(f.Index(c.value), c.to) << c.value << " " << c.from << " " << c.delta;
    }
}

} // namespace
