/*
 * Tests that CChildProcess::Run waits and returns the exit status, or -1 when the program is
 * missing or no arguments are given. They also check that arguments reach the program as given,
 * with no shell, and that Launch returns without waiting.
 */
#include "foundation/ChildProcess.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST(ChildProcessTest, RunsProgramsWithoutAShell) {
    EXPECT_EQ(GT::CChildProcess::Run({"true"}), 0);
    EXPECT_EQ(GT::CChildProcess::Run({"false"}), 1);
    EXPECT_EQ(GT::CChildProcess::Run({"no-such-program-here"}), -1);
    EXPECT_EQ(GT::CChildProcess::Run({}), -1);

    // Shell syntax in an argument stays a plain argument.
    qmtest::TempDir dir;
    const std::string marker = (dir / "marker").string();
    // test gets one argument naming a file "x; touch …", which does not exist, so it returns 1 and
    // nothing is run.
    EXPECT_EQ(GT::CChildProcess::Run({"test", "-e", "x; touch " + marker}), 1);
    EXPECT_EQ(GT::CChildProcess::Run({"echo", "$(touch " + marker + ")", "`touch " + marker + "`"}), 0);
    // The marker's absence shows neither the $() nor the backtick substitution ran.
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(GT::CChildProcess::Run({"touch", marker}), 0);
    EXPECT_TRUE(fs::exists(marker));
}

TEST(ChildProcessTest, LaunchDoesNotWait) {
    qmtest::TempDir dir;
    const std::string marker = (dir / "done").string();
    ASSERT_TRUE(GT::CChildProcess::Launch({"touch", marker}));
    // Launch returns at once, so the loop polls for up to 500 × 10 ms until the child has made the
    // file.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_FALSE(GT::CChildProcess::Launch({"no-such-program-here"}));
}

} // namespace
