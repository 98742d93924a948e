// The play and stop commands and the pattern preview states, against a scripted audio output.
#include "DomainFixture.h"

#include "domain/Messages.h"

namespace {

using domaintest::DomainFixture;
using Event = domaintest::RecordingListener::Event;

class PreviewFixture : public DomainFixture {
protected:
    void SetUp() override {
        DomainFixture::SetUp();
        ReadyModel();
        ASSERT_TRUE(CModel::Instance().SelectPattern(0, 2, false, false));
        ASSERT_TRUE(CModel::Instance().SelectArrange(0, 0, false, false, true));
        listener.events.clear();
        audio.log.clear();
    }
    CDomain& Domain() { return CDomain::Instance(); }
    bool Plays(IPreviewAudio::Previewer p) const { return audio.playing[p]; }
};

TEST_F(PreviewFixture, OnlyOnePreviewPlaysAndEachStartsAtTheTempoValue) {
    SetBufferValue(Values().Tempo(), 1350, nullptr, false, true);
    Domain().PlayArrange(false);
    EXPECT_TRUE(Plays(IPreviewAudio::kArrange));
    EXPECT_EQ(audio.arrangeName, CModel::Instance().EditArrange().Name());
    Domain().PlayPattern(false);
    EXPECT_EQ(audio.log, (std::vector<std::string>{"start arrange 1350", "stop arrange", "start pattern 1350"}));
    EXPECT_EQ(listener.events, (std::vector<Event>{{15, -1, -1}}));
    EXPECT_EQ(audio.PatternName(), CModel::Instance().EditPattern().Name());

    Domain().PlayPattern(false); // already playing: state event only
    EXPECT_EQ(audio.log.size(), 3u);
    EXPECT_EQ(listener.Kinds(), (std::vector<int>{15, 15}));

    Domain().PlayArrange(false);
    EXPECT_EQ(audio.log.back(), "start arrange 1350");
    EXPECT_EQ(listener.events.back(), (Event{12, 7, -1})) << "stopping a playing pattern marks its position";

    // Only if playing: nothing starts from silence.
    audio.Stop(IPreviewAudio::kArrange);
    Domain().PlayPattern(true);
    Domain().PlayArrange(true);
    EXPECT_FALSE(Plays(IPreviewAudio::kPattern) || Plays(IPreviewAudio::kArrange));
}

TEST_F(PreviewFixture, StoppingThreeTimesWalksThroughTheStates) {
    Domain().PlayPattern(false);
    audio.position = 4800; // 48 ticks at the fake's rate, plus the loop offset of 7
    CDomain::StopPressed() = true;
    for (int i = 0; i < 3; ++i)
        Domain().StopPattern(true);
    CDomain::StopPressed() = false;
    EXPECT_EQ(listener.events, (std::vector<Event>{{15, -1, -1}, {12, 55, -1}, {13, -1, -1}, {14, -1, -1}}));
    EXPECT_EQ(Domain().PreviewState(), 14);
    Domain().StopPattern(true); // without the stop button: the state stays
    EXPECT_EQ(Domain().PreviewState(), 14);
    EXPECT_GT(audio.silenced, 0);
}

TEST_F(PreviewFixture, StoppingTheArrangementWithNothingPlayingRewindsIt) {
    const int silencedBefore = audio.silenced;
    Domain().StopArrange(true);
    EXPECT_EQ(listener.events, (std::vector<Event>{{11, -1, -1}}));
    EXPECT_EQ(audio.silenced, silencedBefore + 1);

    Domain().PlayPattern(false);
    listener.events.clear();
    Domain().StopArrange(true);
    EXPECT_FALSE(Plays(IPreviewAudio::kPattern));
    EXPECT_EQ(listener.Kinds(), (std::vector<int>{12, 11}));

    Domain().PlayArrange(false);
    listener.events.clear();
    Domain().StopArrange(false);
    EXPECT_FALSE(Plays(IPreviewAudio::kArrange));
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(PreviewFixture, NothingPlaysSongDataWithoutASong) {
    {
        CModel::CArrangeModifier modifier;
        modifier->SetKit(1, 0); // a song kit
    }
    ASSERT_TRUE(CModel::Instance().UsesSongData());
    Domain().PlayPattern(false);
    Domain().PlayArrange(false);
    EXPECT_TRUE(audio.log.empty());
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(PreviewFixture, CommandsMessagesAndKitChangesSilenceThePreviewsFirst) {
    Domain().PlayPattern(false);
    ask->answers = {COskTextOut::kAnswerCancel};
    Domain().ExecuteCommand("ClearPattern");
    EXPECT_FALSE(Plays(IPreviewAudio::kPattern));

    Domain().PlayArrange(false);
    ShowMessage(18);
    EXPECT_FALSE(Plays(IPreviewAudio::kArrange));

    Domain().PlayPattern(false);
    const int silenced = audio.silenced;
    ASSERT_TRUE(CModel::Instance().SelectDrumKit(0, 2, false, false, true));
    EXPECT_FALSE(Plays(IPreviewAudio::kPattern)) << "a kit change while the preview plays";
    EXPECT_GT(audio.silenced, silenced);

    ASSERT_TRUE(Domain().Initialize()); // registers the functors
    Domain().PlayPattern(false);
    COskFunctorRegistry::Instance().Call("ExportPattern", "", -1);
    EXPECT_FALSE(Plays(IPreviewAudio::kPattern));
}

} // namespace
