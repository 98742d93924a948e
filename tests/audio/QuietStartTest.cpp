// PortAudio started on a machine without a sound card: the sound libraries it opens while it lists
// devices leave the terminal clean, the program's own error output still reaches it, and JACK is
// kept from starting a server unless the user said otherwise. Each test runs in a process of its own.
#include "audio/PaAudioDeviceFacade.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// ALSA reads its own configuration only: no .asoundrc in this home.
class QuietStart : public ::testing::Test {
protected:
    QuietStart() { setenv("HOME", home.Path().c_str(), 1); }
    qmtest::TempDir home;
};

TEST_F(QuietStart, ListingDevicesWritesNothingButTheProgramsOwnLines) {
    unsetenv("JACK_NO_START_SERVER");
    testing::internal::CaptureStderr();
    {
        SL::CPaAudioDeviceFacade facade;
        facade.OutputDeviceNames();
        facade.DefaultOutputDeviceName();
        std::fputs("the program's own line\n", stderr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "the program's own line\n");
}

TEST_F(QuietStart, JackIsToldNotToStartAServerUnlessTheUserSaidOtherwise) {
    struct Case {
        const char* before;
        const char* after;
    };
    for (const Case& c : {Case{nullptr, "1"}, Case{"", ""}, Case{"no", "no"}}) {
        if (c.before)
            setenv("JACK_NO_START_SERVER", c.before, 1);
        else
            unsetenv("JACK_NO_START_SERVER");
        SL::CPaAudioDeviceFacade facade;
        const char* value = std::getenv("JACK_NO_START_SERVER");
        ASSERT_NE(value, nullptr) << (c.before ? c.before : "unset");
        EXPECT_STREQ(value, c.after);
    }
}

} // namespace
