/*
 * Tests a knob control, both the knob "k" on a 0..10 value inside the script's panel "main" and
 * knobs made directly from attribute lists under a detached parent. The fixture swaps in a 40 x
 * 440 picture, so a state is 440 divided by the bitmap's state count high, plus a recording tip
 * bar and a clock it advances by hand in 10 ms ticks; key repeat and the focus time-out run on
 * those ticks through OnTimer. Values change through Set, so the panel's knob follows by refresh,
 * while events reach the knob directly. Failures are checked as fragments of the log.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "framework/gui/OskKnobControl.h"
#include "framework/gui/OskSingleKeyOperator.h"

namespace {

using qmtest::FakeDrawInfo;
using qmtest::GuiFixture;
using qmtest::RecordingRootPanel;
using qmtest::RecordingTipBar;

// t.v.eleven 0..10 (3), t.v.wide 0..127 (64), t.v.one 5..5, t.v.s a text; bitmaps "k" (11 states of
// 40 x 40), "k2" (2 states), "missing" (fails to load); string table "abc". Root panel "main" at
// (1000, 500) on the screen, open while vs.c.open, with the knob "k" at (10, 20) on t.v.eleven
// (centre (30, 40)) and whatever a test adds.
const char* const kScript =
    "<structType><type>tvT</type><name>v</name>"
    "<value><name>eleven</name><range>0,10</range><default>3</default></value>"
    "<value><name>wide</name><range>0,127</range><default>64</default></value>"
    "<value><name>one</name><range>5,5</range><default>5</default></value>"
    "<value><name>s</name><type>string</type><size>08</size><range>32,126</range></value>"
    "</structType><structType><type>tT</type><name>t</name><address>02 00 00</address>"
    "<struct><type>tvT</type></struct></structType><struct><type>tT</type></struct>"
    "<bitmap><name>k</name><stateCount>11</stateCount></bitmap>"
    "<bitmap><name>k2</name><stateCount>2</stateCount></bitmap>"
    "<bitmap><name>missing</name></bitmap>"
    "<stringTable><name>abc</name><table>a,b,c</table></stringTable>"
    "<panelType><type>mainType</type><name>main</name><size>200,100</size>"
    "<openCondition>vs.c.open</openCondition>"
    "<control><type>knob</type><name>k</name><position>10,20</position><bitmapRef>k</bitmapRef>"
    "<valueRef>t.v.eleven</valueRef>$MORE</control>"
    "</panelType><panel><type>mainType</type></panel>";

struct Fixture : GuiFixture {
    explicit Fixture(const std::string& more = "") {
        // 440 high with 11 states gives knob "k" a 40 x 40 state; "k2" with 2 states gets 40 x
        // 220.
        qmtest::RecordingPicture::Install({40, 440}, draw, pictureEvents);
        auto tip = std::make_unique<RecordingTipBar>();
        tipBar = tip.get();
        Framework().SetTipBar(std::move(tip));
        // The timer table reads `now`, so time passes only when Run moves it; the destructor
        // removes this source because it captures the fixture.
        COskTimerTable::SetTickSource([this] { return now; });
        std::string script = kScript;
        // "$MORE" is 5 characters; each test's extra knob elements take its place, none by
        // default.
        script.replace(script.find("$MORE"), 5, more);
        EXPECT_TRUE(Build(script)) << Log();
        main = Root("main");
        EXPECT_TRUE(main && Views().OpenRootPanel("main")) << Log();
        COskControl* control = nullptr;
        // The knob is found by its absolute name, the panel's name then the control's.
        if (main && main->FindControl("main.k", control))
            knob = dynamic_cast<COskKnobControl*>(control);
        EXPECT_NE(knob, nullptr);
        // Naming the detached parent "main" gives made knobs absolute names such as "main.k",
        // which the creation errors quote.
        parent.SetName("main");
    }
    ~Fixture() { COskTimerTable::SetTickSource(nullptr); }

    // A knob made from attributes under a detached root panel named "main".
    std::unique_ptr<COskKnobControl> Make(COskScriptAttributes attributes, bool* ok = nullptr) {
        auto control = std::make_unique<COskKnobControl>();
        // Create runs only when reading succeeds; the control is returned either way.
        const bool made = control->ReadAttributes(attributes) && control->Create(&parent);
        if (ok)
            *ok = made;
        // A made knob takes its state from its value at once.
        if (made)
            control->UpdateFromValue();
        return control;
    }
    std::int32_t Index() { return Value("t.v.eleven")->GetIndex(); }
    bool Mouse(std::int32_t type, COskPoint at, std::int32_t modifiers = 0) {
        return knob->OnMouse(COskMouseInfo(type, at.x, at.y, modifiers));
    }
    bool Key(std::int32_t kind, std::int32_t code, std::int32_t modifiers = 0) {
        COskKeyInfo key;
        key.kind = kind;
        key.code = code;
        key.modifiers = modifiers;
        return knob->OnKey(key);
    }
    // Moves the clock in 10 ms ticks up to `ms` from now, ticking the knob each time.
    void Run(std::uint32_t ms) {
        // The loop stops at the first tick at or past the end, so a span that is not a multiple of
        // 10 overshoots to the next one; each tick passes the new time to OnTimer.
        for (std::uint32_t end = now + ms; now < end;) {
            now += 10;
            knob->OnTimer(now);
        }
    }

    std::uint32_t now = 100000;
    RecordingTipBar* tipBar = nullptr;
    RecordingRootPanel* main = nullptr;
    COskKnobControl* knob = nullptr;
    RecordingRootPanel parent;
};

// Errors from reading name the control "k", while errors from Create name it "main.k" after its
// parent.
TEST(Knob, ReadingAndCreationFailures) {
    const COskScriptAttributes base{{"name", "k"}, {"bitmapRef", "k"}};
    struct Case {
        COskScriptAttributes extra;
        std::string log;
    } const cases[] = {
        {{{"bitmapRef", "nope"}}, "Unable to find bitmap for knob. : k : nope\n"},
        {{{"angleRange", "30"}}, "Angle range is invalid for knob. : k : 30\n"},
        {{{"angleRange", "200,100"}}, "Angle max must be greater than angle min for knob. : k : 200,100\n"},
        {{{"angleRange", "100,100"}}, "Angle max must be greater than angle min for knob. : k : 100,100\n"},
        {{{"useTipBar", "yes"}},
         "Use tip bar description is invalid. : k : yes\n"
         "Unable to convert tip bar operator for drag control. : k\n"},
        {{{"useTipBar", "2"}}, "Use tip bar value must be 0 or 1. : k : 2\n"},
        {{{"offsetValue", "x"}}, "Offset value is invalid for tip bar. : k : x\n"},
        {{{"stringTableRef", "nope"}}, "Unable to find string table for tip bar. : k : nope\n"},
        {{}, "Value references are necessary for knob. : main.k.\n"},
        {{{"valueRef", "t.v.none"}}, "Unable to create drag control. : k\nUnable to create knob. : k\n"},
        {{{"valueRef", "t.v.s"}}, "Referred value must be integer for knob. : main.k\n"},
        {{{"valueRef", "t.v.one"}}, "Referred value range must be greater than 1 for knob. : main.k\n"},
        {{{"valueRef", "t.v.eleven"}, {"bitmapRef", "missing"}},
         "Unable to create bitmap for knob. : main.k\n"},
        {{{"valueRef", "t.v.s"}, {"stringTableRef", "abc"}},
         "Referred value type must be integer when string table is referred for tip bar. : main.k\n"
         "Unable to create tip bar operator for drag control. : main.k\n"
         "Unable to create knob. : main.k\n"},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case keeps each log to that case's lines.
        Fixture f;
        COskScriptAttributes attributes = base;
        attributes.insert(attributes.end(), c.extra.begin(), c.extra.end());
        bool ok = true;
        f.Make(attributes, &ok);
        EXPECT_FALSE(ok) << c.log;
        // A fragment search, since a failing make may log more lines than the case lists.
        EXPECT_NE(f.Log().find(c.log), std::string::npos) << "expected: " << c.log << "log: " << f.Log();
    }
    // Without any bitmap reference the read fails with its own message; this runs apart because
    // the base list always carries one.
    Fixture f;
    bool ok = true;
    f.Make({{"name", "k"}}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(f.Log().find("There is no bitmap reference for knob. : k.\n"), std::string::npos) << f.Log();
}

TEST(Knob, TakesTheStateSizeAndReadsItsOperators) {
    Fixture f;
    COskScriptAttributes attributes{{"name", "k"},     {"bitmapRef", "k2"},     {"valueRef", "t.v.wide"},
                                    {"size", "99,99"}, {"angleRange", "0,360"}, {"extra", "left"}};
    auto knob = std::make_unique<COskKnobControl>();
    ASSERT_TRUE(knob->ReadAttributes(attributes) && knob->Create(&f.parent)) << f.Log();
    // 40 x 220 is the 40 x 440 picture split into k2's two states; with no position the knob sits
    // at 0,0.
    EXPECT_EQ(knob->Rect(), (COskRect{0, 0, 40, 220}));
    EXPECT_EQ(knob->AngleMinimum(), 0);
    EXPECT_EQ(knob->AngleMaximum(), 360);
    EXPECT_NE(knob->KeyOperator(), nullptr);
    EXPECT_NE(knob->TipBarOperator(), nullptr);
    // Every known attribute is removed on reading; only the unknown one is left.
    ASSERT_EQ(attributes.size(), 1u); // every known attribute taken out
    EXPECT_EQ(attributes[0].name, "extra");
    // SetRect keeps only the top-left corner; the size stays the state size, giving 5,6 to 45,226.
    knob->SetRect({5, 6, 7, 8});
    EXPECT_EQ(knob->Rect(), (COskRect{5, 6, 45, 226}));

    bool ok = false;
    auto plain =
        f.Make({{"name", "k"}, {"bitmapRef", "k"}, {"valueRef", "t.v.eleven"}, {"useTipBar", "0"}}, &ok);
    ASSERT_TRUE(ok) << f.Log();
    // useTipBar 0 leaves the knob with no tip bar operator.
    EXPECT_EQ(plain->TipBarOperator(), nullptr);
}

TEST(Knob, StateFollowsTheValue) {
    // A 2-state bitmap over 128 values splits them in halves; 11 states over 11 values match.
    Fixture f;
    bool ok = false;
    auto wide = f.Make({{"name", "w"}, {"bitmapRef", "k2"}, {"valueRef", "t.v.wide"}}, &ok);
    ASSERT_TRUE(ok) << f.Log();
    // With 2 states over 128 values, 0..63 take state 0 and 64..127 state 1.
    for (const auto& [value, state] : std::vector<std::pair<int, int>>{{0, 0}, {63, 0}, {64, 1}, {127, 1}}) {
        f.Set("t.v.wide", value);
        wide->UpdateFromValue();
        EXPECT_EQ(wide->State(), state) << value;
    }
    // Set refreshes the views, which updates the panel's knob with no direct call; 11 states on 11
    // values make the state equal the index.
    f.Set("t.v.eleven", 7); // the panel's knob follows through the refresh
    EXPECT_EQ(f.knob->State(), 7);
    f.draw.Clear();
    // The update region 0,0..5,5 misses the knob at 10,20..50,60, so nothing draws.
    FakeDrawInfo elsewhere(std::vector<COskRect>{{0, 0, 5, 5}});
    f.knob->Draw(elsewhere);
    EXPECT_TRUE(f.draw.records.empty()); // outside the update region
    FakeDrawInfo everywhere;
    f.knob->Draw(everywhere);
    ASSERT_EQ(f.draw.records.size(), 1u);
    // One record: the 40 x 40 state at the knob's position, drawing state 7.
    EXPECT_EQ(f.draw.records[0].rect, (COskRect{10, 20, 50, 60}));
    EXPECT_EQ(f.draw.records[0].state, 7);
}

TEST(Knob, CircularDragTurnsTheValueAndIgnoresTheGap) {
    Fixture f;
    // The knob spans 10..50 x 20..60 around its centre (30, 40); these points lie on its edge.
    // Angles run from 0 straight down through 90 at the left and 180 at the top to 270 at the
    // right.
    const COskPoint above{30, 20}, left{10, 40}, right{49, 40}, bottomLeft{20, 59}, bottomRight{40, 59},
        below{30, 59};
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kLeftDown, {0, 0})); // outside
    // A press inside both captures the mouse and takes the focus.
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftDown, above));
    EXPECT_TRUE(f.knob->IsCaptured());
    EXPECT_TRUE(f.knob->HasFocus());
    EXPECT_EQ(f.Index(), 3); // a press alone changes nothing
    struct Step {
        COskPoint to;
        std::int32_t index;
    } const steps[] = {
        {above, 3},       // the same point: nothing
        {{31, 20}, 5},    // 180 degrees: the middle
        {left, 2},        // 90
        {bottomLeft, 0},  // 27, below the range
        {bottomRight, 0}, // 332: a jump of 305 across the gap is ignored
        {below, 0},       // 0, measured from the bottom-left point kept
        {right, 0},       // 270 from 0: ignored again
        {left, 2},        {{31, 20}, 5}, {right, 8}, {bottomRight, 10},
    };
    for (const Step& s : steps) {
        // Every captured move is handled and sets value and state together.
        EXPECT_TRUE(f.Mouse(COskMouseInfo::kMove, s.to));
        EXPECT_EQ(f.Index(), s.index) << s.to.x << "," << s.to.y;
        EXPECT_EQ(f.knob->State(), s.index);
    }
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kMove, {500, 500})); // captured: moves outside still drag
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftUp, {500, 500}));
    EXPECT_FALSE(f.knob->IsCaptured());
    // LastPoint is read through the class rather than the knob, and goes back to NoPoint at
    // release.
    EXPECT_EQ(COskKnobControl::LastPoint(), COskKnobControl::NoPoint());
    EXPECT_TRUE(f.knob->HasFocus()); // kept by the key operator
    // Uncaptured moves and releases are refused, as is any right-button press.
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kMove, left));
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kLeftUp, left));
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kRightDown, left));
}

TEST(Knob, CtrlPressRestoresTheDefaultAndEndsTheDrag) {
    Fixture f;
    f.Set("t.v.eleven", 9);
    // Ctrl alone on a left press sets the default 3 and neither captures nor keeps a drag point,
    // so the next move is refused.
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftDown, {10, 40}, kOskCtrl));
    EXPECT_EQ(f.Index(), 3);
    EXPECT_FALSE(f.knob->IsCaptured());
    EXPECT_EQ(COskKnobControl::LastPoint(), COskKnobControl::NoPoint());
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kMove, {30, 20}));
    EXPECT_EQ(f.Index(), 3);

    f.Set("t.v.eleven", 9); // Ctrl with Shift is an ordinary press
    // Ctrl with Shift, even on a double click, starts an ordinary drag: the value stays 9 until
    // the move to the top gives 5.
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftDoubleClick, {10, 40}, kOskCtrl | kOskShift));
    EXPECT_EQ(f.Index(), 9);
    EXPECT_TRUE(f.knob->IsCaptured());
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kMove, {30, 20}));
    EXPECT_EQ(f.Index(), 5);
}

TEST(Knob, ArrowKeysStepAndRepeatOnTheClock) {
    Fixture f;
    f.knob->SetFocus(true); // keys reach the focused view
    // Up steps once at the press, then repeats on the fixture's clock, first after 200 ms and then
    // every 50.
    EXPECT_TRUE(f.Key(COskKeyInfo::kDown, kOskKeyUp));
    EXPECT_EQ(f.Index(), 4); // once at the press
    f.Run(190);
    EXPECT_EQ(f.Index(), 4);
    f.Run(10); // 200 ms: first repeat
    EXPECT_EQ(f.Index(), 5);
    f.Run(40);
    EXPECT_EQ(f.Index(), 5);
    f.Run(10); // then every 50 ms
    EXPECT_EQ(f.Index(), 6);
    // 100 ms more is two repeats: 6 to 8.
    f.Run(100);
    EXPECT_EQ(f.Index(), 8);
    // The key release stops the repeat; 500 ms later the index is unchanged.
    EXPECT_TRUE(f.Key(COskKeyInfo::kUp, kOskKeyUp));
    f.Run(500);
    EXPECT_EQ(f.Index(), 8);

    struct Case {
        std::int32_t code, modifiers;
        const char* value;
        std::int32_t from, to;
    } const cases[] = {
        {kOskKeyRight, 0, "t.v.eleven", 3, 4},
        {kOskKeyDown, 0, "t.v.eleven", 3, 2},
        {kOskKeyLeft, 0, "t.v.eleven", 0, 0},
        {kOskKeyUp, kOskShift, "t.v.eleven", 3, 8},   // half of 11 values: 5
        {kOskKeyDown, kOskShift, "t.v.eleven", 3, 0}, // clamped
        {kOskKeyUp, kOskShift | kOskCtrl, "t.v.eleven", 8, 10},
    };
    // Each case presses and then releases the key, so only the one step at the press counts.
    for (const Case& c : cases) {
        f.Set(c.value, c.from);
        EXPECT_TRUE(f.Key(COskKeyInfo::kDown, c.code, c.modifiers));
        EXPECT_TRUE(f.Key(COskKeyInfo::kUp, c.code, c.modifiers));
        EXPECT_EQ(f.Index(), c.to) << c.code << " " << c.modifiers << " from " << c.from;
    }
    f.Set("t.v.eleven", 3);
    // Keys other than the arrows are refused and leave the value.
    EXPECT_FALSE(f.Key(COskKeyInfo::kDown, 'A'));
    EXPECT_FALSE(f.Key(COskKeyInfo::kUp, kOskKeyPageUp));
    EXPECT_EQ(f.Index(), 3);

    // Shift on a wide value steps at most 10.
    bool ok = false;
    // 128 values: Shift steps min(10, 64) = 10, so 64 becomes 74; the key goes straight to OnKey
    // of a knob that was never focused.
    auto wide = f.Make({{"name", "w"}, {"bitmapRef", "k2"}, {"valueRef", "t.v.wide"}}, &ok);
    ASSERT_TRUE(ok) << f.Log();
    COskKeyInfo key;
    key.code = kOskKeyUp;
    key.modifiers = kOskShift;
    EXPECT_TRUE(wide->OnKey(key));
    EXPECT_EQ(f.Value("t.v.wide")->GetIndex(), 74);
}

// Focus ends between 3990 and 4010 ms after the last key release, checked in 10 ms ticks.
TEST(Knob, FocusTimesOutAfterTheLastKeyOrDrag) {
    Fixture f;
    f.knob->SetFocus(true);
    EXPECT_TRUE(f.Key(COskKeyInfo::kDown, kOskKeyUp));
    EXPECT_TRUE(f.knob->HasFocus());
    EXPECT_TRUE(f.Key(COskKeyInfo::kUp, kOskKeyUp));
    f.Run(3990);
    EXPECT_TRUE(f.knob->HasFocus());
    EXPECT_TRUE(f.Key(COskKeyInfo::kDown, kOskKeyDown)); // a key within the time restarts the cycle
    EXPECT_TRUE(f.Key(COskKeyInfo::kUp, kOskKeyDown));
    f.Run(3990);
    EXPECT_TRUE(f.knob->HasFocus());
    // 3990 + 20 = 4010 ms after the second release passes the time-out.
    f.Run(20);
    EXPECT_FALSE(f.knob->HasFocus());

    // Held by a drag: no time-out while captured; the release starts it.
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftDown, {30, 20}));
    // 6000 ms while captured keeps the focus; the release starts the same count again.
    f.Run(6000);
    EXPECT_TRUE(f.knob->HasFocus());
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftUp, {30, 20}));
    f.Run(3990);
    EXPECT_TRUE(f.knob->HasFocus());
    f.Run(20);
    EXPECT_FALSE(f.knob->HasFocus());
}

TEST(Knob, LosingTheFocusEndsTheDragAndStopsTheRepeat) {
    Fixture f;
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftDown, {30, 20}));
    ASSERT_TRUE(f.knob->IsCaptured());
    // Dropping the focus releases the capture, so the next move is refused.
    f.knob->SetFocus(false);
    EXPECT_FALSE(f.knob->IsCaptured());
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kMove, {10, 40}));

    f.knob->SetFocus(true);
    EXPECT_TRUE(f.Key(COskKeyInfo::kDown, kOskKeyUp)); // held
    f.knob->SetActive(false);                          // its panel closes: the focus goes
    EXPECT_FALSE(f.knob->HasFocus());
    EXPECT_FALSE(f.knob->IsActive());
    const std::int32_t index = f.Index();
    // The held key no longer repeats once the knob is inactive: 1000 ms of ticks change nothing.
    f.Run(1000);
    EXPECT_EQ(f.Index(), index);
}

TEST(Knob, WheelStepsInsideOnlyAndTakesTheFocus) {
    Fixture f;
    // (0, 0) is outside the knob: refused, and the focus is not taken.
    EXPECT_FALSE(f.knob->OnWheel(COskWheelInfo(0, 0, 1000)));
    EXPECT_FALSE(f.knob->HasFocus());
    // (30, 40) is the centre; 1000 is one step, 3 to 4, and -2000 two steps down.
    EXPECT_TRUE(f.knob->OnWheel(COskWheelInfo(30, 40, 1000)));
    EXPECT_TRUE(f.knob->HasFocus());
    EXPECT_EQ(f.Index(), 4);
    EXPECT_TRUE(f.knob->OnWheel(COskWheelInfo(30, 40, -2000)));
    EXPECT_EQ(f.Index(), 2);
    EXPECT_TRUE(f.knob->OnWheel(COskWheelInfo(30, 40, 250))); // part of a notch: handled, no step
    EXPECT_EQ(f.Index(), 2);
    EXPECT_TRUE(f.knob->OnWheel(COskWheelInfo(30, 40, 1000, kOskShift))); // min(10, 11 / 2)
    EXPECT_EQ(f.Index(), 7);
    // The tip shows the new value because the wheel gave the knob the focus.
    EXPECT_EQ(f.tipBar->Texts(), std::vector<std::string>{"7"});
}

TEST(Knob, TipShowsTheValueWhileFocused) {
    struct Case {
        std::string more;
        std::string shown; // for t.v.eleven at 3, then at 1
        std::string next;
    } const cases[] = {
        {"", "3", "1"},
        {"<offsetValue>-1</offsetValue>", "2", "0"},
        {"<stringTableRef>abc</stringTableRef>", "c", "b"}, // indexes past the table show its last
    };
    for (const Case& c : cases) {
        Fixture f(c.more);
        ASSERT_NE(f.knob, nullptr);
        f.knob->SetFocus(true);
        EXPECT_TRUE(f.tipBar->IsShown());
        // The root panel at (1000, 500) plus the knob's bottom-left corner (10, 60) gives (1010,
        // 560).
        EXPECT_EQ(f.tipBar->Position(), (COskPoint{1010, 560})); // bottom-left on the screen
        EXPECT_EQ(f.tipBar->Texts(), std::vector<std::string>{c.shown}) << c.more;
        f.Set("t.v.eleven", 1);
        EXPECT_EQ(f.tipBar->Texts(), std::vector<std::string>{c.next}) << c.more;
        f.knob->SetFocus(false);
        EXPECT_FALSE(f.tipBar->IsShown());
        // The hidden tip keeps its last text.
        f.Set("t.v.eleven", 0); // no text while unfocused
        EXPECT_EQ(f.tipBar->Texts(), std::vector<std::string>{c.next}) << c.more;
    }
    // With useTipBar 0 the focus shows no tip and writes no text.
    Fixture f("<useTipBar>0</useTipBar>");
    ASSERT_NE(f.knob, nullptr);
    f.knob->SetFocus(true);
    EXPECT_FALSE(f.tipBar->IsShown());
    EXPECT_TRUE(f.tipBar->Texts().empty());
}

} // namespace
