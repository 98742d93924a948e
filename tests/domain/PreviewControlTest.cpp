// The play and stop commands and the pattern preview states, against a scripted audio output.
#include "DomainFixture.h"

#include "domain/Messages.h"

#include "audio/AudioFixture.h"
#include "audio/Previewer.h"

#include <set>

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

// The pattern previewer on a synthesizer rendered by the test, driven by the domain as the real
// output is. The kit is the test's: 8-frame impulses on one note's pad, the other pads silent, so
// every hit of that note shows as one onset.
class OfflinePreviewAudio : public qmtest::RecordingPreviewAudio {
public:
    explicit OfflinePreviewAudio(int note) : m_note(note) {
        synth.preview = &preview;
        preview.SetDrumKit(audiotest::MakeKit(tones, {note}, 8));
    }
    ~OfflinePreviewAudio() override { CBufferedWaveSamples::Instance().Remove("presetWave." + std::to_string(m_note)); }
    bool IsPlaying(Previewer p) const override {
        return p == kPattern ? previewer.IsPlaying() : RecordingPreviewAudio::IsPlaying(p);
    }
    void Start(Previewer p, std::int32_t tempo) override {
        RecordingPreviewAudio::Start(p, tempo);
        if (p == kPattern)
            previewer.Start(tempo);
    }
    void Stop(Previewer p) override {
        RecordingPreviewAudio::Stop(p);
        if (p == kPattern)
            previewer.Stop();
    }
    void SetPattern(const CPattern& pattern) override {
        RecordingPreviewAudio::SetPattern(pattern);
        previewer.SetPattern(std::make_shared<const CPattern>(pattern));
    }

    // Renders up to the frame; answers the frames, counted from the start, where the left channel
    // turns from silence to sound.
    std::vector<std::int64_t> RenderTo(std::int64_t frame) {
        std::vector<std::int64_t> onsets;
        const std::vector<double> out = synth.Render(static_cast<std::size_t>(frame - m_rendered));
        for (std::size_t f = 0; 2 * f < out.size(); ++f) {
            const double before = f == 0 ? m_last : out[2 * f - 2];
            if (out[2 * f] != 0.0 && before == 0.0)
                onsets.push_back(m_rendered + static_cast<std::int64_t>(f));
        }
        if (!out.empty())
            m_last = out[out.size() - 2];
        m_rendered = frame;
        return onsets;
    }

private:
    int m_note;
    CTones tones;
    audiotest::CTestGenerator synth;
    audiotest::CGeneratorClock clock{synth};
    CPreview preview{synth, clock};
    CPatternPreviewer previewer{preview};
    std::int64_t m_rendered = 0;
    double m_last = 0.0;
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

    const std::size_t handed = audio.patterns.size();
    Domain().PlayPattern(false); // already playing: the state event and the pattern as it is now
    EXPECT_EQ(audio.log.size(), 3u);
    EXPECT_EQ(audio.patterns.size(), handed + 1);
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

TEST_F(PreviewFixture, ANoteInsertedWhileThePatternPlaysIsHeardInTheNextCycle) {
    CModel& model = CModel::Instance();
    const std::uint32_t length =
        static_cast<std::uint32_t>(model.EditPattern().TicksPerMeasure() * model.EditPattern().MeasureCount());
    ASSERT_GT(length, 96u);
    std::set<int> used;
    for (const CPattern::CEvent& event : model.EditPattern().Events())
        used.insert(event.note);
    int note = 35;
    while (used.count(note))
        ++note;
    OfflinePreviewAudio offline(note);
    IPreviewAudio::Install(&offline);
    SetBufferValue(Values().Tempo(), 1200, nullptr, false, true);
    const double framesPerTick = 275625.0 / 1200;
    const auto frameOf = [&](std::uint32_t tick) { return static_cast<std::int64_t>(tick * framesPerTick); };

    Domain().PlayPattern(false);
    // Past the new note's place in the first cycle: nothing of that note sounds yet.
    const std::uint32_t tick = length / 2;
    EXPECT_TRUE(offline.RenderTo(frameOf(tick + 48)).empty());
    {
        CModel::CPatternModifier modifier;
        int error = 0;
        ASSERT_TRUE(modifier->InsertEvent({tick, 10, static_cast<std::uint8_t>(note), 100}, error));
    }
    const std::vector<std::int64_t> onsets = offline.RenderTo(frameOf(length + tick + 48));
    ASSERT_EQ(onsets.size(), 1u) << "the new note sounds once, in the next cycle";
    EXPECT_GE(onsets[0], frameOf(length + tick) - 16);
    EXPECT_LE(onsets[0], frameOf(length + tick + 24));
    Domain().StopPreviews();
}

} // namespace
