// The synthesizer rendered block by block: single hits, pans, levels, the master-gain ramp, fades,
// restarts, choke groups, the voice limit, envelopes and tone records whose positions do not fit
// their samples.
#include "AudioFixture.h"

#include "model/DrumKit.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace audiotest;

namespace {

// Full scale of the output: a tone value of 1.0 at gain 1.0 renders as 32767.
constexpr double kFull = 32767.0;
// The gain each side gets at centre pan, 64.
constexpr double kCentre = 178.0 / 255.0;

using Synth = CSynthesizeGenerator;

// Names come back in the order the generator lists its voices, oldest first, which the hand-over,
// limit and choke checks below rely on.
std::vector<std::string> VoiceNames(Synth& synth) {
    std::vector<Synth::CVoiceInfo> voices;
    Synth::CModifier(synth).ListVoices(voices);
    std::vector<std::string> names;
    for (const auto& voice : voices)
        names.push_back(voice.name);
    return names;
}

Synth::CVoiceRequest Looped(std::string_view name, std::string_view tone) {
    Synth::CVoiceRequest request = Request(name, tone);
    request.loopMode = 1; // "FWD" over the whole tone
    return request;
}

class SynthesizerTest : public ToneStoreTest {};

} // namespace

// With no voice to ramp through, a new master gain takes effect at once, and the blocks stay
// silent.
TEST_F(SynthesizerTest, WithoutVoicesBlocksAreSilentAndTheMasterGainJumps) {
    CTestGenerator synth;
    Synth::CModifier(synth).SetMasterGain(0.25);
    for (double v : synth.Render(32))
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(Synth::CModifier(synth).MasterGain(), 0.25);
}

// Each frame of the 100-frame tone renders on each side as tone × pan gain × level × 32767. Pan 32
// gives the left 1.0 and the right 90/255, and velocity 100 gives a level of 159/256. Samples from
// index 200 on, that is frame 100 onward, are silent.
TEST_F(SynthesizerTest, MonoHitOnStereoOutputIsPannedScaledAndEndsWithItsTone) {
    AddTone("presetWave.kick", Constant(100, 0.5));
    struct Case {
        std::uint8_t pan;
        double level;
        double left, right;
    };
    const Case cases[] = {
        {64, 1.0, kCentre, kCentre},        // centre: 178/255 on both sides
        {0, 1.0, 1.0, 0.0},                 // hard left
        {127, 1.0, 0.0, 1.0},               // hard right
        {32, 0.5, 1.0, 90.0 / 255.0},       // left of centre, half level
        {64, CPreview::VelocityGain(100, false), kCentre, kCentre},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << int(c.pan) << " level " << c.level);
        CTestGenerator synth;
        Synth::CVoiceRequest request = Request("Kick", "presetWave.kick");
        request.pan = c.pan;
        request.level = c.level;
        ASSERT_EQ(Synth::CModifier(synth).StartVoice(request, 1), 1);
        const std::vector<double> out = synth.Render(128);
        for (std::size_t f = 0; f < 100; ++f) {
            EXPECT_DOUBLE_EQ(out[2 * f], 0.5 * c.left * c.level * kFull) << "frame " << f;
            EXPECT_DOUBLE_EQ(out[2 * f + 1], 0.5 * c.right * c.level * kFull) << "frame " << f;
        }
        for (std::size_t i = 200; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0.0);
        EXPECT_TRUE(VoiceNames(synth).empty()); // removed after the block its tone ran out in
    }
}

// An interleaved two-channel tone feeds its own left and right values to the two outputs, so the
// samples come out as 0.1, 0.2, 0.3 … of full scale with no centre-pan factor.
TEST_F(SynthesizerTest, StereoToneOnStereoOutputTakesOneToneSamplePerChannel) {
    AddTone("songWave.000", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}, 2);
    CTestGenerator synth;
    ASSERT_EQ(Synth::CModifier(synth).StartVoice(Request("Pad", "songWave.000"), 1), 1);
    const std::vector<double> out = synth.Render(16);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(out[i], 0.1 * (i + 1) * kFull, 1e-9);
}

// Set to 0.0 while voices play, the master gain ramps down over a span that shrinks as voices are
// added: 2,500 frames with one voice and 1,250 with two. It is still above 0 after the last whole
// block before that span ends (2,496 and 1,248 frames) and reaches 0 within the next 16 frames.
// After that the output is silent.
TEST_F(SynthesizerTest, MasterGainRampSpeedScalesWithTheVoiceCount) {
    AddTone("presetWave.loop", Constant(64, 0.5));
    for (int voices : {1, 2}) {
        SCOPED_TRACE(voices);
        CTestGenerator synth;
        {
            // The modifier is closed at the end of this block, before any rendering.
            Synth::CModifier modifier(synth);
            // std::string first: GCC 12 reports "v" + a temporary as an overlapping copy (-Wrestrict).
            for (int v = 0; v < voices; ++v)
                modifier.StartVoice(Looped(std::string("v") + std::to_string(v), "presetWave.loop"), 1);
            modifier.SetMasterGain(0.0);
        }
        const std::size_t frames = 2500 / static_cast<std::size_t>(voices); // 2,500 and 1,250 frames
        synth.Render(frames / 16 * 16);
        EXPECT_GT(Synth::CModifier(synth).MasterGain(), 0.0);
        synth.Render(16);
        EXPECT_EQ(Synth::CModifier(synth).MasterGain(), 0.0);
        for (double v : synth.Render(16))
            EXPECT_EQ(v, 0.0);
    }
}

// Play mode 1 on a name already playing renames the old voice with the lowest free three-digit
// suffix and starts fading it from 0.99; the new voice takes the name at full fade. 4,944 frames
// after the first block make 9,888 stereo samples, still short of 9,900. The next block passes
// that mark, and the old voice is removed.
TEST_F(SynthesizerTest, HandOverRenamesTheOldVoiceAndFadesItOutOver9900Samples) {
    AddTone("presetWave.loop", Constant(64, 0.5));
    CTestGenerator synth;
    ASSERT_EQ(Synth::CModifier(synth).StartVoice(Looped("Kick", "presetWave.loop"), 1), 1);
    synth.Render(16);
    ASSERT_EQ(Synth::CModifier(synth).StartVoice(Looped("Kick", "presetWave.loop"), 1), 1);
    EXPECT_EQ(VoiceNames(synth), (std::vector<std::string>{"Kick.000", "Kick"}));
    std::vector<Synth::CVoiceInfo> voices;
    Synth::CModifier(synth).ListVoices(voices);
    EXPECT_EQ(voices[0].state.fade, 0.99);
    EXPECT_EQ(voices[1].state.fade, 1.0);

    synth.Render(4944); // 9,888 samples: still fading
    EXPECT_EQ(VoiceNames(synth).size(), 2u);
    synth.Render(16);
    EXPECT_EQ(VoiceNames(synth), (std::vector<std::string>{"Kick"}));

    // A third hit: the next free number is 000 again, then 001 beside it.
    Synth::CModifier(synth).StartVoice(Looped("Kick", "presetWave.loop"), 1);
    Synth::CModifier(synth).StartVoice(Looped("Kick", "presetWave.loop"), 1);
    EXPECT_EQ(VoiceNames(synth), (std::vector<std::string>{"Kick.000", "Kick.001", "Kick"}));
}

// In mode 2 the second start gets a suffixed name, while the first voice keeps its name with no
// fade, so both play together.
TEST_F(SynthesizerTest, BothPlayModeStartsASecondVoiceUnderAUniqueName) {
    AddTone("presetWave.loop", Constant(64, 0.5));
    CTestGenerator synth;
    Synth::CModifier modifier(synth);
    modifier.StartVoice(Looped("Kick", "presetWave.loop"), 2);
    EXPECT_EQ(modifier.StartVoice(Looped("Kick", "presetWave.loop"), 2), 1);
    std::vector<Synth::CVoiceInfo> voices;
    modifier.ListVoices(voices);
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].name, "Kick");
    EXPECT_EQ(voices[0].state.fade, 1.0);
    EXPECT_EQ(voices[1].name, "Kick.000");
}

// Mode 0 on a playing name returns 2 and reuses the voice instead of adding one. With a 100-frame
// attack, frame 50 sits at envelope 0.5, which gives 0.5 × 0.5 × kCentre of full scale. After the
// restart the envelope rises from 0 again, and the new level of 0.5 halves frame 50.
TEST_F(SynthesizerTest, RestartModeRewindsThePlayingVoiceAndItsEnvelope) {
    AddTone("presetWave.tone", Constant(1000, 0.5));
    CTestGenerator synth;
    Synth::CVoiceRequest request = Request("Tom", "presetWave.tone");
    request.attackTime = 100; // a linear rise from 0.0 at frame 0 to 1.0 at frame 100
    ASSERT_EQ(Synth::CModifier(synth).StartVoice(request, 0), 1);
    std::vector<double> out = synth.Render(64);
    EXPECT_DOUBLE_EQ(out[0], 0.0);
    EXPECT_DOUBLE_EQ(out[2 * 50], 0.5 * 0.5 * kCentre * kFull);
    EXPECT_DOUBLE_EQ(out[2 * 50 + 1], out[2 * 50]);

    request.level = 0.5;
    EXPECT_EQ(Synth::CModifier(synth).StartVoice(request, 0), 2);
    EXPECT_EQ(VoiceNames(synth).size(), 1u);
    out = synth.Render(64);
    EXPECT_DOUBLE_EQ(out[0], 0.0);
    EXPECT_DOUBLE_EQ(out[2 * 50], 0.5 * 0.5 * 0.5 * kCentre * kFull);
}

// A refused start returns 0 and adds no voice. Loop mode 2 and an output scale of 0.0 are refused,
// and so is a tone name that does not exactly match a stored tone, here one with a trailing space.
TEST_F(SynthesizerTest, RefusedRequestsLeaveNoVoice) {
    AddTone("presetWave.tone", Constant(100, 0.5));
    struct Case {
        const char* what;
        Synth::CVoiceRequest request;
    };
    Synth::CVoiceRequest badMode = Request("a", "presetWave.tone");
    badMode.loopMode = 2;
    Synth::CVoiceRequest noScale = Request("b", "presetWave.tone");
    noScale.outputScale = 0.0;
    const Case cases[] = {
        {"loop mode 2", badMode},
        {"output scale 0.0", noScale},
        {"tone not in the store", Request("c", "presetWave.none")},
        {"tone name differing in a leading zero", Request("d", "presetWave.tone ")},
    };
    for (const Case& c : cases) {
        CTestGenerator synth;
        EXPECT_EQ(Synth::CModifier(synth).StartVoice(c.request, 1), 0) << c.what;
        EXPECT_TRUE(VoiceNames(synth).empty()) << c.what;
    }
}

// The file-reader hook records any call to it. A path-like tone name must fail without reaching
// the hook and without adding an entry to the tone store. The hook is reset to nullptr before the
// checks so that it does not outlive the local flag it captures.
TEST_F(SynthesizerTest, AToneNameIsNeverOpenedAsAFile) {
    bool asked = false;
    CBufferedWaveSamples::SetWaveFileReader(
        [&](const std::string&, SL::CSampleAttribute&, std::vector<std::int16_t>&) { return asked = true; });
    CTestGenerator synth;
    EXPECT_EQ(Synth::CModifier(synth).StartVoice(Request("Kick", "../../etc/passwd"), 1), 0);
    CBufferedWaveSamples::SetWaveFileReader(nullptr);
    EXPECT_FALSE(asked);
    EXPECT_EQ(CBufferedWaveSamples::Instance().Size(), 0u);
}

// With the limit at 8, v8 silences v0 at once by setting its fade to 0, so the audible count stays
// 8. After one block both silenced voices are gone, leaving v2 to v9 in start order.
TEST_F(SynthesizerTest, VoiceLimitSilencesTheOldestAudibleVoice) {
    AddTone("presetWave.loop", Constant(64, 0.5));
    CTestGenerator synth;
    {
        Synth::CModifier modifier(synth);
        modifier.SetVoiceLimit(8);
        // std::string first, as above.
        for (int v = 0; v < 8; ++v)
            modifier.StartVoice(Looped(std::string("v") + std::to_string(v), "presetWave.loop"), 1);
        EXPECT_EQ(modifier.AudibleVoiceCount(), 8);
        modifier.StartVoice(Looped("v8", "presetWave.loop"), 1);
        EXPECT_EQ(modifier.AudibleVoiceCount(), 8);
        // The silenced voice waits for the next block and does not count: v1 is not silenced.
        modifier.StartVoice(Looped("v9", "presetWave.loop"), 1);
        std::vector<Synth::CVoiceInfo> voices;
        modifier.ListVoices(voices);
        ASSERT_EQ(voices.size(), 10u);
        EXPECT_EQ(voices[0].state.fade, 0.0);
        EXPECT_EQ(voices[1].state.fade, 0.0);
        EXPECT_EQ(voices[2].state.fade, 1.0);
    }
    synth.Render(16);
    const std::vector<std::string> names = VoiceNames(synth);
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names.front(), "v2");
    EXPECT_EQ(names.back(), "v9");
}

// A chord of 72 hits at one tick, far more than the limit lets sound, sounds exactly as its last
// eight hits alone, started after one silent voice for each hit the limit silenced: a silenced
// voice renders one block of silence, which moves a ramping master gain as every voice does.
TEST_F(SynthesizerTest, DenseChordSoundsAsItsLastHitsAfterASilentBlockPerSilencedHit) {
    // The first three tones serve the chord, the third of them played looped. The 16-frame block
    // feeds the reference's zero-level placeholders.
    AddTone("presetWave.ramp", Ramp(3000));
    AddTone("presetWave.low", Constant(5000, -0.3));
    AddTone("presetWave.loop", Ramp(100));
    AddTone("presetWave.block", Constant(16, 0.5)); // ends with the block it starts in
    constexpr std::size_t kLimit = 8;
    const char* const tones[] = {"presetWave.ramp", "presetWave.low", "presetWave.loop"};
    std::vector<std::string> names;
    for (int pad = 0; pad < 18; ++pad)
        names.push_back("pad" + std::to_string(pad));
    std::vector<Synth::CVoiceRequest> hits;
    // Hit i plays pad i/4 with tone (pad mod 3), looping only the third tone. Its pan is 7 × pad
    // (0 to 119), its level steps down by 0.03 per step of i mod 5, and its attack is 20 × (pad
    // mod 4). Hits 64 to 71 belong to pads 16 and 17.
    for (int i = 0; i < 72; ++i) {
        const int pad = i / 4; // each pad four times in a row: the last hits hand over to each other
        Synth::CVoiceRequest hit = Request(names[static_cast<std::size_t>(pad)], tones[pad % 3]);
        hit.loopMode = pad % 3 == 2 ? 1 : 0;
        hit.pan = static_cast<std::uint8_t>(7 * pad);
        hit.level = 1.0 - 0.03 * (i % 5);
        hit.attackTime = 20 * (pad % 4);
        hits.push_back(hit);
    }
    // One placeholder for each hit beyond the limit: 72 − 8 = 64.
    std::vector<std::string> silentNames;
    for (std::size_t i = 0; i + kLimit < hits.size(); ++i)
        silentNames.push_back("silent" + std::to_string(i));

    // The dense generator takes all 72 hits; the reference takes 64 zero-level block voices and
    // then only the last 8 hits. Both must render the same 6,000 frames bit for bit, once at a
    // steady gain of 1.0 and once with the gain ramping down to 0.25.
    for (const double gain : {1.0, 0.25}) { // steady, and ramping down through the chord
        SCOPED_TRACE(gain);
        CTestGenerator dense;
        CTestGenerator reference;
        {
            Synth::CModifier modifier(dense);
            modifier.SetVoiceLimit(static_cast<int>(kLimit));
            modifier.SetMasterGain(gain);
            for (const Synth::CVoiceRequest& hit : hits)
                ASSERT_EQ(modifier.StartVoice(hit, 1), 1);
        }
        {
            Synth::CModifier modifier(reference);
            modifier.SetVoiceLimit(static_cast<int>(kLimit));
            modifier.SetMasterGain(gain);
            for (const std::string& name : silentNames) {
                Synth::CVoiceRequest silent = Request(name, "presetWave.block");
                silent.level = 0.0;
                ASSERT_EQ(modifier.StartVoice(silent, 1), 1);
            }
            for (std::size_t i = hits.size() - kLimit; i < hits.size(); ++i)
                ASSERT_EQ(modifier.StartVoice(hits[i], 1), 1);
        }
        const std::vector<double> got = dense.Render(6000);
        const std::vector<double> want = reference.Render(6000);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && differing++ == 0)
                ADD_FAILURE() << "first difference at sample " << i << ": " << got[i] << " for " << want[i];
        EXPECT_EQ(differing, 0u);
        // A positive peak in the reference shows the two outputs compared are not both silent.
        EXPECT_GT(*std::max_element(want.begin(), want.end()), 0.0);
    }
}

// The right channel holds the flat voice at centre, 0.5 × kCentre of full scale, plus the shaped
// voice panned hard right, so subtracting the flat part leaves the envelope. That gives 1.0 at
// frame 10, 0.75 halfway down the decay at frame 15, and 0.25 halfway through the fall to the
// sustain level at frame 25.
TEST_F(SynthesizerTest, LoopedVoiceEndsOnlyAfterItsEnvelope) {
    AddTone("presetWave.loop", Constant(16, 0.5));
    CTestGenerator synth;
    // Flat envelope: plays on.
    Synth::CModifier(synth).StartVoice(Looped("flat", "presetWave.loop"), 1);
    // Sustain and hold 0: points (0,0) (10,1) (20,0.5) (30,0) (31,0) (41,0), done past frame 41.
    Synth::CVoiceRequest shaped = Looped("shaped", "presetWave.loop");
    shaped.attackTime = 10;
    shaped.decayTime = 10;
    shaped.decayLevel = 0.5;
    shaped.sustainTime = 10;
    shaped.sustainLevel = 0.0;
    shaped.releaseTime = 10;
    shaped.holdLevel = 0.0;
    shaped.pan = 127;
    Synth::CModifier(synth).StartVoice(shaped, 1);

    std::vector<double> out = synth.Render(32);
    const double flatRight = 0.5 * kCentre * kFull;
    EXPECT_DOUBLE_EQ(out[2 * 10 + 1] - flatRight, 0.5 * 1.0 * kFull);
    EXPECT_DOUBLE_EQ(out[2 * 15 + 1] - flatRight, 0.5 * 0.75 * kFull);
    EXPECT_DOUBLE_EQ(out[2 * 25 + 1] - flatRight, 0.5 * 0.25 * kFull);
    EXPECT_EQ(VoiceNames(synth).size(), 2u);
    synth.Render(16); // position 48 passes the last point
    EXPECT_EQ(VoiceNames(synth), (std::vector<std::string>{"flat"}));
    // The looped voice with a flat envelope is still there after 4,096 more frames.
    synth.Render(4096);
    EXPECT_EQ(VoiceNames(synth), (std::vector<std::string>{"flat"}));
}

// Loop modes and positions can lie outside the 100-frame tone, run backwards or sit at the int32
// limits. Each case must still start a voice and render 512 frames of finite values no louder than
// full scale.
TEST_F(SynthesizerTest, PositionsOutsideTheToneArePlayedSafely) {
    AddTone("songWave.001", Ramp(100));
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::uint32_t mode;
        std::int32_t loopStart, playStart, loopEnd;
    };
    const Case cases[] = {
        {1, -50, 1000000, 5000000}, {3, 2000000000, -7, -2}, {1, 90, 95, 99999},
        {7, kMin, kMax, kMax},      {9, 10, 20, 30},        {0, kMax, kMax, kMax},
        {3, 99, 99, 99},            {8, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.loopStart << " " << c.playStart << " " << c.loopEnd);
        CTestGenerator synth;
        Synth::CVoiceRequest request = Request("x", "songWave.001");
        request.loopMode = c.mode;
        request.loopStart = c.loopStart;
        request.playStart = c.playStart;
        request.loopEnd = c.loopEnd;
        ASSERT_EQ(Synth::CModifier(synth).StartVoice(request, 1), 1);
        for (double v : synth.Render(512)) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::abs(v), kFull);
        }
    }
}

// CHH and OHH share choke group 1, and the snare has none. Starting CHH removes the open hat
// outright, leaving no renamed fading voice, while the snare plays on.
TEST_F(SynthesizerTest, ChokePadSilencesTheKitsOtherChokePads) {
    AddTone("presetWave.hat", Constant(4000, 0.5));
    AddTone("presetWave.snare", Constant(4000, 0.5));
    CTones tones(2);
    tones[0].waveName = "presetWave.hat";
    tones[1].waveName = "presetWave.snare";
    CDrumKit kit(&tones, nullptr);
    std::vector<CDrumPad> pads(CDrumKit::kPadCount);
    // Every pad gets its note, counting up from kLowestNote, before the three pads used here are
    // named and given tones.
    for (int i = 0; i < CDrumKit::kPadCount; ++i)
        pads[static_cast<std::size_t>(i)].note = CDrumKit::kLowestNote + i;
    auto setPad = [&](int note, const char* name, std::uint8_t tone, std::uint8_t choke) {
        CDrumPad& pad = pads[static_cast<std::size_t>(note - CDrumKit::kLowestNote)];
        pad.name = name;
        pad.toneSource = CDrumPad::kPresetSource;
        pad.toneNumber = tone;
        pad.choke = choke;
    };
    setPad(42, "CHH", 0, 1);
    setPad(46, "OHH", 0, 1);
    setPad(38, "Snare", 1, 0);
    kit.SetPads(pads);

    CTestGenerator synth;
    EXPECT_TRUE(TriggerDrumPad(synth, *kit.Pad(46), 1));
    EXPECT_TRUE(TriggerDrumPad(synth, *kit.Pad(38), 1));
    synth.Render(16);
    EXPECT_TRUE(TriggerDrumPad(synth, *kit.Pad(42), 1));
    EXPECT_EQ(VoiceNames(synth), (std::vector<std::string>{"Snare", "CHH"}));
    // A choke pad that plays again is cut too: no fading second voice.
    EXPECT_TRUE(TriggerDrumPad(synth, *kit.Pad(42), 1));
    EXPECT_EQ(VoiceNames(synth), (std::vector<std::string>{"Snare", "CHH"}));
}

// A three-frame mono record read without a loop: Next stops at position 3, where Value reads 0.0.
TEST_F(SynthesizerTest, ToneIteratorStaysInsideItsSamples) {
    auto record = std::make_shared<CBufferedWaveSample<double>>();
    record->Assign(std::make_shared<const std::vector<double>>(std::vector<double>{1.0, 2.0, 3.0}),
                   SL::CSampleAttribute(SL::EBitDepth::FLOAT64, 44100.0, 1, 3), "t");
    CWaveInputSampleIterator it(record, nullptr);
    EXPECT_TRUE(it.IsValid());
    it.Next();
    it.Next();
    EXPECT_FALSE(it.IsValid()); // the last element is never valid
    EXPECT_EQ(it.Value(), 3.0);
    it.Next();
    it.Next();
    EXPECT_EQ(it.Value(), 0.0);
    EXPECT_EQ(it.Position(), 3); // Next stops at the sample count
    it.Seek(-4);
    EXPECT_EQ(it.Value(), 0.0); // never before the samples

    SL::CLoop oneShot;
    oneShot.SetPlayStart(2);
    CWaveInputSampleIterator plain(record, &oneShot); // "1SHOT": no stepper, starts at element 0
    EXPECT_EQ(plain.Value(), 1.0);

    // With zero channels Next cannot advance, so the position stays at 0.
    auto noChannels = std::make_shared<CBufferedWaveSample<double>>();
    noChannels->Assign(record->Samples(), SL::CSampleAttribute(SL::EBitDepth::FLOAT64, 44100.0, 0, 3), "z");
    CWaveInputSampleIterator empty(noChannels, nullptr);
    empty.Next();
    EXPECT_EQ(empty.Position(), 0);
}

// Rendering reads runs of frames in one go; a run must give exactly the values, positions and
// gains that frame-by-frame reading gives, across loop modes, envelopes and loops past the tone.
TEST_F(SynthesizerTest, RunsReadTheSameValuesAsSingleFrames) {
    // Each case starts two voices from the same request. One is read with Value and Next frame by
    // frame. The other is read with ReadRun, in runs capped in turn at 1, 7, 16, 64 and 3 frames
    // and by what is left of the 3,000.
    AddTone("presetWave.run", Ramp(500));
    struct Case {
        const char* what;
        std::uint32_t loopMode;
        std::int32_t loopStart, playStart, loopEnd, attackTime, decayTime;
        double sustainLevel;
    };
    const Case cases[] = {
        {"one shot, flat", 0, 0, 0, -1, 0, 0, 1.0},
        {"one shot, shaped", 0, 0, 0, -1, 37, 100, 0.5},
        {"mode 1, flat", 1, 100, 0, 300, 0, 0, 1.0},
        {"mode 1, shaped", 1, 100, 20, 300, 37, 210, 0.25},
        {"mode 3, shaped", 3, 120, 0, 260, 13, 400, 0.6},
        {"mode 7", 7, 50, 10, 200, 0, 90, 0.3},
        {"mode 9", 9, 50, 10, 200, 3, 0, 1.0},
        {"mode 11", 11, 60, 0, 61, 0, 0, 1.0},
        {"mode 15", 15, 50, 10, 200, 20, 20, 0.8},
        {"loop past the tone", 1, 450, 0, 900, 5, 50, 0.5},
    };
    const int limits[] = {1, 7, 16, 64, 3};
    constexpr std::size_t kFrames = 3000;
    for (const Case& c : cases) {
        Synth::CVoiceRequest request = Request("v", "presetWave.run");
        request.loopMode = c.loopMode;
        request.loopStart = c.loopStart;
        request.playStart = c.playStart;
        request.loopEnd = c.loopEnd;
        request.attackTime = c.attackTime;
        request.decayTime = c.decayTime;
        request.sustainLevel = c.sustainLevel;
        // Both voices share this stored tone.
        const auto tone = CBufferedWaveSamples::Instance().Find("presetWave.run");
        Synth::CVoice single, runs;
        ASSERT_TRUE(single.Start(tone, request, 2)) << c.what;
        ASSERT_TRUE(runs.Start(tone, request, 2)) << c.what;
        std::vector<double> expected, got;
        for (std::size_t i = 0; i < kFrames; ++i) {
            expected.push_back(single.source->Value());
            single.source->Next();
        }
        // 64 matches the largest run limit.
        double buffer[64];
        std::size_t inRuns = 0;
        for (std::size_t i = 0; got.size() < kFrames; ++i) {
            // The cap by the remaining count keeps the last run from reading past 3,000 frames.
            const int limit = std::min<int>(limits[i % 5], static_cast<int>(kFrames - got.size()));
            const int count = runs.source->ReadRun(buffer, limit);
            // When ReadRun returns 0, one frame is read singly, which moves the reader past the
            // point where the run stopped.
            if (count == 0) {
                got.push_back(runs.source->Value());
                runs.source->Next();
            }
            got.insert(got.end(), buffer, buffer + count);
            inRuns += static_cast<std::size_t>(count);
        }
        // Runs must match frame-by-frame reading in every value, and both readers must end at the
        // same position and envelope gain.
        EXPECT_EQ(got, expected) << c.what;
        EXPECT_EQ(runs.source->Position(), single.source->Position()) << c.what;
        EXPECT_EQ(runs.source->Gain(), single.source->Gain()) << c.what;
        EXPECT_GT(inRuns, 400u) << c.what; // the tone's 500 frames, most of them in runs
    }
}
