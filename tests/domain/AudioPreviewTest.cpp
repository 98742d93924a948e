// The domain's previews on the real audio layer, played into ALSA's null device.
#include "DomainFixture.h"

#include "domain/AudioPreview.h"

#include "audio/Previewer.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using domaintest::DomainFixture;

class AudioPreviewFixture : public DomainFixture {
protected:
    // Once per suite, a temporary home gets an .asoundrc that makes ALSA's default device discard
    // all sound, and HOME points there so the audio layer reads it.
    static void SetUpTestSuite() {
        s_home = new qmtest::TempDir;
        qmtest::WriteFile(*s_home / ".asoundrc", std::string("pcm.!default {\n    type null\n}\n"));
        setenv("HOME", s_home->Path().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete s_home;
        s_home = nullptr;
    }
    void SetUp() override {
        DomainFixture::SetUp();
        // The real audio preview is installed before the model is readied.
        IPreviewAudio::Install(&CAudioPreview::Instance());
        ReadyModel();
    }
    void TearDown() override {
        // Stopping the player here also covers tests that skipped or failed midway.
        CAudioPreview::Instance().StopPlayer();
        DomainFixture::TearDown();
    }

    // Polls every 2 ms and returns false once 5 seconds pass without the condition holding.
    static bool WaitFor(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    static qmtest::TempDir* s_home;
};

qmtest::TempDir* AudioPreviewFixture::s_home = nullptr;

TEST_F(AudioPreviewFixture, APatternPlaysFromItsSnapshotAndStopsAtAPosition) {
    CModel& model = CModel::Instance();
    ASSERT_TRUE(model.SelectPattern(0, 2, false, false));
    ASSERT_TRUE(model.SelectDrumKit(0, 0, false, false, true));
    int status = -1;
    if (!CAudioPreview::Instance().StartPlayer(status))
        GTEST_SKIP() << "no PortAudio output here (status " << status << ")";

    CDomain& domain = CDomain::Instance();
    domain.PlayPattern(false);
    EXPECT_TRUE(CPatternPreviewer::Instance().IsPlaying());
    ASSERT_TRUE(CPatternPreviewer::Instance().Pattern());
    EXPECT_EQ(CPatternPreviewer::Instance().Pattern()->Events(), model.EditPattern().Events());
    EXPECT_NE(CPatternPreviewer::Instance().Pattern().get(), &model.EditPattern()) << "a copy, not the document";
    // A position above zero shows the player has begun to work through the copied pattern.
    EXPECT_TRUE(WaitFor([] { return CPatternPreviewer::Instance().PlayPosition() > 0; }));

    // An edit while the preview plays is handed over as a new copy.
    {
        // The block ends the modifier before the checks below, so the edit is complete when the
        // previewer's copy is compared.
        CModel::CPatternModifier modifier;
        modifier->Events().clear();
    }
    EXPECT_TRUE(CPatternPreviewer::Instance().Pattern()->Events().empty());
    EXPECT_NE(CPatternPreviewer::Instance().Pattern().get(), &model.EditPattern());

    listener.events.clear();
    // StopPressed is set only for this one stop and cleared at once, so later calls and tests do
    // not see it.
    CDomain::StopPressed() = true;
    domain.StopPattern(true);
    CDomain::StopPressed() = false;
    EXPECT_FALSE(CPatternPreviewer::Instance().IsPlaying());
    ASSERT_FALSE(listener.events.empty());
    // Stopping at a position sends model event 12 first, with a position that is not negative.
    EXPECT_EQ(std::get<0>(listener.events.front()), 12);
    EXPECT_GE(std::get<1>(listener.events.front()), 0);

    domain.PlayArrange(false);
    EXPECT_TRUE(CArrangePreviewer::Instance().IsPlaying());
    domain.StopPreviews();
    EXPECT_FALSE(CArrangePreviewer::Instance().IsPlaying());
}

} // namespace
