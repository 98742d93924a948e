/*
 * Tests the process-wide service objects: the control factory, the cursor, the popup editor and
 * the timer table. The factory and cursor tests construct a recording subclass and check that,
 * while it lives, Instance() returns it instead of the built-in object; the factory test also
 * checks that the built-in factory comes back once the recording one is destroyed. The timer tests
 * use a fixture that injects a tick source reading a plain counter, so each test moves time
 * forward by editing that counter, including past the 32-bit wrap.
 */
#include <gtest/gtest.h>

#include "RecordingControl.h"
#include "RecordingServices.h"
#include "framework/gui/OskControlFactory.h"
#include "framework/gui/OskTimerTable.h"

namespace {

// The built-in factory creates nothing for any tag, including the empty one. Inside the block the
// recording factory is the instance: "rec" yields a control whose TagName() is "recording", and
// other tags still give null. When the block ends, Instance() returns the original object again.
TEST(ControlFactory, TheRegisteredFactoryComesFirstWhileItLives) {
    COskControlFactory& own = COskControlFactory::Instance();
    EXPECT_EQ(COskControlFactory::CreateByTag("rec"), nullptr);
    EXPECT_EQ(COskControlFactory::CreateByTag("Slider"), nullptr);
    EXPECT_EQ(COskControlFactory::CreateByTag(""), nullptr);
    {
        qmtest::RecordingControlFactory application;
        EXPECT_EQ(&COskControlFactory::Instance(), &application);
        const auto control = COskControlFactory::CreateByTag("rec");
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->TagName(), "recording");
        EXPECT_EQ(COskControlFactory::CreateByTag("unknown"), nullptr);
    }
    EXPECT_EQ(&COskControlFactory::Instance(), &own);
}

// The fallback cursor reports (0, 0), accepts SetCursor with a null view and ignores OnSetCursor,
// so it never gains an owner.
TEST(Cursor, TheDefaultDoesNothingAndOnSetCursorAsksTheOwner) {
    COskCursor& fallback = COskCursor::Instance();
    EXPECT_EQ(fallback.CursorPosition(), (COskPoint{0, 0}));
    fallback.SetCursor(4, nullptr);
    fallback.OnSetCursor({1, 1});
    EXPECT_EQ(fallback.Owner(), nullptr);

    qmtest::RecordingCursor cursor;
    EXPECT_EQ(&COskCursor::Instance(), &cursor);
    qmtest::RecordingRootPanel root;
    qmtest::RecordingControl view;
    ASSERT_TRUE(view.Create(&root));
    view.SetRect({0, 0, 10, 10});
    // Points passed to OnSetCursor are not in view coordinates: the test expects (1005, 505) to
    // count as inside the 10 x 10 view and (1020, 505) as outside.
    cursor.SetCursor(2, &view);
    cursor.OnSetCursor({1005, 505});
    EXPECT_EQ(cursor.calls.size(), 1u) << "inside the view the shape stays";
    // Leaving the owner's area records exactly one Reset and drops the owner. A second move
    // outside adds nothing, because there is no owner left to ask.
    cursor.OnSetCursor({1020, 505});
    ASSERT_EQ(cursor.calls.size(), 2u);
    EXPECT_EQ(cursor.calls[1].kind, qmtest::RecordingCursor::Call::Reset);
    EXPECT_EQ(cursor.Owner(), nullptr);
    cursor.OnSetCursor({1020, 505});
    EXPECT_EQ(cursor.calls.size(), 2u);
}

// The built-in popup editor returns false and leaves the caller's string as it was, so callers can
// keep their old value on refusal.
TEST(PopupEdit, TheDefaultNeverConfirms) {
    qmtest::RecordingControl view;
    std::string result = "kept";
    EXPECT_FALSE(COskPopupEdit::Instance().Edit(view, {0, 0, 5, 5}, result, "x", nullptr));
    EXPECT_EQ(result, "kept");
}

// Each test controls time through the `now` field, because the injected lambda reads it on every
// tick query. TearDown clears the source so nothing keeps calling a lambda that captures this
// fixture after it is destroyed.
class TimerTable : public ::testing::Test {
protected:
    void SetUp() override {
        COskTimerTable::SetTickSource([this] { return now; });
    }
    void TearDown() override { COskTimerTable::SetTickSource(nullptr); }
    std::uint32_t now = 1000;
};

// A timer counts as elapsed once the ticks since Set or Restart reach its interval. Set(1, 200) at
// 1000 gives 150 elapsed at 1150, which is not enough; 200 elapsed at 1200 is exactly the interval
// and counts. Restart resets the start to `now`. Kill(kAll) removes every timer, leaving Count()
// at zero.
TEST_F(TimerTable, TimersElapseAfterTheirInterval) {
    COskTimerTable timers;
    EXPECT_TRUE(timers.IsElapsed(7)) << "an unknown timer counts as elapsed";
    EXPECT_EQ(timers.ElapsedTime(7), 0);
    timers.Set(1, 200);
    now += 150;
    EXPECT_FALSE(timers.IsElapsed(1));
    EXPECT_EQ(timers.ElapsedTime(1), 150);
    now += 50;
    EXPECT_TRUE(timers.IsElapsed(1));
    timers.Restart(1);
    EXPECT_FALSE(timers.IsElapsed(1));
    timers.Set(2, 10);
    timers.Kill(1);
    EXPECT_FALSE(timers.Has(1));
    EXPECT_TRUE(timers.Has(2));
    timers.Kill(COskTimerTable::kAll);
    EXPECT_EQ(timers.Count(), 0u);
}

// The three starts are the middle of the range, 256 ticks before the wrap, and the last value. For
// start 0xFFFFFFFF, `start + 199` wraps to 198, and ElapsedTime still has to report 199. So the
// elapsed time must behave as an unsigned difference modulo 2^32, not as a comparison of raw
// counts.
TEST_F(TimerTable, TheTickCountMayWrapAnywhere) {
    for (std::uint32_t start : {0x7FFFFF00u, 0xFFFFFF00u, 0xFFFFFFFFu}) {
        now = start;
        COskTimerTable timers;
        timers.Set(0, 200);
        now = start + 199;
        EXPECT_FALSE(timers.IsElapsed(0)) << std::hex << start;
        EXPECT_EQ(timers.ElapsedTime(0), 199);
        now = start + 200;
        EXPECT_TRUE(timers.IsElapsed(0)) << std::hex << start;
    }
}

} // namespace
