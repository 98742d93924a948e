#pragma once
// A drum kit: 65 pads for the MIDI notes 24 to 88, each playing a preset or song tone at its
// own level and pan. Every pad knows the kit that holds it; copying or moving a kit keeps that
// true. The tones of one song kit may not exceed 0x90000 samples in all.
#include "model/PadSynthesizer.h"
#include "model/QMEntity.h"
#include "model/SongRef.h"
#include "model/Tone.h"

#include <cstdint>
#include <string>
#include <vector>

class CDrumKit;
class CQMCollection;

struct CDrumPad {
    static constexpr std::uint8_t kNoTone = 255;
    static constexpr std::uint8_t kPresetSource = 0;
    static constexpr std::uint8_t kSongSource = 1;

    CDrumPad() = default;
    explicit CDrumPad(CDrumKit* owner) : owner(owner) {}

    // The tone the pad plays from its owner's preset (source 0) or song (source 1) list.
    const CTone* Tone() const;
    // The pad's tone when it is a song tone, else null.
    const CTone* SongTone() const;

    CDrumKit* owner = nullptr;
    std::int32_t note = -1;         // -1: slot not in use
    std::uint8_t choke = 0;         // nonzero: hi-hat group, playing one silences the others
    std::uint8_t toneSource = kNoTone;
    std::uint8_t toneNumber = kNoTone;
    CSongRef song = nullptr;        // the song of a song tone; none for a preset tone
    std::string name;               // the voice name in the synthesizer
    double level = 1.0;             // 0.0 to 1.0
    std::uint8_t pan = 64;          // 0 to 127, 64 = centre
    double gain = 32767.0;
};

class CDrumKit : public AQMEntity {
public:
    static constexpr int kLowestNote = 24;
    static constexpr int kHighestNote = 88;
    static constexpr int kPadCount = kHighestNote - kLowestNote + 1;
    static constexpr std::int64_t kMaxToneSamples = 0x90000;

    CDrumKit() = default;
    CDrumKit(CTones* presetTones, CTones* songTones) : m_presetTones(presetTones), m_songTones(songTones) {}
    CDrumKit(const CDrumKit& other);
    CDrumKit(CDrumKit&& other) noexcept;
    CDrumKit& operator=(const CDrumKit& other);
    CDrumKit& operator=(CDrumKit&& other) noexcept;

    CTones* PresetTones() const { return m_presetTones; }
    CTones* SongTones() const { return m_songTones; }
    void SetPresetTones(CTones* tones) { m_presetTones = tones; }
    void SetSongTones(CTones* tones) { m_songTones = tones; }

    const std::vector<CDrumPad>& Pads() const { return m_pads; }
    // Replaces the pads; the kit becomes their owner.
    void SetPads(std::vector<CDrumPad> pads);
    // 65 default pads owned by this kit (note -1, no tone).
    void ResetPads();

    // The pad at index note - 24 when it has that note, else the first pad with that note.
    CDrumPad* FindPad(int note);
    const CDrumPad* FindPad(int note) const;
    CDrumPad* Pad(int note) { return FindPad(note); }
    const CDrumPad* Pad(int note) const { return FindPad(note); }

    // The first pad with the note gets the pan clamped to 0..127; its old pan goes to oldPan.
    bool SetPadPan(int pan, int note, int* oldPan = nullptr);
    bool ClearPadTone(int note);
    // True when the pad has no tone or another pad of the kit plays the same tone.
    bool IsPadToneShared(const CDrumPad& pad) const;
    // Samples of the distinct waves of every pad but the excluded note's (-1: none); metronome
    // waves and waves missing from the store do not count.
    std::int64_t TotalToneLength(int excludedNote = -1) const;
    // Gives this kit's pad for the note the source kit's tone, level, pan and choke flag. False,
    // leaving the kit as it was, for a preset kit, a missing pad or a kit that would grow past
    // 0x90000 samples. Stops the previews first.
    bool CopyPadTone(const CDrumKit& source, int note);

private:
    CDrumPad* FirstPadWithNote(int note);
    void AdoptPads();

    CTones* m_presetTones = nullptr;
    CTones* m_songTones = nullptr;
    std::vector<CDrumPad> m_pads;
};

// A collection's kit list (a song holds 5, the presets 9).
class CDrumKits : public std::vector<CDrumKit> {
public:
    using std::vector<CDrumKit>::vector;
    virtual ~CDrumKits() = default;

    // Resets the song tones no pad of any kit uses and removes their waves from the store.
    // Stops the previews first.
    void FreeOrphanTones();
    // Every kit's song tones become the list; with a collection, its tones become every kit's
    // preset tones.
    void BindTones(CTones* songTones, CQMCollection* presets = nullptr);
};

// Starts a synthesizer voice for the pad's tone at the pad's level times levelScale; a choke pad
// first silences the kit's choke pads. False when the pad has no tone or its tone names no wave.
// Copies nothing: the voice request views the pad's and the tone's names.
bool TriggerDrumPad(IPadSynthesizer& synthesizer, const CDrumPad& pad, int startMode, double levelScale = 1.0);

// True for a wave name that reads "metro_" right after the length of "presetWave.".
bool IsMetronomeWave(const std::string& waveName);
