// The preview scheduler: time conversion, velocity and pan tables, list filling, dispatch at block
// starts (also at changed tempos and far into a long list), and the event at a play position.
#include "AudioFixture.h"

using namespace audiotest;

namespace {

// Members are declared in the order they depend on each other: the clock is built on the generator
// and the preview on both, so reordering them would hand a constructor an unbuilt member. The kit
// gives note 36 a pad whose tones are kept in tones.
struct Harness {
    CTestGenerator synth;
    CGeneratorClock clock{synth};
    CPreview preview{synth, clock};
    CTones tones;

    Harness() { preview.SetDrumKit(MakeKit(tones, {36}, 8)); }

    // Counts the voices the generator lists at this moment; a dispatched pad note shows up here
    // once it has started a voice.
    std::size_t VoiceCount() {
        std::vector<CSynthesizeGenerator::CVoiceInfo> voices;
        CSynthesizeGenerator::CModifier(synth).ListVoices(voices);
        return voices.size();
    }
};

// Only note and velocity are set and the other fields keep their defaults, because the scheduling
// calls below take their timing as separate arguments.
CPattern::CEvent Note(std::uint8_t note, std::uint8_t velocity = 127) {
    CPattern::CEvent event;
    event.note = note;
    event.velocity = velocity;
    return event;
}

class PreviewTest : public ToneStoreTest {};

} // namespace

// Without the flag, velocity gain follows a curve: 100 gives 159/256, 64 gives 66/256, and 0 still
// gives 1/256; with the flag the gain is velocity/127. Pan 64 gives 178/255 to both sides, and the
// top bit is masked off, so 255 pans hard right as 127 does. At 1200 (120.0), 96 ticks at a
// resolution of 96 make half a second, which is 22,050 samples at 44,100.
TEST(PreviewTables, VelocityPanAndTime) {
    EXPECT_EQ(CPreview::VelocityGain(127, false), 1.0);
    EXPECT_EQ(CPreview::VelocityGain(0, false), 1.0 / 256);
    EXPECT_EQ(CPreview::VelocityGain(100, false), 159.0 / 256);
    EXPECT_EQ(CPreview::VelocityGain(64, false), 66.0 / 256);
    EXPECT_EQ(CPreview::VelocityGain(1, false), 2.0 / 256);
    EXPECT_EQ(CPreview::VelocityGain(64, true), 64.0 / 127);
    double left = 0, right = 0;
    CPreview::PanGains(64, left, right);
    EXPECT_EQ(left, 178.0 / 255);
    EXPECT_EQ(right, 178.0 / 255);
    CPreview::PanGains(0, left, right);
    EXPECT_EQ(left, 1.0);
    EXPECT_EQ(right, 0.0);
    CPreview::PanGains(128 + 127, left, right); // pan & 127
    EXPECT_EQ(left, 0.0);
    EXPECT_EQ(right, 1.0);
    EXPECT_EQ(CPreview::TicksToSamples(96, 96, 1200, 44100), 22050.0);
    // Past 22,369,621 samples a 32-bit product would wrap.
    EXPECT_NEAR(CPreview::SamplesToTicks(30000000, 96, 1200, 44100), 30000000.0 * 96 / 22050.0, 1e-6);
}

// The second argument of each call moves the time on by that many ticks from the previous event,
// so times add up. One tick gives 229.6875 → 229, two ticks 459.375 → 459 and four ticks 918.75 →
// 918; adding the truncated steps instead would give 917.
TEST_F(PreviewTest, FillingTimesEventsFromTicksAtTheFillTempo) {
    Harness h;
    // Before ClearFillList there is no list to append to, so scheduling fails.
    EXPECT_FALSE(h.preview.ScheduleEvent(3, 24, 0, 0, 0)); // no fill list yet
    h.preview.ClearFillList();
    EXPECT_TRUE(h.preview.ScheduleCycleStart(0, 0, 0, 0, 0)); // tempo 0: fill tempo 1, nothing appended
    EXPECT_TRUE(h.preview.FillListCopy().empty());
    ASSERT_TRUE(h.preview.ScheduleCycleStart(1200, 0, 0, 0, 0));
    ASSERT_TRUE(h.preview.ScheduleNote(Note(36, 100), 1, 0, 0, -1));
    ASSERT_TRUE(h.preview.ScheduleNote(Note(20), 1, 1, 1, -1)); // no pad: nothing to play
    ASSERT_TRUE(h.preview.ScheduleEvent(3, 2, 2, 4, -1));
    const std::vector<CPreview::CEvent> events = h.preview.FillListCopy();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, CPreview::kCycleStart);
    EXPECT_EQ(events[1].type, CPreview::kPadNote);
    EXPECT_EQ(events[1].sampleTime, 229); // 229.6875 samples per tick at 120.0
    ASSERT_NE(h.preview.FillListPad(events[1]), nullptr);
    EXPECT_EQ(h.preview.FillListPad(events[1])->name, "pad36");
    // Velocity 100 takes its curve value, 159/256, as the level scale.
    EXPECT_EQ(events[1].levelScale, 159.0 / 256);
    // A note whose key has no pad is still appended, typed kNothing and with no pad, so it keeps
    // its place in the running time.
    EXPECT_EQ(h.preview.FillListPad(events[2]), nullptr);
    EXPECT_EQ(events[2].type, CPreview::kNothing);
    EXPECT_EQ(events[2].sampleTime, 459);
    EXPECT_EQ(events[3].sampleTime, 918); // the sum is kept in double precision

    // With no kit no note can be matched to a pad, so ScheduleNote fails.
    h.preview.SetDrumKit(nullptr);
    EXPECT_FALSE(h.preview.ScheduleNote(Note(36), 1, 0, 0, -1));
}

// An event starts in the block whose last frame reaches its sample time. A 16-frame block starting
// at 213 ends at 228, one short of 229, while the block starting at 214 ends on 229. Start reports
// 1 for a filled list and resets the clock once.
TEST_F(PreviewTest, EventsStartAtTheBlockWhoseLastFrameReachesThem) {
    Harness h;
    h.preview.ClearFillList();
    h.preview.ScheduleCycleStart(1200, 0, 0, 0, 0);
    h.preview.ScheduleNote(Note(36), 1, 0, 0, -1); // sample time 229
    h.preview.ScheduleEvent(3, 100, 0, 0, -1);
    ASSERT_EQ(h.preview.Start(true), 1);
    EXPECT_EQ(h.clock.resets, 1);
    h.preview.DispatchEvents(213, 16); // last frame 228
    EXPECT_EQ(h.VoiceCount(), 0u);
    h.preview.DispatchEvents(214, 16); // last frame 229
    EXPECT_EQ(h.VoiceCount(), 1u);
    // Converting back uses the playing tempo: 22,050 samples at 120.0 are 96 ticks.
    EXPECT_EQ(h.preview.SampleTimeToTick(22050), 96);
}

// At 100.0 a tick is 275.625 samples. The event comes 18,141 ticks after the first note, over
// 5,000,000 samples in, so multiplying its time by a tempo near 1000 needs more than 32 bits.
TEST_F(PreviewTest, ChangedTempoScalesTimesWithoutWrapping) {
    Harness h;
    h.preview.ClearFillList();
    h.preview.ScheduleCycleStart(1000, 0, 0, 0, 0);
    h.preview.ScheduleNote(Note(36), 40, 0, 0, -1); // 40 x 275.625 = 11,025
    // Far into a long step: 5,000,000 samples on, where t x 1000 passes 32 bits.
    h.preview.ScheduleEvent(3, 18141, 0, 0, -1);
    h.preview.ScheduleNote(Note(36), 1, 0, 0, -1);
    const std::int32_t far = h.preview.FillListCopy().back().sampleTime;
    ASSERT_GT(far, 4294967);
    h.preview.Start(true);
    // The list was filled at 1000, so changing to 1100 rescales every pending time by 1000/1100.
    h.preview.SetTempo(1000);
    h.preview.SetTempo(1100); // ratio 1100
    h.preview.DispatchEvents(10022 - 16, 16);
    EXPECT_EQ(h.VoiceCount(), 0u);
    h.preview.DispatchEvents(10022 - 15, 16); // 11,025 x 1000 / 1100 = 10,022
    EXPECT_EQ(h.VoiceCount(), 1u);

    const std::int64_t scaled = std::int64_t{far} * 1000 / 1100;
    // A block from frame 16 covering scaled − 16 frames ends at scaled − 1, one frame before the
    // rescaled time, so the second note waits until the block starting at scaled.
    h.preview.DispatchEvents(16, static_cast<int>(scaled - 16)); // up to one frame short
    EXPECT_EQ(h.VoiceCount(), 1u);
    h.preview.DispatchEvents(scaled, 16);
    EXPECT_EQ(h.VoiceCount(), 2u);
    EXPECT_FALSE(h.preview.IsActive()); // list played through
}

// Before Start, EventAt returns 0 and sets the hint, the info outputs and the time to −1.
TEST_F(PreviewTest, EventAtFindsThePlayingEventWithOrWithoutHint) {
    Harness h;
    int hint = 5, count = 9;
    std::int32_t i1 = 0, i2 = 0, i3 = 0, time = 0;
    EXPECT_EQ(h.preview.EventAt(100, &hint, &count, &i1, &i2, &i3, &time), 0u); // not playing
    EXPECT_EQ(hint, -1);
    EXPECT_EQ(i1, -1);
    EXPECT_EQ(time, -1);

    h.preview.ClearFillList();
    // At 120.0 the three events fall at 2 ticks → 459, 12 ticks → 2,756 and 22 ticks → 5,053; the
    // fourth argument of each call comes back as info 2.
    h.preview.ScheduleCycleStart(1200, 0, 7, 0, 0);
    h.preview.ScheduleNote(Note(36), 2, 0, 192, -1);    // 459
    h.preview.ScheduleEvent(3, 10, 1, 1000, -1);        // 2756
    h.preview.ScheduleEvent(3, 10, 1, 2000, -1);        // 5053
    h.preview.Start(true);
    struct Case {
        int position;
        std::uint32_t type;
        std::int32_t info2, time;
    };
    // A position returns the event that started at or before it: the cycle start (type 1) up to
    // 458, the note (type 2) from 459, and the first type-3 event at 3000. At 5,053, the last
    // event's own time, and at −1, the result is 0 with −1 outputs; the count is 4 throughout.
    const Case cases[] = {{0, 1, 0, 0}, {458, 1, 0, 0}, {459, 2, 192, 459}, {3000, 3, 1000, 2756},
                          {5053, 0, -1, -1}, {-1, 0, -1, -1}};
    int previous = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Each lookup starts from the hint the previous position left behind. It must land where a
        // search with hint −1 does, and null pointers for count and the other outputs are
        // accepted.
        int withHint = previous;
        EXPECT_EQ(h.preview.EventAt(c.position, &withHint, &count, &i1, &i2, &i3, &time), c.type);
        EXPECT_EQ(i2, c.info2);
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(count, 4);
        int fresh = -1;
        EXPECT_EQ(h.preview.EventAt(c.position, &fresh, nullptr, nullptr, &i2, nullptr, nullptr), c.type);
        EXPECT_EQ(fresh, withHint);
        previous = withHint;
    }
}

TEST_F(PreviewTest, StartAndStopTellTheListeners) {
    struct Listener : CPreview::IListener {
        std::vector<int> states;
        void OnPreviewStateChanged(int state) override { states.push_back(state); }
    } listener;
    Harness h;
    // Start returns 0 when no list was ever filled; Stop both deactivates the preview and empties
    // the fill list.
    EXPECT_EQ(h.preview.Start(true), 0); // nothing ever filled
    h.preview.ClearFillList();
    h.preview.ScheduleEvent(3, 24, 0, 0, 0);
    h.preview.Start(true);
    EXPECT_TRUE(h.preview.IsActive());
    h.preview.Stop();
    EXPECT_FALSE(h.preview.IsActive());
    EXPECT_TRUE(h.preview.FillListCopy().empty());
    EXPECT_EQ(listener.states, (std::vector<int>{0, 1}));
}
