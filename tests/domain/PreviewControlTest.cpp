// The play and stop commands and the pattern preview states, against a scripted audio output.
#include "DomainFixture.h"

#include "domain/Messages.h"

#include "audio/AudioFixture.h"
#include "audio/Previewer.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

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
        modifier->SetKit(1, 0, nullptr); // a song kit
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

// The edit pattern played by the offline previewer at tempo 120, watched through a note the pattern
// does not use.
class OfflinePreviewFixture : public PreviewFixture {
protected:
    void SetUp() override {
        PreviewFixture::SetUp();
        const CPattern& pattern = CModel::Instance().EditPattern();
        length = static_cast<std::uint32_t>(pattern.TicksPerMeasure() * pattern.MeasureCount());
        std::set<int> used;
        for (const CPattern::CEvent& event : pattern.Events())
            used.insert(event.note);
        while (used.count(note))
            ++note;
        offline = std::make_unique<OfflinePreviewAudio>(note);
        IPreviewAudio::Install(offline.get());
        SetBufferValue(Values().Tempo(), 1200, nullptr, false, true);
    }
    void TearDown() override {
        Domain().StopPreviews();
        PreviewFixture::TearDown();
    }
    static std::int64_t FrameOf(std::uint32_t tick) {
        return static_cast<std::int64_t>(tick * (275625.0 / 1200)); // frames per tick at tempo 120
    }

    std::uint32_t length = 0;
    std::uint8_t note = 35;
    std::unique_ptr<OfflinePreviewAudio> offline;
};

void InsertNote(CPattern& pattern, std::uint8_t note, std::uint32_t tick) {
    int error = 0;
    ASSERT_TRUE(pattern.InsertEvent({tick, 10, note, 100}, error));
}

void RemoveNote(CPattern& pattern, std::uint8_t note, std::uint32_t tick) {
    const CPattern::CEvents& events = pattern.Events();
    const auto at = std::find_if(events.begin(), events.end(), [&](const CPattern::CEvent& event) {
        return event.note == note && event.tick == tick;
    });
    ASSERT_NE(at, events.end());
    ASSERT_TRUE(pattern.RemoveEvent(&*at));
}

TEST_F(OfflinePreviewFixture, ANoteInsertedWhileThePatternPlaysIsHeardInTheNextCycle) {
    ASSERT_GT(length, 96u);
    Domain().PlayPattern(false);
    // Past the new note's place in the first cycle: nothing of that note sounds yet.
    const std::uint32_t tick = length / 2;
    EXPECT_TRUE(offline->RenderTo(FrameOf(tick + 48)).empty());
    InsertNote(CModel::CPatternModifier().Pattern(), note, tick);
    const std::vector<std::int64_t> onsets = offline->RenderTo(FrameOf(length + tick + 48));
    ASSERT_EQ(onsets.size(), 1u) << "the new note sounds once, in the next cycle";
    EXPECT_GE(onsets[0], FrameOf(length + tick) - 16);
    EXPECT_LE(onsets[0], FrameOf(length + tick + 24));
}

// Edits made in the middle of a chunk of the second pass, each touching the pattern ahead of the play
// position in that pass, behind the next chunk boundary: the change is heard from the next chunk on.
enum class Place { kFirst, kMovedTo };
struct EditPlaces {
    std::uint32_t first;   // in the chunk after the one the edit is made in
    std::uint32_t movedTo; // further ahead in the same pass
};
struct EditCase {
    const char* name;
    bool placedBeforeStart; // the note sits at the first place when the preview starts
    void (*edit)(CDomain& domain, std::uint8_t note, const EditPlaces& at);
    std::vector<std::pair<int, Place>> heard; // (pass, place) of each onset of the note, in order
};
void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.name; }

const EditCase kEditCases[] = {
    {"Insert", false,
     [](CDomain&, std::uint8_t note, const EditPlaces& at) {
         InsertNote(CModel::CPatternModifier().Pattern(), note, at.first);
     },
     {{2, Place::kFirst}}},
    {"Delete", true,
     [](CDomain&, std::uint8_t note, const EditPlaces& at) {
         RemoveNote(CModel::CPatternModifier().Pattern(), note, at.first);
     },
     {{1, Place::kFirst}}},
    {"Move", true,
     [](CDomain&, std::uint8_t note, const EditPlaces& at) {
         CModel::CPatternModifier modifier;
         RemoveNote(modifier.Pattern(), note, at.first);
         InsertNote(modifier.Pattern(), note, at.movedTo);
     },
     {{1, Place::kFirst}, {2, Place::kMovedTo}}},
    {"InsertThenPlayAgain", false,
     [](CDomain& domain, std::uint8_t note, const EditPlaces& at) {
         InsertNote(CModel::CPatternModifier().Pattern(), note, at.first);
         domain.PlayPattern(false); // the playing preview goes on with the pattern as it is now
     },
     {{2, Place::kFirst}}},
};

class EditWhilePlayingTest : public OfflinePreviewFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditWhilePlayingTest, IsHeardFromTheNextChunkInTheSamePass) {
    const EditCase& edit = GetParam();
    constexpr std::uint32_t chunk = CPatternPreviewer::kChunkTicks;
    ASSERT_EQ(length % chunk, 0u);
    // Made halfway through a chunk in the middle of the pattern.
    const std::uint32_t made = length / 2 / chunk * chunk + chunk / 2;
    const EditPlaces at{made + chunk / 2 + 6, made + chunk / 2 + chunk + 12};
    ASSERT_LT(at.movedTo, length);
    if (edit.placedBeforeStart)
        InsertNote(CModel::CPatternModifier().Pattern(), note, at.first);

    Domain().PlayPattern(false);
    std::vector<std::int64_t> onsets = offline->RenderTo(FrameOf(length + made));
    edit.edit(Domain(), note, at);
    for (const std::int64_t onset : offline->RenderTo(FrameOf(2 * length)))
        onsets.push_back(onset);

    ASSERT_EQ(onsets.size(), edit.heard.size()) << "onsets of the note in the two passes";
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const auto [pass, place] = edit.heard[i];
        const std::uint32_t tick = (pass - 1) * length + (place == Place::kFirst ? at.first : at.movedTo);
        // Events start with the 16-frame block they fall in.
        EXPECT_NEAR(onsets[i], FrameOf(tick), 16) << "onset " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(PreviewFixture, EditWhilePlayingTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
