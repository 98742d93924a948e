/*
 * Exercises the generic voice helpers against a minimal voice type that has only what the helpers
 * touch: a name, a gain, per-channel gains and an owned source that records seeks. List entries
 * pair a raw voice pointer with a CVoiceState, while the fixture owns the voices in a separate
 * vector. Tests cover the fade-out state, releasing the oldest sounding voice, exact name lookup,
 * rewinding, panning, the largest sample value per bit width and the end frame of an envelope.
 */
#include "sample/base/VoiceHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records the last frame passed to Seek; -1 means Seek was never called.
struct CSource {
    int seekedTo = -1;
    void Seek(int frame) { seekedTo = frame; }
};

struct CVoice {
    std::string name;
    double gain = 1.0;
    std::vector<double> channelGains;
    // Each voice owns its source, which makes CVoice move-only.
    std::unique_ptr<CSource> source = std::make_unique<CSource>();
};

using Entry = SL::CVoiceEntry<CVoice>;

class VoiceListTest : public ::testing::Test {
protected:
    // The fade argument lets a test build entries that are already fading; 1.0 means not fading.
    void Add(const std::string& name, double gain, double fade = 1.0) {
        voices.push_back(std::make_unique<CVoice>(CVoice{name, gain, {}}));
        // Voices are held by unique_ptr, so a CVoice keeps its address while the voices vector
        // grows, and the raw pointer stored in the entry stays valid.
        Entry entry{voices.back().get(), SL::CVoiceState{}};
        entry.second.fade = fade;
        list.push_back(entry);
    }
    std::vector<std::unique_ptr<CVoice>> voices;
    std::vector<Entry> list;
};

TEST(VoiceState, FreshFadingAndFinished) {
    SL::CVoiceState state;
    EXPECT_FALSE(state.IsFinished());
    EXPECT_EQ(state.envelopeLevel, -1.0);
    // A fade-out starts only from 1.0: it sets 0.99 and returns true. From 0.99, 0.5 or NaN it
    // returns false and leaves fade as it was. Either a fade of 0 or the finished flag counts as
    // finished.
    EXPECT_TRUE(SL::BeginFadeOut(state));
    EXPECT_EQ(state.fade, 0.99);
    EXPECT_FALSE(SL::BeginFadeOut(state));
    EXPECT_EQ(state.fade, 0.99);
    state.fade = 0.5;
    EXPECT_FALSE(SL::BeginFadeOut(state));
    state.fade = std::nan("");
    EXPECT_FALSE(SL::BeginFadeOut(state));
    state.fade = 0.0;
    EXPECT_TRUE(state.IsFinished());
    SL::CVoiceState done;
    done.finished = true;
    EXPECT_TRUE(done.IsFinished());
}

TEST_F(VoiceListTest, ReleaseOldestSilencesOrFades) {
    // The voice with gain 0 is not counted as sounding, so the count is 2. The first release then
    // hits b, zeroing its gain and fade while leaving c alone.
    Add("a", 0.0);
    Add("b", 0.7);
    Add("c", 0.3);
    EXPECT_EQ(SL::CountSoundingVoices(list), 2);
    SL::ReleaseOldestVoice(list, false);
    EXPECT_EQ(voices[1]->gain, 0.0);
    EXPECT_EQ(list[1].second.fade, 0.0);
    EXPECT_EQ(voices[2]->gain, 0.3);
    EXPECT_EQ(SL::CountSoundingVoices(list), 1);
    SL::ReleaseOldestVoice(list, false);
    // The second release silences c; the third finds no sounding voice and changes nothing.
    SL::ReleaseOldestVoice(list, false);
    EXPECT_EQ(SL::CountSoundingVoices(list), 0);

    list.clear();
    voices.clear();
    // With fading on, a voice already fading at 0.4 is left as it is; the release starts the fade
    // on b (1.0 to 0.99) and leaves c untouched.
    Add("a", 1.0, 0.4);
    Add("b", 1.0, 1.0);
    Add("c", 1.0, 1.0);
    SL::ReleaseOldestVoice(list, true);
    EXPECT_EQ(list[0].second.fade, 0.4);
    EXPECT_EQ(list[1].second.fade, 0.99);
    EXPECT_EQ(list[2].second.fade, 1.0);
}

TEST_F(VoiceListTest, FindByExactNameRewindAndPan) {
    // Lookup is exact and case-sensitive with no prefix match; of two voices named Kick, the first
    // in the list wins.
    Add("Kick", 1.0);
    Add("Kick.001", 1.0);
    Add("Kick", 0.5);
    EXPECT_EQ(SL::FindVoiceByName(list, "Kick"), voices[0].get());
    EXPECT_EQ(SL::FindVoiceEntryByName(list, "Kick.001"), &list[1]);
    EXPECT_EQ(SL::FindVoiceByName(list, "kick"), nullptr);
    EXPECT_EQ(SL::FindVoiceByName(list, "Kic"), nullptr);
    std::vector<Entry> empty;
    EXPECT_EQ(SL::FindVoiceByName(empty, "Kick"), nullptr);

    SL::RewindVoices(list);
    for (const auto& voice : voices)
        EXPECT_EQ(voice->source->seekedTo, 0);

    // The law masks pan to 0..127 and splits it linearly: 127 gives left 0.0 and right 1.0.
    auto law = [](int pan, double& left, double& right) {
        left = 1.0 - (pan & 127) / 127.0;
        right = (pan & 127) / 127.0;
    };
    // Mono and three-channel voices keep their gains unchanged; only two-channel voices are
    // panned.
    for (std::size_t channels : {1u, 3u}) {
        CVoice voice{"v", 1.0, std::vector<double>(channels, 0.25)};
        SL::SetVoicePan(voice, 127, law);
        EXPECT_EQ(voice.channelGains, std::vector<double>(channels, 0.25));
    }
    CVoice stereo{"v", 1.0, {0.5, 0.5}};
    // The law masks 255 to 127, and its two gains replace the previous 0.5 values outright.
    SL::SetVoicePan(stereo, 127 + 128, law);
    EXPECT_EQ(stereo.channelGains, (std::vector<double>{0.0, 1.0}));
    // Deleting a null voice must not crash.
    SL::DeleteVoice<CVoice>(nullptr);
}

TEST(VoiceHelpers, MaxSampleValueForEveryWidth) {
    // Widths 8 to 32 give 2^(bits-1)-1, 1 gives 0 and 2 gives 1; 0, 33 and negative widths give 0.
    const std::pair<int, std::int32_t> cases[] = {{8, 127}, {16, 32767},   {24, 8388607}, {32, 2147483647},
                                                  {1, 0},   {2, 1},        {0, 0},        {33, 0},
                                                  {-1, 0},  {INT32_MIN, 0}};
    for (const auto& [bits, value] : cases)
        EXPECT_EQ(SL::MaxSampleValue(bits), value) << bits;
}

TEST(VoiceHelpers, EnvelopeEndFrame) {
    SL::CEnvelope envelope;
    // An empty envelope has no end, so the answer is INT32_MAX with the flag on or off.
    EXPECT_EQ(SL::EnvelopeEndFrame(envelope, false), 2147483647);
    EXPECT_EQ(SL::EnvelopeEndFrame(envelope, true), 2147483647);
    envelope.insert({0.0, 1, false});
    envelope.insert({100.0, 1, false});
    envelope.insert({2047.9, 0, false});
    // With the flag on, a final point of level 0 at 2047.9 ends the envelope at frame 2047,
    // truncated; with the flag off there is no end.
    EXPECT_EQ(SL::EnvelopeEndFrame(envelope, true), 2047);
    EXPECT_EQ(SL::EnvelopeEndFrame(envelope, false), 2147483647);
    // A final point at 1e20 is beyond the int range, and it gives INT32_MAX rather than an
    // overflowed frame.
    envelope.insert({1e20, 0, false});
    EXPECT_EQ(SL::EnvelopeEndFrame(envelope, true), 2147483647);
}

} // namespace
