/*
 * Checks a map of countdown timers keyed by number: unknown keys read as expired with nothing
 * left, Remaining goes negative once a timer has passed, and kAll restarts or stops every timer at
 * once.
 */
#include "foundation/TickTimerMap.h"
#include "foundation/Thread.h"

#include <gtest/gtest.h>

namespace {

TEST(TickTimerMapTest, UnknownTimerIsExpiredWithNothingLeft) {
    GT::CTickTimerMap timers;
    EXPECT_TRUE(timers.IsExpired(3));
    EXPECT_EQ(timers.Remaining(3), 0);
    EXPECT_EQ(timers.Elapsed(3), 0u);
}

TEST(TickTimerMapTest, CountsDownAndPassesZero) {
    GT::CTickTimerMap timers;
    timers.Start(1, 60000);
    timers.Start(2, 5);
    EXPECT_FALSE(timers.IsExpired(1));
    EXPECT_GT(timers.Remaining(1), 59000);
    EXPECT_LE(timers.Remaining(1), 60000);

    GT::SleepMilliseconds(30);
    EXPECT_TRUE(timers.IsExpired(2));
    // The 5 ms timer was started 30 ms earlier, so Remaining is roughly -25 here.
    EXPECT_LT(timers.Remaining(2), 0) << "a passed timer is negative, not wrapped to a large count";
    EXPECT_GE(timers.Elapsed(2), 30u);

    // Restart resets the elapsed count of every timer to near zero.
    timers.Restart(GT::CTickTimerMap::kAll);
    EXPECT_LT(timers.Elapsed(2), 30u);
    timers.Stop(1);
    // A stopped timer reads the same as one that was never started.
    EXPECT_TRUE(timers.IsExpired(1));
    EXPECT_EQ(timers.Remaining(1), 0);
    timers.Stop(GT::CTickTimerMap::kAll);
    EXPECT_EQ(timers.Elapsed(2), 0u);
}

} // namespace
