/*
 * Drives unlatch, latch and increment buttons built from a small script of values, bitmaps and
 * text writers. Each case builds a Fixture that installs a recording picture of 40 × 24 and a
 * test-controlled tick source. A button is made by reading attributes and then creating it, and it
 * is synced from its value only when both succeed. Mouse events go through OnMouse, and
 * timer-driven behaviour through OnTimer with the fixture's clock. Functions are looked up by name
 * in the process-wide functor registry, so registrations are scoped with Registered and queue
 * counts are compared against a baseline.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GuiFixture.h"
#include "framework/core/OskFunctorRegistry.h"
#include "framework/gui/OskButton.h"

namespace {

using qmtest::DrawRecord;
using qmtest::GuiFixture;

// t.v.bit 0..1 (0), t.v.eight 0..7 (5), t.v.step 0..3 (2); bitmaps b1 .. b6 of 1 to 6 states
// (40 x 24 pictures, cells stacked); text writers w0 .. w3.
std::string Script() {
    // Bitmap bN has N states stacked in the 40 × 24 picture, so one state of b3 is 40 × 8 and one
    // state of b4 is 40 × 6.
    std::string script = "<structType><type>tvT</type><name>v</name>"
                         "<value><name>bit</name><range>0,1</range><default>0</default></value>"
                         "<value><name>eight</name><range>0,7</range><default>5</default></value>"
                         "<value><name>step</name><range>0,3</range><default>2</default></value>"
                         "</structType><structType><type>tT</type><name>t</name><address>02 00 00</address>"
                         "<struct><type>tvT</type></struct></structType><struct><type>tT</type></struct>";
    for (int n = 1; n <= 6; ++n)
        script += "<bitmap><name>b" + std::to_string(n) + "</name><stateCount>" + std::to_string(n) +
                  "</stateCount></bitmap>";
    for (int n = 0; n < 4; ++n)
        script += "<textWriter><name>w" + std::to_string(n) + "</name></textWriter>";
    return script;
}

struct Fixture : GuiFixture {
    Fixture() {
        qmtest::RecordingPicture::Install({40, 24}, draw, pictureEvents);
        EXPECT_TRUE(Build(Script())) << Log();
        // Timer-driven repeat reads this clock, so a case advances time by changing now instead of
        // sleeping.
        COskTimerTable::SetTickSource([this] { return now; });
    }
    ~Fixture() { COskTimerTable::SetTickSource(nullptr); }

    // Create runs only after ReadAttributes succeeds, and UpdateFromValue only after both succeed.
    // The button is returned even on failure so the caller can inspect the log.
    template <class T> std::unique_ptr<T> Make(COskScriptAttributes attributes, bool* ok = nullptr) {
        auto button = std::make_unique<T>();
        const bool made = button->ReadAttributes(attributes) && button->Create(nullptr);
        if (ok)
            *ok = made;
        if (made)
            button->UpdateFromValue();
        return button;
    }
    std::uint32_t now = 1000;
};

// A functor that records its arguments and runs an action.
struct Functor : IOskFunctor {
    // Returns "done" after recording the argument. The optional action runs inside the call, so it
    // can destroy the caller's button mid-press.
    std::string Invoke(const std::string& argument) override {
        calls.push_back(argument);
        if (action)
            action();
        return "done";
    }
    std::vector<std::string> calls;
    std::function<void()> action;
};

// Registers for the scope of a case and unregisters in the destructor, so no dangling functor
// pointer stays in the singleton registry for later cases.
struct Registered {
    Registered(const char* name, Functor& f) : name(name) {
        COskFunctorRegistry::Instance().Register(name, &f);
    }
    ~Registered() { COskFunctorRegistry::Instance().Unregister(name); }
    std::string name;
};

// Returns whether the control handled the event; a left press is the default.
bool Press(COskControl& c, std::int32_t x, std::int32_t y, std::int32_t type = COskMouseInfo::kLeftDown) {
    return c.OnMouse(COskMouseInfo(type, x, y));
}

// Bitmap state counts are checked by kind: an unlatch button needs 2 states, a latch button 4, and
// each needs one more when it has an enable condition. The expected text is searched for anywhere
// in the log, so earlier lines don't matter.
TEST(Button, ReadingAndCreationFailures) {
    struct Case {
        int kind; // 0 unlatch, 1 latch, 2 increment
        COskScriptAttributes attributes;
        std::string log;
    } const cases[] = {
        {0, {{"name", "u"}, {"bitmapRef", "nope"}}, "Unable to find bitmap for button. : u : nope\n"},
        {0,
         {{"name", "u"}, {"bitmapRef", "b2"}, {"textWriterRef", "x"}},
         "Unable to find text writer for button. : u : x.\n"},
        {0,
         {{"name", "u"}, {"bitmapRef", "b2"}, {"flatLabel", "x"}},
         "Flat label is invalid for button. : u\n"},
        {0,
         {{"name", "u"}, {"bitmapRef", "b2"}, {"enableCondition", "t.v.bit +"}},
         "Unable to interpret enable condition for button. : u : t.v.bit +\n"},
        {0, {{"name", "u"}, {"bitmapRef", "b2"}, {"feedback", "x"}}, "Feedback is invalid for button. : u\n"},
        {0, {{"name", "u"}}, "There is no bitmap reference for button. : u\n"},
        {0, {{"name", "u"}, {"bitmapRef", "b1"}}, "Unlatch button bitmap must have 2 states. : u\n"},
        {0,
         {{"name", "u"}, {"bitmapRef", "b2"}, {"enableCondition", "t.v.bit"}},
         "Unlatch button bitmap must have 3 states. : u\n"},
        {0,
         {{"name", "u"}, {"bitmapRef", "b2"}, {"valueRef", "t.v.none"}},
         "Unable to create control u.\nUnable to create button. : uUnable to create unlatch button. : u"},
        {1, {{"name", "l"}, {"bitmapRef", "b4"}}, "There is no value reference for latch button. : l\n"},
        {1,
         {{"name", "l"}, {"bitmapRef", "b4"}, {"valueRef", "t.v.bit"}, {"onValue", "("}},
         "Unable to interpret on value for latch button. : l : (\n"},
        {1,
         {{"name", "l"}, {"bitmapRef", "b4"}, {"valueRef", "t.v.bit"}, {"offValue", "*"}},
         "Unable to interpret off value for latch button. : l : *\n"},
        {1,
         {{"name", "l"}, {"bitmapRef", "b3"}, {"valueRef", "t.v.bit"}},
         "Latch button bitmap must have 4 states. : l\n"},
        {1,
         {{"name", "l"}, {"bitmapRef", "b4"}, {"valueRef", "t.v.bit"}, {"enableCondition", "t.v.step"}},
         "Latch button bitmap must have 5 states. : l\n"},
        {2,
         {{"name", "i"}, {"bitmapRef", "b2"}, {"deltaValue", "up"}},
         "Increment button delta value is invalid. : i : up\n"},
    };
    for (const Case& c : cases) {
        Fixture f;
        bool ok = true;
        if (c.kind == 0)
            f.Make<COskUnlatchButton>(c.attributes, &ok);
        else if (c.kind == 1)
            f.Make<COskLatchButton>(c.attributes, &ok);
        else
            f.Make<COskIncrementButton>(c.attributes, &ok);
        EXPECT_FALSE(ok) << c.log;
        EXPECT_NE(f.Log().find(c.log), std::string::npos) << "expected: " << c.log << "log: " << f.Log();
    }
    Fixture f;
    bool ok = false;
    // Odd action and size attributes are still accepted. The size that results comes from the
    // bitmap's state cell, 40 × 24/3 = 40 × 8, not from the size attribute.
    auto accepted = f.Make<COskUnlatchButton>({{"name", "u"},
                                               {"bitmapRef", "b3"},
                                               {"enableCondition", "t.v.bit"},
                                               {"action", "x"},
                                               {"size", "99,99"}},
                                              &ok);
    EXPECT_TRUE(ok) << f.Log();
    EXPECT_EQ(accepted->Rect(), (COskRect{0, 0, 40, 8})); // the bitmap's state size
}

// The writer is chosen per state. For example, 2 writers over 4 states give states 0–1 writer 0
// and states 2–3 writer 1. 3 writers map the same way as 2, and 4 writers give one per state.
TEST(Button, WriterChoice) {
    struct Case {
        std::int32_t writers, states;
        std::vector<std::int32_t> byState;
    } const cases[] = {
        {1, 4, {0, 0, 0, 0}}, {2, 4, {0, 0, 1, 1}},       {3, 4, {0, 0, 1, 1}},
        {4, 4, {0, 1, 2, 3}}, {1, 6, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (std::int32_t state = 0; state < c.states; ++state)
            EXPECT_EQ(COskButton::WriterIndex(c.writers, c.states, state), c.byState[state])
                << c.writers << " writers, state " << state;
    }
}

// With the default action the function runs on the press itself, with the arguments text. The
// button neither captures nor takes focus, and it stays in state 0, so the following release and a
// press outside are not handled.
TEST(UnlatchButton, ActionZeroRunsAtOnceAndLetsGo) {
    Fixture f;
    Functor functor;
    Registered registered("Go", functor);
    auto button = f.Make<COskUnlatchButton>({{"name", "u"},
                                             {"position", "10,10"},
                                             {"bitmapRef", "b2"},
                                             {"function", "Go"},
                                             {"arguments", "1 2"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    EXPECT_TRUE(Press(*button, 12, 12));
    EXPECT_EQ(functor.calls, (std::vector<std::string>{"1 2"}));
    EXPECT_FALSE(button->IsCaptured());
    EXPECT_FALSE(button->HasFocus());
    EXPECT_EQ(button->State(), 0);
    EXPECT_FALSE(Press(*button, 12, 12, COskMouseInfo::kLeftUp));
    EXPECT_FALSE(Press(*button, 60, 12)); // outside
}

// The function destroys the button while it is being pressed, so the raw pointer keeps the call
// target alive only for the call itself. Afterwards the view manager must hold no captured or
// focused view.
TEST(UnlatchButton, AFunctionThatDeletesTheButtonIsSafe) {
    Fixture f;
    Functor functor;
    Registered registered("Close", functor);
    auto button = f.Make<COskUnlatchButton>({{"name", "u"}, {"bitmapRef", "b2"}, {"function", "Close"}});
    functor.action = [&] { button.reset(); };
    COskUnlatchButton* raw = button.get();
    EXPECT_TRUE(Press(*raw, 1, 1));
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(functor.calls.size(), 1u);
    EXPECT_EQ(f.Views().CapturedView(), nullptr);
    EXPECT_EQ(f.Views().FocusedView(), nullptr);
}

// Action 1 captures on press and shows state 1. The call is queued, not run, and only when
// released inside. Dragging out shows the released state, and releasing outside queues nothing.
TEST(UnlatchButton, OtherActionsQueueOnReleaseInside) {
    Fixture f;
    Functor functor;
    Registered registered("Later", functor);
    auto button = f.Make<COskUnlatchButton>(
        {{"name", "u"}, {"bitmapRef", "b2"}, {"function", "Later"}, {"action", "1"}});
    // The registry is shared across cases, so the count is compared against this baseline.
    const std::size_t queued = COskFunctorRegistry::Instance().QueuedCount();
    EXPECT_TRUE(Press(*button, 1, 1));
    EXPECT_TRUE(button->IsCaptured());
    EXPECT_EQ(button->State(), 1);
    EXPECT_TRUE(Press(*button, 1, 1, COskMouseInfo::kLeftUp));
    EXPECT_EQ(COskFunctorRegistry::Instance().QueuedCount(), queued + 1);
    EXPECT_TRUE(functor.calls.empty());
    EXPECT_EQ(button->State(), 0);
    EXPECT_TRUE(Press(*button, 1, 1));
    EXPECT_TRUE(Press(*button, 100, 1, COskMouseInfo::kMove)); // out: released look
    EXPECT_EQ(button->State(), 0);
    EXPECT_TRUE(Press(*button, 100, 1, COskMouseInfo::kLeftUp));
    EXPECT_EQ(COskFunctorRegistry::Instance().QueuedCount(), queued + 1); // released outside: nothing
}

// When the condition value is 0 the button shows state 2 and ignores presses. It is only
// re-enabled after UpdateFromValue re-reads the condition.
TEST(UnlatchButton, EnableConditionDisables) {
    Fixture f;
    auto button =
        f.Make<COskUnlatchButton>({{"name", "u"}, {"bitmapRef", "b3"}, {"enableCondition", "t.v.bit"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    EXPECT_EQ(button->State(), 2);
    EXPECT_FALSE(Press(*button, 1, 1));
    f.Set("t.v.bit", 1);
    button->UpdateFromValue();
    EXPECT_EQ(button->State(), 0);
    EXPECT_TRUE(Press(*button, 1, 1));
    Press(*button, 1, 1, COskMouseInfo::kLeftUp);
}

// Each click sets the off value if the current value equals the on value, else the on value. With
// on and off both 3, every click gives 3. An on value of 9 clamps to 1 in a 0..1 range, so the
// value never equals 9 and each click sets 1 again.
TEST(LatchButton, TogglesBetweenOnAndOff) {
    struct Case {
        const char* value;
        const char* on;
        const char* off;
        std::int32_t start;
        std::vector<std::int32_t> clicks;
    } const cases[] = {
        {"t.v.bit", "1", "0", 0, {1, 0, 1}},
        {"t.v.eight", "1", "0", 5, {1, 0, 1}},
        {"t.v.eight", "3", "3", 5, {3, 3}},
        {"t.v.bit", "9", "0", 0, {1, 1}}, // clamped to the range, the value never equals the on value
    };
    for (const Case& c : cases) {
        Fixture f;
        auto button = f.Make<COskLatchButton>({{"name", "l"},
                                               {"bitmapRef", "b4"},
                                               {"valueRef", c.value},
                                               {"onValue", c.on},
                                               {"offValue", c.off}});
        ASSERT_TRUE(f.Log().empty()) << f.Log();
        f.Set(c.value, c.start);
        for (std::int32_t expected : c.clicks) {
            Press(*button, 1, 1);
            Press(*button, 1, 1, COskMouseInfo::kLeftUp);
            EXPECT_EQ(f.Value(c.value)->GetInteger(), expected) << c.value << " on " << c.on;
        }
        button->UpdateFromValue();
        // State 2 shows the value at its on value, and 0 shows anything else.
        EXPECT_EQ(button->State(), f.Value(c.value)->GetInteger() == std::atoi(c.on) ? 2 : 0);
    }
}

// Delta -1 steps once on press, from 5 to 4. Repeat starts 200 ms after the press and then steps
// every 50 ms, but only while the cursor is inside. It stops at index 0, and nothing repeats after
// release.
TEST(IncrementButton, StepsOnPressThenRepeatsWhileHeldInside) {
    Fixture f;
    auto button = f.Make<COskIncrementButton>(
        {{"name", "i"}, {"bitmapRef", "b2"}, {"valueRef", "t.v.eight"}, {"deltaValue", "-1"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    COskValue* value = f.Value("t.v.eight");
    auto tick = [&](std::uint32_t ms) {
        f.now += ms;
        button->OnTimer(f.now);
    };
    Press(*button, 1, 1);
    EXPECT_EQ(value->GetInteger(), 4);
    tick(150);
    EXPECT_EQ(value->GetInteger(), 4);
    tick(50); // 200 ms after the press
    EXPECT_EQ(value->GetInteger(), 3);
    tick(50);
    EXPECT_EQ(value->GetInteger(), 2);
    Press(*button, 100, 1, COskMouseInfo::kMove);
    tick(50);
    tick(50);
    EXPECT_EQ(value->GetInteger(), 2); // paused outside
    Press(*button, 1, 1, COskMouseInfo::kMove);
    tick(50);
    EXPECT_EQ(value->GetInteger(), 1);
    tick(50);
    tick(50);
    EXPECT_EQ(value->GetInteger(), 0);
    tick(50);
    EXPECT_EQ(value->GetInteger(), 0); // the first index: no commit
    Press(*button, 1, 1, COskMouseInfo::kLeftUp);
    f.Set("t.v.eight", 5);
    tick(500);
    EXPECT_EQ(value->GetInteger(), 5); // released: no repeat
}

// With feedback enabled, OnTimer polls the cursor. Inside it shows state 1, but it shows 0 while
// another control holds capture or when the cursor is outside.
TEST(Button, HoverFeedbackFollowsTheCursor) {
    Fixture f;
    qmtest::RecordingCursor cursor;
    auto button = f.Make<COskUnlatchButton>({{"name", "u"}, {"bitmapRef", "b2"}, {"feedback", "1"}});
    cursor.position = {5, 5};
    button->OnTimer(0);
    EXPECT_EQ(button->State(), 1);
    qmtest::RecordingControl other;
    other.SetCapture(true);
    button->OnTimer(0);
    EXPECT_EQ(button->State(), 0);
    other.SetCapture(false);
    cursor.position = {50, 5};
    button->OnTimer(0);
    EXPECT_EQ(button->State(), 0);
}

// Drawing gives the bitmap first, then the label from the chosen writer. The label covers the 40 ×
// 6 state cell at the button's position, 4,6 to 44,12. Pressing shows state 1, which still uses
// writer w0 with 2 writers over 4 states, and shifts the label by 1,1.
TEST(Button, DrawsItsStateAndALabelThatMovesWhenPressed) {
    Fixture f;
    auto button = f.Make<COskIncrementButton>({{"name", "i"},
                                               {"position", "4,6"},
                                               {"bitmapRef", "b4"},
                                               {"valueRef", "t.v.eight"},
                                               {"textWriterRef", "w0"},
                                               {"textWriterRef", "w1"},
                                               {"label", "Up"}});
    ASSERT_TRUE(f.Log().empty()) << f.Log();
    qmtest::FakeDrawInfo info;
    button->Draw(info);
    ASSERT_EQ(f.draw.records.size(), 2u);
    EXPECT_EQ(f.draw.records[0].kind, DrawRecord::Bitmap);
    EXPECT_EQ(f.draw.records[1].text, "Up");
    EXPECT_EQ(f.draw.records[1].source, "w0");
    EXPECT_EQ(f.draw.records[1].rect, (COskRect{4, 6, 44, 12}));
    Press(*button, 5, 7);
    f.draw.Clear();
    button->Draw(info);
    EXPECT_EQ(f.draw.records[0].state, 1);
    EXPECT_EQ(f.draw.records[1].rect, (COskRect{5, 7, 45, 13}));
    Press(*button, 5, 7, COskMouseInfo::kLeftUp);
}

} // namespace
