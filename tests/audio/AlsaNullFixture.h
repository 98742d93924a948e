#pragma once
// Points ALSA at a configuration whose default device is the null plugin, through a temporary
// HOME made before PortAudio starts. The null device takes samples as fast as they come, so tests
// on it check behaviour and bound their waits.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace audiotest {

class AlsaNullTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_home = std::make_unique<qmtest::TempDir>();
        qmtest::WriteFile(*s_home / ".asoundrc", std::string("pcm.!default {\n    type null\n}\n"));
        setenv("HOME", s_home->Path().c_str(), 1);
    }
    static void TearDownTestSuite() { s_home.reset(); }

    // Polls the condition for up to the time given; true once it holds.
    static bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

    static inline std::unique_ptr<qmtest::TempDir> s_home;
};

} // namespace audiotest
