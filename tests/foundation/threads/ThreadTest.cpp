/*
 * Exercises a thread wrapper that runs an IRunnable body on its own thread, and an event that
 * holds a copy of its source. The thread tests check the start, stop-request and destruction
 * order: Start reports 1 once and -1 after that, the body watches IsStopRequested to end, and
 * destroying the thread does not return before the body has returned. The event test checks that
 * the source is kept as a shared copy for the event's lifetime.
 */
#include "foundation/Thread.h"
#include "foundation/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Runs until asked to stop, noting what it saw of its thread.
class CLoop : public GT::IRunnable {
public:
    void Run() override {
        // Recorded from inside the body, so the test can check IsCurrentThread from both sides:
        // false from the test thread, true here.
        sawItselfCurrent = thread->IsCurrentThread();
        started = true;
        while (!thread->IsStopRequested())
            GT::SleepMilliseconds(1);
        // The delay after the stop request makes the finished flag late enough that only a
        // destructor that waits for the body can see it set.
        GT::SleepMilliseconds(20);
        finished = true;
    }

    GT::CThread* thread = nullptr;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> sawItselfCurrent{false};
};

TEST(ThreadTest, RunsUntilStopRequestedAndDestructionWaits) {
    CLoop loop;
    auto thread = GT::CThread::Create(&loop);
    loop.thread = thread.get();
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_FALSE(thread->IsCurrentThread());

    EXPECT_EQ(thread->Start(), 1);
    // A second Start on a running thread is refused with -1 rather than starting another body.
    EXPECT_EQ(thread->Start(), -1);
    EXPECT_TRUE(thread->IsRunning());
    EXPECT_FALSE(thread->IsCurrentThread());
    while (!loop.started)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(loop.sawItselfCurrent.load());

    thread->RequestStop();
    EXPECT_TRUE(thread->IsStopRequested());
    // Destroying the thread must block until Run returns, so finished is already true on the next
    // line.
    thread.reset();
    EXPECT_TRUE(loop.finished.load()) << "destruction returned before the body ended";
}

TEST(ThreadTest, RunningFlagClearsWhenTheBodyReturns) {
    struct CQuick : GT::IRunnable {
        void Run() override { ++runs; }
        std::atomic<int> runs{0};
    } quick;
    GT::CThread thread(&quick);
    // Priority is set before Start and read back unchanged.
    thread.SetPriority(5);
    EXPECT_EQ(thread.Priority(), 5);
    ASSERT_EQ(thread.Start(), 1);
    // Polls for at most about 5000 ms, so a body that never ends fails the test instead of hanging
    // it.
    for (int i = 0; i < 5000 && thread.IsRunning(); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(quick.runs.load(), 1);
}

TEST(ThreadTest, ThreadWithoutRunnableDoesNothing) {
    GT::CThread thread(nullptr);
    // A null runnable is accepted, and Start still reports success.
    EXPECT_EQ(thread.Start(), 1);
}

TEST(EventTest, OwnsACopyOfItsSource) {
    auto source = std::make_shared<int>(7);
    {
        GT::CEvent event(source);
        // The event holds a second owner of the shared int until it leaves scope.
        EXPECT_EQ(source.use_count(), 2);
        ASSERT_TRUE(event.HasSource());
        EXPECT_EQ(*std::any_cast<std::shared_ptr<int>>(event.Source()), 7);
    }
    EXPECT_EQ(source.use_count(), 1);
    EXPECT_FALSE(GT::CEvent().HasSource());
}

} // namespace
