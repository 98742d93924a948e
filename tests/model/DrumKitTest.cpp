/*
 * Tests the drum kit model: tone defaults and tone and wave naming, pads that keep pointing at
 * their own kit, pad lookup by note, and pad pan and tone edits. It also covers resolving pad
 * tones from the preset list (source 0) or the song list (source 1), and summing wave lengths over
 * the kit. Once a FakeToneStore exists, tones find their waves in it. CountingStopper records how
 * many times voices are stopped before tones change, and FakeSynthesizer records each lock,
 * remove, start and unlock that TriggerDrumPad issues.
 */
#include "model/DrumKit.h"
#include "model/Collection.h"
#include "model/SongIdentity.h"

#include "FakeAudio.h"

#include <gtest/gtest.h>

namespace {

using modeltest::CountingStopper;
using modeltest::FakeSynthesizer;
using modeltest::FakeToneStore;

// The default id "x" keeps the tone from looking like an empty slot, except where a test passes
// its own id.
CTone ToneOf(const std::string& waveName, const std::string& id = "x") {
    CTone tone;
    tone.waveName = waveName;
    tone.id = id;
    return tone;
}

// A song kit with 65 pads for notes 24..88, bound to the given tone lists.
CDrumKit SongKit(CTones* presets, CTones* songs) {
    CDrumKit kit(presets, songs);
    kit.ResetPads();
    std::vector<CDrumPad> pads = kit.Pads();
    // Notes and names are set here for each slot, so slot i holds note 24 + i, the layout that
    // Assign's note - 24 index relies on.
    for (int i = 0; i < CDrumKit::kPadCount; ++i) {
        pads[i].note = CDrumKit::kLowestNote + i;
        pads[i].name = SongVoiceName(pads[i].note);
    }
    kit.SetPads(pads);
    return kit;
}

// Replaces every pad through SetPads with one pad's source and number changed. For example, note
// 38 edits slot 14.
void Assign(CDrumKit& kit, int note, std::uint8_t source, std::uint8_t number) {
    CDrumKit copy = kit;
    std::vector<CDrumPad> pads = copy.Pads();
    pads[note - 24].toneSource = source;
    pads[note - 24].toneNumber = number;
    kit.SetPads(pads);
}

TEST(Tone, DefaultsNamesAndLookup) {
    CTone tone;
    EXPECT_TRUE(tone.Id().empty());
    EXPECT_EQ(tone.end, -1);
    EXPECT_EQ(tone.envelope[0], (CEnvelopePoint{0, 1.0}));
    EXPECT_EQ(tone.envelope[3], (CEnvelopePoint{0, -1.0}));
    CTones tones(200);
    EXPECT_EQ(tones.At(199), &tones[199]);
    EXPECT_EQ(tones.At(200), nullptr);
    EXPECT_EQ(tones.At(-1), nullptr);
    // 8884 is 84 more than two bytes for each of 4400 samples.
    EXPECT_EQ(ToneFileSize(4400), 8884);
    EXPECT_EQ(SongToneId(7), "songTone.007");
    EXPECT_EQ(SongWaveName(123), "songWave.123");
    EXPECT_EQ(SongVoiceName(36), "songVoice.036");

    EXPECT_EQ(ToneOf("songWave.001").Wave(), nullptr); // no store installed
    FakeToneStore store;
    store.Add("songWave.001", 10);
    EXPECT_EQ(ToneOf("songWave.001").Wave()->size(), 10u);
    EXPECT_EQ(ToneOf("songWave.01").Wave(), nullptr);
}

// Twenty push_backs force the vector to reallocate. After moves, copy construction and assignment,
// each pad's owner must be the address of the kit that now holds it, and assignment also carries
// over the preset list pointer.
TEST(DrumKit, PadsFollowTheirKitThroughCopiesMovesAndGrowth) {
    CTones presets(3);
    CDrumKits kits;
    for (int i = 0; i < 20; ++i)
        kits.push_back(SongKit(&presets, nullptr)); // reallocations move the kits
    for (const CDrumKit& kit : kits)
        for (const CDrumPad& pad : kit.Pads())
            ASSERT_EQ(pad.owner, &kit);
    CDrumKit copy(kits[3]);
    CDrumKit assigned;
    assigned = kits[4];
    for (const CDrumPad& pad : copy.Pads())
        EXPECT_EQ(pad.owner, &copy);
    for (const CDrumPad& pad : assigned.Pads())
        EXPECT_EQ(pad.owner, &assigned);
    EXPECT_EQ(assigned.PresetTones(), &presets);
}

TEST(DrumKit, FindPadAndPanAndClear) {
    CDrumKit kit = SongKit(nullptr, nullptr);
    // Note 36 is looked up in slot 36 - 24 = 12 first.
    EXPECT_EQ(kit.FindPad(36), &kit.Pads()[12]);
    EXPECT_EQ(kit.FindPad(23), nullptr);

    // A kit whose slot 12 does not hold note 36 is searched as a whole.
    std::vector<CDrumPad> pads = kit.Pads();
    pads[12].note = -1;
    pads[40].note = 36;
    kit.SetPads(pads);
    EXPECT_EQ(kit.FindPad(36), &kit.Pads()[40]);
    pads[40].note = 64;
    kit.SetPads(pads);
    EXPECT_EQ(kit.FindPad(36), nullptr);

    int old = -1;
    // Pan is clamped to 0..127, and the pan it had before is returned through the pointer. False
    // comes back only when no pad has the note, and here note 36 is gone.
    EXPECT_TRUE(kit.SetPadPan(200, 40, &old));
    EXPECT_EQ(old, 64);
    EXPECT_EQ(kit.FindPad(40)->pan, 127);
    EXPECT_TRUE(kit.SetPadPan(-5, 40));
    EXPECT_EQ(kit.FindPad(40)->pan, 0);
    EXPECT_FALSE(kit.SetPadPan(10, 36));

    Assign(kit, 38, 1, 4);
    // Clearing sets both source and number to 255; a note without a pad gives false.
    EXPECT_TRUE(kit.ClearPadTone(38));
    EXPECT_EQ(kit.FindPad(38)->toneNumber, 255);
    EXPECT_EQ(kit.FindPad(38)->toneSource, 255);
    EXPECT_FALSE(kit.ClearPadTone(36));
}

TEST(DrumKit, ToneResolutionAndSharing) {
    CTones presets{ToneOf("presetWave.kick"), ToneOf("presetWave.snare")};
    CTones songs(200);
    songs[7] = ToneOf("songWave.007");
    CDrumKit kit = SongKit(&presets, &songs);
    Assign(kit, 36, 0, 1);
    Assign(kit, 38, 1, 7);
    Assign(kit, 40, 1, 7);
    Assign(kit, 41, 1, 250); // beyond the list
    Assign(kit, 42, 2, 0);   // unknown source
    // Source 0 indexes the preset list and source 1 the song list. An index past the end of the
    // list, or any other source, gives no tone, and SongTone() gives a tone only for the song
    // source.
    EXPECT_EQ(kit.FindPad(36)->Tone(), &presets[1]);
    EXPECT_EQ(kit.FindPad(36)->SongTone(), nullptr);
    EXPECT_EQ(kit.FindPad(38)->Tone(), &songs[7]);
    EXPECT_EQ(kit.FindPad(38)->SongTone(), &songs[7]);
    EXPECT_EQ(kit.FindPad(41)->Tone(), nullptr);
    EXPECT_EQ(kit.FindPad(42)->Tone(), nullptr);
    EXPECT_EQ(kit.FindPad(50)->Tone(), nullptr);

    // Song tone 7 is used by pads 38 and 40, so it counts as shared. A preset tone doesn't, while
    // a pad with no tone counts as shared.
    EXPECT_TRUE(kit.IsPadToneShared(*kit.FindPad(38)));
    EXPECT_FALSE(kit.IsPadToneShared(*kit.FindPad(36)));
    EXPECT_TRUE(kit.IsPadToneShared(*kit.FindPad(50))); // no tone
}

TEST(DrumKit, TotalToneLengthCountsDistinctStoredWaves) {
    FakeToneStore store;
    store.Add("songWave.001", 1000);
    store.Add("songWave.002", 300);
    store.Add("presetWave.metro_hi", 5000);
    store.Add("presetWave.kick", 40);
    CTones presets{ToneOf("presetWave.kick"), ToneOf("presetWave.metro_hi"), ToneOf("presetWave.missing")};
    CTones songs{ToneOf(""), ToneOf("songWave.001"), ToneOf("songWave.002"), ToneOf("short")};
    CDrumKit kit = SongKit(&presets, &songs);
    Assign(kit, 30, 1, 1);
    Assign(kit, 70, 1, 1); // same wave, far apart: counted once
    Assign(kit, 36, 1, 2);
    Assign(kit, 37, 0, 0);
    Assign(kit, 38, 0, 1); // metronome
    Assign(kit, 39, 0, 2); // not in the store
    Assign(kit, 40, 1, 0); // empty wave name (a missing tone file)
    Assign(kit, 41, 1, 3); // name shorter than the prefix
    // 1340 = 1000 for songWave.001, counted once though pads 30 and 70 both use it, plus 300 and
    // the kick's 40. The metronome's 5000 and the missing, empty and short names add nothing.
    EXPECT_EQ(kit.TotalToneLength(), 1340);
    // Passing a note leaves that pad out: 1340 - 300 = 1040. Leaving out pad 30 changes nothing,
    // because pad 70 uses the same wave.
    EXPECT_EQ(kit.TotalToneLength(36), 1040);
    EXPECT_EQ(kit.TotalToneLength(30), 1340); // pad 70 still uses the wave

    // A name counts as a metronome wave when it contains "metro_", even after other characters in
    // the name; "metro" without the underscore does not.
    EXPECT_FALSE(IsMetronomeWave(""));
    EXPECT_FALSE(IsMetronomeWave("presetWave.metro"));
    EXPECT_TRUE(IsMetronomeWave("presetWave.metro_"));
    EXPECT_TRUE(IsMetronomeWave("songWave.xxmetro_1"));
}

TEST(DrumKit, CopyPadToneGuardsTheKit) {
    FakeToneStore store;
    // The target kit already holds 0x90000 - 100 samples through pad 36. Copying the 101-sample
    // wave of note 40 goes past the limit, while the 100-sample wave of note 38 reaches it
    // exactly.
    store.Add("songWave.000", 0x90000 - 100);
    store.Add("songWave.001", 100);
    store.Add("songWave.002", 101);
    CTones presets(1);
    CTones songs{ToneOf("songWave.000"), ToneOf("songWave.001"), ToneOf("songWave.002")};
    CDrumKit target = SongKit(&presets, &songs);
    Assign(target, 36, 1, 0);
    CDrumKit source = SongKit(&presets, &songs);
    Assign(source, 38, 1, 1);
    Assign(source, 40, 1, 2);
    std::vector<CDrumPad> pads = source.Pads();
    pads[38 - 24].level = 0.25;
    pads[38 - 24].pan = 3;
    pads[38 - 24].choke = 1;
    source.SetPads(pads);

    const CSongRef other = std::make_shared<CSongIdentity>();
    const CSongRef mine = std::make_shared<CSongIdentity>();
    target.FindPad(38)->song = other; // another song's tone, until a tone is copied onto it
    pads = source.Pads();
    pads[38 - 24].song = mine;
    source.SetPads(pads);
    CountingStopper stopper;
    struct Case { const char* what; CDrumKit* kit; int note; bool ok; };
    CDrumKit presetKit = SongKit(&presets, nullptr);
    const Case kCases[] = {
        {"past the limit", &target, 40, false},
        {"preset kit", &presetKit, 38, false},
        {"note without pad", &target, 99, false},
        {"exactly the limit", &target, 38, true},
    };
    // A refused copy must leave every pad's tone and owner as they were. The copy that succeeds
    // takes level, pan, choke and song from the source pad but keeps the target's note and owner.
    for (const Case& c : kCases) {
        const CDrumKit before = *c.kit;
        EXPECT_EQ(c.kit->CopyPadTone(source, c.note), c.ok) << c.what;
        if (!c.ok) {
            for (std::size_t i = 0; i < before.Pads().size(); ++i) {
                EXPECT_EQ(c.kit->Pads()[i].toneNumber, before.Pads()[i].toneNumber) << c.what;
                EXPECT_EQ(c.kit->Pads()[i].owner, c.kit) << c.what;
            }
        }
    }
    const CDrumPad& copied = *target.FindPad(38);
    EXPECT_EQ(copied.toneNumber, 1);
    EXPECT_EQ(copied.song, mine) << "the source pad's song";
    EXPECT_EQ(copied.level, 0.25);
    EXPECT_EQ(copied.pan, 3);
    EXPECT_EQ(copied.choke, 1);
    EXPECT_EQ(copied.note, 38);
    EXPECT_EQ(copied.owner, &target);
    EXPECT_EQ(target.TotalToneLength(), 0x90000);
    // One stop for each of the four calls, the refused ones included.
    EXPECT_EQ(stopper.stops, 4);
}

TEST(DrumKits, FreeOrphanTonesResetsUnusedSongTones) {
    FakeToneStore store;
    for (int i = 0; i < 4; ++i)
        store.Add(SongWaveName(i), 10);
    CTones presets(8);
    CTones songs;
    for (int i = 0; i < 4; ++i)
        songs.push_back(ToneOf(SongWaveName(i), SongToneId(i)));
    CDrumKits kits(2);
    kits.BindTones(&songs);
    for (CDrumKit& kit : kits) {
        kit.SetPresetTones(&presets);
        kit = SongKit(&presets, &songs);
    }
    Assign(kits[0], 36, 1, 1);
    Assign(kits[1], 38, 1, 3);
    // Song tones 0 and 2 end up used by no song-source pad, so only those two should be freed.
    Assign(kits[1], 40, 0, 2); // preset source: does not keep song tone 2

    auto shared = store.FindWave(SongWaveName(2)); // a voice still playing it
    CountingStopper stopper;
    // Freed tones are reset to a default CTone and their waves leave the store, while voices are
    // stopped once. A voice that already holds a wave's samples keeps them.
    kits.FreeOrphanTones();
    EXPECT_EQ(stopper.stops, 1);
    EXPECT_EQ(songs[1].Id(), SongToneId(1));
    EXPECT_EQ(songs[3].Id(), SongToneId(3));
    for (int freed : {0, 2}) {
        EXPECT_EQ(songs[freed], CTone()) << freed;
        EXPECT_FALSE(store.FindWave(SongWaveName(freed))) << freed;
    }
    EXPECT_TRUE(store.FindWave(SongWaveName(1)));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->size(), 10u);

    // Empty kits, and kits with no song list bound, must be handled without a song list.
    CDrumKits none;
    none.FreeOrphanTones();
    CDrumKits presetOnly(1);
    presetOnly.FreeOrphanTones();
}

TEST(DrumKits, BindTones) {
    struct Presets : CQMCollection {
        std::string Name() const override { return "presets"; }
    } presets;
    presets.Tones().resize(83);
    CTones songs(200);
    CDrumKits kits(5);
    // The preset list comes from the collection's Tones(). Rebinding with null clears only the
    // song list and keeps the presets.
    kits.BindTones(&songs, &presets);
    for (const CDrumKit& kit : kits) {
        EXPECT_EQ(kit.SongTones(), &songs);
        EXPECT_EQ(kit.PresetTones(), &presets.Tones());
    }
    kits.BindTones(nullptr);
    EXPECT_EQ(kits[0].SongTones(), nullptr);
    EXPECT_EQ(kits[0].PresetTones(), &presets.Tones());
}

TEST(DrumPad, TriggerBuildsTheVoiceUnderTheLockAndChokesTheGroup) {
    CTones presets{ToneOf("presetWave.hat"), ToneOf("")};
    presets[0].loopMode = 1;
    presets[0].loopStart = 10;
    presets[0].start = 2;
    presets[0].end = 900;
    presets[0].envelope[1] = {500, 0.5};
    CDrumKit kit = SongKit(&presets, nullptr);
    Assign(kit, 42, 0, 0);
    Assign(kit, 46, 0, 0);
    Assign(kit, 36, 0, 1);
    std::vector<CDrumPad> pads = kit.Pads();
    pads[42 - 24].choke = 1;
    pads[46 - 24].choke = 1;
    pads[46 - 24].level = 0.5;
    pads[46 - 24].pan = 10;
    kit.SetPads(pads);

    FakeSynthesizer synth;
    EXPECT_TRUE(TriggerDrumPad(synth, *kit.FindPad(46), 1));
    // Under one lock, every voice in the pad's choke group (42 and 46) is removed before the new
    // voice starts. The request takes loop, start, end and envelope from the tone, level and pan
    // from the pad, and a gain of 32767.
    EXPECT_EQ(synth.calls, (std::vector<std::string>{"lock", "remove songVoice.042", "remove songVoice.046",
                                                     "start songVoice.046 1", "unlock"}));
    ASSERT_EQ(synth.started.size(), 1u);
    const CPadVoiceRequest& r = synth.started[0];
    EXPECT_EQ(r.waveName, "presetWave.hat");
    EXPECT_EQ(r.level, 0.5);
    EXPECT_EQ(r.pan, 10);
    EXPECT_EQ(r.gain, 32767.0);
    EXPECT_EQ(r.loopMode, 1);
    EXPECT_EQ(r.loopStart, 10);
    EXPECT_EQ(r.start, 2);
    EXPECT_EQ(r.end, 900);
    EXPECT_EQ(r.envelope[1], (CEnvelopePoint{500, 0.5}));

    synth.calls.clear();
    // Neither a tone without a wave name nor a missing tone makes any synthesizer call.
    EXPECT_FALSE(TriggerDrumPad(synth, *kit.FindPad(36), 1)); // tone without wave name
    EXPECT_FALSE(TriggerDrumPad(synth, *kit.FindPad(50), 1)); // no tone
    EXPECT_TRUE(synth.calls.empty());

    pads = kit.Pads();
    pads[42 - 24].gain = 0;
    kit.SetPads(pads);
    // A pad with gain 0 gives false; the lock depth back at 0 shows that any lock taken was
    // released.
    EXPECT_FALSE(TriggerDrumPad(synth, *kit.FindPad(42), 1));
    EXPECT_EQ(synth.depth, 0);
}

} // namespace
