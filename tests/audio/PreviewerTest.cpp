// The previewers' cycles: pattern chunks of 24 ticks with fillers, start ticks, wrapping, a start
// past the end, arrangement steps walked through repeats, the last step repeating, and lists that
// are never replayed stale.
#include "AudioFixture.h"

#include "audio/Previewer.h"

using namespace audiotest;

namespace {

// A preview rig whose kit holds pads for notes 36 and 38.
struct Harness : CPreviewRig {
    Harness() { preview.SetDrumKit(MakeKit(tones, {36, 38}, 8)); }
};

// Each tick gets a note-36 hit at full velocity. The measure count sets the pattern's length,
// which is 384 ticks per measure in the tests below.
std::shared_ptr<CPattern> MakePattern(std::vector<std::uint32_t> ticks, std::int32_t measures = 1) {
    auto pattern = std::make_shared<CPattern>();
    pattern->SetMeasureCount(measures);
    for (std::uint32_t tick : ticks) {
        CPattern::CEvent event;
        event.tick = tick;
        event.note = 36;
        event.velocity = 127;
        pattern->Events().push_back(event);
    }
    return pattern;
}

// (type, info 2) of every event after the cycle start.
std::vector<std::pair<std::uint32_t, std::int32_t>> Cycle(const CPreview& preview) {
    // Dropping the cycle start leaves only what the chunk itself scheduled, as (type, info 2)
    // pairs.
    std::vector<std::pair<std::uint32_t, std::int32_t>> out;
    for (const CPreview::CEvent& event : preview.FillListCopy())
        if (event.type != CPreview::kCycleStart)
            out.emplace_back(event.type, event.info2);
    return out;
}

using Events = std::vector<std::pair<std::uint32_t, std::int32_t>>;

class PreviewerTest : public ToneStoreTest {};

} // namespace

// Each cycle schedules one 24-tick chunk and closes it with a type-3 filler at the chunk's end
// tick, so every cycle spans 24 ticks even when it has no notes. Cycle 0 puts its tick-0 note
// (type 2) before that filler.
TEST_F(PreviewerTest, PatternPlaysInChunksOf24TicksAndWrapsToTheTop) {
    Harness h;
    CPatternPreviewer previewer(h.preview);
    previewer.SetPattern(MakePattern({0, 200})); // one 4/4 measure: 384 ticks
    previewer.ScheduleCycle(0, 1200);
    EXPECT_EQ(Cycle(h.preview), (Events{{2, 0}, {3, 24}}));
    for (int cycle = 1; cycle < 8; ++cycle) {
        previewer.ScheduleCycle(cycle, 1200);
        EXPECT_EQ(Cycle(h.preview), (Events{{3, 24 * (cycle + 1)}})) << cycle;
    }
    previewer.ScheduleCycle(8, 1200); // 192-216: the note 8 ticks in, then 16 ticks of filler
    EXPECT_EQ(previewer.ChunkStart(), 192u);
    const std::vector<CPreview::CEvent> chunk = h.preview.FillListCopy();
    ASSERT_EQ(chunk.size(), 3u);
    EXPECT_EQ(chunk[1].info2, 200);
    // Sample times count from the chunk start: 8 ticks × 229.6875 truncates to 1,837, and the
    // filler's 24 ticks to 5,512.
    EXPECT_EQ(chunk[1].sampleTime, static_cast<std::int32_t>(8 * 229.6875));
    EXPECT_EQ(chunk[2].sampleTime, static_cast<std::int32_t>(24 * 229.6875));
    for (int cycle = 9; cycle < 16; ++cycle)
        previewer.ScheduleCycle(cycle, 1200);
    // 384 ticks make 16 chunks, so cycle 15 starts at 360 and cycle 16 wraps back to tick 0.
    EXPECT_EQ(previewer.ChunkStart(), 360u);
    previewer.ScheduleCycle(16, 1200);
    EXPECT_EQ(previewer.ChunkStart(), 0u);
}

// A first argument of 0 starts at the start tick, which need not be a multiple of 24, as 100
// shows. Passing 1 on every later cycle continues from the previous chunk. From 100 the chunks run
// 100, 124, … up to 364, whose next step would reach 388, so the following cycle wraps to 0. A
// start at or past the 384-tick end plays from 0, and no event in the first list lies beyond one
// chunk's samples.
TEST_F(PreviewerTest, StartTickBeginsTheFirstCycleOnlyAndAStartPastTheEndPlaysFromTheTop) {
    struct Case {
        std::uint32_t start;
        std::uint32_t firstChunk;
    };
    for (const Case c : {Case{100, 100}, Case{384, 0}, Case{5000, 0}}) {
        SCOPED_TRACE(c.start);
        Harness h;
        CPatternPreviewer previewer(h.preview);
        previewer.SetPattern(MakePattern({0, 200}));
        previewer.SetStartTick(c.start);
        previewer.ScheduleCycle(0, 1200);
        EXPECT_EQ(previewer.ChunkStart(), c.firstChunk);
        for (const CPreview::CEvent& event : h.preview.FillListCopy())
            EXPECT_LE(event.sampleTime, static_cast<std::int32_t>(24 * 229.6875 + 1));
        std::uint32_t tick = c.firstChunk;
        while (tick + 24 < 384) {
            previewer.ScheduleCycle(1, 1200);
            tick += 24;
            ASSERT_EQ(previewer.ChunkStart(), tick);
        }
        previewer.ScheduleCycle(1, 1200);
        EXPECT_EQ(previewer.ChunkStart(), 0u);
    }
}

// The step runs 5 measures, 1,920 ticks, at its own tempo of 1000 rather than the 1200 passed in.
// The 768-tick pattern repeats from ticks 0, 768 and 1,536, which puts notes at 100, 400, 868,
// 1,168 and 1,636; the copy at 1,936 falls past the step's end. Info 2 is the tick within the
// step.
TEST_F(PreviewerTest, ArrangementStepRepeatsItsPatternWithFillersNoMoreThan24TicksApart) {
    Harness h;
    CArrangePreviewer previewer(h.preview);
    auto presets = std::make_shared<CPatterns>();
    presets->push_back(*MakePattern({100, 400}, 2)); // 768 ticks
    auto arrange = std::make_shared<CArrange>();
    CArrange::CStep step;
    step.length = 5; // two whole repeats and one measure
    step.tempo = 1000;
    arrange->Steps() = {step};
    previewer.SetArrangement(arrange);
    previewer.SetPatternCollections(presets, std::make_shared<CPatterns>());
    previewer.ScheduleCycle(0, 1200);

    const std::vector<CPreview::CEvent> events = h.preview.FillListCopy();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].type, CPreview::kCycleStart);
    // Fillers at 24, 48, 72, 96 of the step, then the note 4 ticks later.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(std::make_pair(events[i].type, events[i].info2), std::make_pair(3u, 24 * i));
    EXPECT_EQ(std::make_pair(events[5].type, events[5].info2), std::make_pair(2u, 100));
    std::vector<std::int32_t> notes;
    std::int32_t previous = 0;
    // Consecutive events are never more than 24 ticks apart, because fillers cover every gap
    // between notes.
    for (const CPreview::CEvent& event : events) {
        EXPECT_LE(event.info2 - previous, 24);
        previous = event.info2;
        if (event.type == CPreview::kPadNote)
            notes.push_back(event.info2);
    }
    EXPECT_EQ(notes, (std::vector<std::int32_t>{100, 400, 868, 1168, 1636}));
    EXPECT_EQ(events.back().info2, 5 * 384);
    // 5 measures at 100.0: 1,920 ticks x 275.625 samples.
    EXPECT_EQ(events.back().sampleTime, static_cast<std::int32_t>(1920 * 275.625));
}

// The second step reads from the song collection (source 1) at tempo 600. After four cycles the
// previewer stays on step 1, the last one, and the cycle start carries that step index as info 1.
TEST_F(PreviewerTest, LastArrangementStepRepeatsAndMissingDataLeavesAnEmptyCycle) {
    Harness h;
    CArrangePreviewer previewer(h.preview);
    auto presets = std::make_shared<CPatterns>();
    presets->push_back(*MakePattern({0}));
    auto songs = std::make_shared<CPatterns>();
    songs->push_back(*MakePattern({0, 96}));
    auto arrange = std::make_shared<CArrange>();
    CArrange::CStep first, second;
    second.source = 1;
    second.tempo = 600;
    arrange->Steps() = {first, second};
    previewer.SetArrangement(arrange);
    previewer.SetPatternCollections(presets, songs);
    previewer.SetStartStep(0);
    for (int cycle = 0; cycle < 4; ++cycle)
        previewer.ScheduleCycle(cycle, 1200);
    EXPECT_EQ(previewer.CurrentStep(), 1);
    const std::vector<CPreview::CEvent> last = h.preview.FillListCopy();
    EXPECT_EQ(last.front().type, CPreview::kCycleStart);
    EXPECT_EQ(last.front().info1, 1);

    // Without an arrangement a cycle schedules nothing, not the list played before.
    previewer.SetArrangement(nullptr);
    previewer.ScheduleCycle(4, 1200);
    EXPECT_TRUE(h.preview.FillListCopy().empty());
    CPatternPreviewer patterns(h.preview);
    // An event is scheduled by hand first, so an empty list afterwards shows the cycle cleared it
    // rather than having nothing to clear.
    h.preview.ScheduleEvent(3, 24, 0, 0, 0);
    patterns.ScheduleCycle(0, 1200); // no pattern
    EXPECT_TRUE(h.preview.FillListCopy().empty());
}

// At 120.0 the first 24-tick chunk lasts about 5,512 samples, so 6,000 frames reach into the next
// chunk. The pattern swapped in there has a note at tick 48, and it must sound within three more
// chunks' worth of frames.
TEST_F(PreviewerTest, PlayingPreviewFollowsAReplacedPatternWithinAChunk) {
    Harness h;
    CPatternPreviewer previewer(h.preview);
    previewer.SetPattern(MakePattern({}));
    ASSERT_TRUE(previewer.Start(1200));
    EXPECT_TRUE(previewer.IsPlaying());
    EXPECT_EQ(h.preview.CurrentPreviewer(), &previewer);
    h.synth.Render(6000); // past the first chunk
    previewer.SetPattern(MakePattern({48}));
    std::vector<double> out = h.synth.Render(3 * 5513);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](double v) { return v != 0.0; }));
    EXPECT_GE(previewer.PlayPosition(), 0);

    // Only one previewer plays at a time: starting another stops the first, whose position then
    // reads −1. Stopping the second leaves the preview with no current previewer.
    CArrangePreviewer other(h.preview);
    other.Start(1200); // stops the pattern preview
    EXPECT_FALSE(previewer.IsPlaying());
    EXPECT_EQ(previewer.PlayPosition(), -1);
    other.Stop();
    EXPECT_EQ(h.preview.CurrentPreviewer(), nullptr);
}

// Patterns and kits replaced with no voice holding them are freed by later writers, also those a
// scheduled cycle held until the next one took the new ones.
TEST_F(PreviewerTest, ReplacedPatternsAndKitsAreFreed) {
    // Each round replaces both the pattern and the kit, then schedules a cycle whose list holds a
    // pad of the new kit. Only the first two of each are checked, since the newest ones may still
    // be held by the previewer, the preview or the last list.
    Harness h;
    CPatternPreviewer previewer(h.preview);
    std::vector<std::weak_ptr<const CPattern>> patterns;
    std::vector<std::weak_ptr<const CDrumKit>> kits;
    for (int i = 0; i < 4; ++i) {
        std::shared_ptr<const CPattern> pattern = MakePattern({0});
        patterns.push_back(pattern);
        previewer.SetPattern(std::move(pattern));
        std::shared_ptr<const CDrumKit> kit = MakeKit(h.tones, {36}, 8);
        kits.push_back(kit);
        h.preview.SetDrumKit(std::move(kit));
        previewer.ScheduleCycle(0, 1200); // a pad note: the list holds the kit
        ASSERT_EQ(Cycle(h.preview), (Events{{2, 0}, {3, 24}}));
    }
    EXPECT_TRUE(patterns[0].expired());
    EXPECT_TRUE(patterns[1].expired());
    EXPECT_TRUE(kits[0].expired());
    EXPECT_TRUE(kits[1].expired());
}

// The stopper is installed for the free function StopPreviews and removed before the checks. The
// kit for note 40 is built with 4000 where the other tests use 8, and its voice is still listed
// after 64 frames. An empty voice list afterwards therefore shows that StopPreviews removed it.
TEST_F(PreviewerTest, StopperStopsBothPreviewsAndEveryVoice) {
    Harness h;
    CPatternPreviewer patterns(h.preview);
    CArrangePreviewer arrangements(h.preview);
    CPreviewStopper stopper(patterns, arrangements, h.synth);
    IPreviewStopper::Install(&stopper);
    CTones longTones;
    h.preview.SetDrumKit(MakeKit(longTones, {40}, 4000));
    auto pattern = std::make_shared<CPattern>();
    pattern->Events().push_back({0, 10, 40, 127});
    patterns.SetPattern(pattern);
    patterns.Start(1200);
    h.synth.Render(64); // the note at tick 0 sounds
    std::vector<CSynthesizeGenerator::CVoiceInfo> voices;
    CSynthesizeGenerator::CModifier(h.synth).ListVoices(voices);
    EXPECT_EQ(voices.size(), 1u);
    StopPreviews();
    IPreviewStopper::Install(nullptr);
    EXPECT_FALSE(patterns.IsPlaying());
    EXPECT_FALSE(h.preview.IsActive());
    CSynthesizeGenerator::CModifier(h.synth).ListVoices(voices);
    EXPECT_TRUE(voices.empty());
}
