/*
 * Tests the mutex: exclusion between threads, what Unlock does when called by a non-owner or
 * twice, lockers made without locking, TryLock, and a relock by the owner. A relock is shown not
 * to nest in release builds and to trip an assertion in debug builds.
 */
#include "foundation/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(MutexTest, ExcludesOtherThreads) {
    const auto mutex = GT::IMutex::Create();
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                GT::CMutexLocker locker(*mutex);
                ++counter;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // 4 threads × 20000 increments give 80000; any increment lost outside the lock would lower the
    // total.
    EXPECT_EQ(counter, 80000);
}

TEST(MutexTest, UnlockByAnotherThreadLeavesItHeld) {
    GT::CMutex mutex;
    mutex.Lock();
    // The other thread does not own the mutex, so its Unlock is ignored and the caller still holds
    // it.
    std::thread([&] { mutex.Unlock(); }).join();
    EXPECT_TRUE(mutex.IsOwnedByCurrentThread());

    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        GT::CMutexLocker locker(mutex);
        entered = true;
    });
    // The 50 ms give the waiter time to try to lock while the owner still holds the mutex.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(entered.load()) << "a second thread got in while the owner held the mutex";
    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE(entered.load());
}

TEST(MutexTest, SecondUnlockDoesNothing) {
    GT::CMutex mutex;
    mutex.Lock();
    mutex.Unlock();
    // The second Unlock finds no owner and changes nothing.
    mutex.Unlock();
    EXPECT_FALSE(mutex.IsOwnedByCurrentThread());
    // Still usable by another thread.
    std::thread([&] {
        mutex.Lock();
        EXPECT_TRUE(mutex.IsOwnedByCurrentThread());
        mutex.Unlock();
    }).join();
}

TEST(MutexTest, LockerMadeWithoutLockingNeverUnlocks) {
    GT::CMutex mutex;
    mutex.Lock();
    {
        // Passing false means this locker neither locks nor, when destroyed, unlocks the mutex
        // held above.
        GT::CMutexLocker locker(mutex, false);
        EXPECT_FALSE(locker.IsLocked());
    }
    EXPECT_TRUE(mutex.IsOwnedByCurrentThread());
    mutex.Unlock();

    GT::CMutexLocker late(mutex, false);
    late.Lock();
    EXPECT_TRUE(mutex.IsOwnedByCurrentThread());
    late.Unlock();
    EXPECT_FALSE(mutex.IsOwnedByCurrentThread());
}

#ifdef NDEBUG
// The mutex does not nest: the first Unlock releases it, so an inner locker drops the outer lock.
TEST(MutexTest, DoesNotNest) {
    GT::CMutex mutex;
    mutex.Lock();
    // With NDEBUG, the owner's second Lock returns without blocking, and a single Unlock then
    // frees the mutex.
    mutex.Lock();
    mutex.Unlock();
    EXPECT_FALSE(mutex.IsOwnedByCurrentThread());

    GT::CMutexLocker outer(mutex);
    { GT::CMutexLocker inner(mutex); }
    EXPECT_FALSE(mutex.IsOwnedByCurrentThread());
}
#else
TEST(MutexDeathTest, RelockByTheOwnerAsserts) {
    GT::CMutex mutex;
    // In debug builds a relock by the owner dies with this assertion message.
    EXPECT_DEATH(
        {
            mutex.Lock();
            mutex.Lock();
        },
        "locked again by its owner");
}
#endif

TEST(MutexTest, TryLockTakesOnlyAFreeMutex) {
    GT::CMutex mutex;
    ASSERT_TRUE(mutex.TryLock());
    // A TryLock by the owner fails instead of taking the mutex twice.
    EXPECT_FALSE(mutex.TryLock()); // held by the caller: not taken twice
    bool taken = true;
    std::thread([&] { taken = mutex.TryLock(); }).join();
    EXPECT_FALSE(taken);
    mutex.Unlock();
    std::thread([&] {
        taken = mutex.TryLock();
        mutex.Unlock();
    }).join();
    EXPECT_TRUE(taken);
    EXPECT_FALSE(mutex.IsOwnedByCurrentThread());
}

} // namespace
