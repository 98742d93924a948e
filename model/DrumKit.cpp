/*
 * Drum pads find their tone through the kit that owns them, so every copy, move or pad replacement
 * of a kit ends by pointing each pad's owner back at that kit. The kit resolves notes to pads,
 * edits pan and tone, and counts the distinct wave samples its tones need. It rolls a tone copy
 * back when that count would pass the limit. The kit list resets song tones no pad uses and binds
 * tone lists to every kit. TriggerDrumPad builds a voice request from a pad and its tone and
 * starts it while holding the synthesizer's voice lock.
 */
#include "model/DrumKit.h"

#include "model/Collection.h"
#include "model/PreviewStopper.h"

#include <algorithm>
#include <set>

namespace {

// Holds the synthesizer's voice lock for one pad trigger.
class CVoiceLock {
public:
    // Locking in the constructor and unlocking in the destructor releases the lock however the
    // enclosing scope is left.
    explicit CVoiceLock(IPadSynthesizer& synthesizer) : m_synthesizer(synthesizer) { m_synthesizer.LockVoices(); }
    ~CVoiceLock() { m_synthesizer.UnlockVoices(); }
    CVoiceLock(const CVoiceLock&) = delete;
    CVoiceLock& operator=(const CVoiceLock&) = delete;

private:
    IPadSynthesizer& m_synthesizer;
};

} // namespace

const CTone* CDrumPad::Tone() const {
    if (toneNumber == kNoTone || !owner)
        return nullptr;
    // Source 0 reads the owner's preset list and source 1 its song list; any other source, or a
    // null list, yields null.
    const CTones* tones = toneSource == kPresetSource ? owner->PresetTones()
                          : toneSource == kSongSource ? owner->SongTones()
                                                      : nullptr;
    return tones ? tones->At(toneNumber) : nullptr;
}

const CTone* CDrumPad::SongTone() const {
    // The source check keeps a preset tone from being returned; the other guards repeat those of
    // Tone.
    if (toneNumber == kNoTone || toneSource != kSongSource || !owner || !owner->SongTones())
        return nullptr;
    return Tone();
}

// The tone list pointers are shared, not duplicated, so both kits read the same preset and song
// tones.
CDrumKit::CDrumKit(const CDrumKit& other)
    : AQMEntity(other), m_presetTones(other.m_presetTones), m_songTones(other.m_songTones), m_pads(other.m_pads) {
    // The copied pads still point at the other kit until AdoptPads redirects them to this one.
    AdoptPads();
}

CDrumKit::CDrumKit(CDrumKit&& other) noexcept
    : AQMEntity(std::move(other)), m_presetTones(other.m_presetTones), m_songTones(other.m_songTones),
      m_pads(std::move(other.m_pads)) {
    // Moved pads keep pointing at the source kit until they are adopted here.
    AdoptPads();
}

CDrumKit& CDrumKit::operator=(const CDrumKit& other) {
    if (this != &other) {
        AQMEntity::operator=(other);
        m_presetTones = other.m_presetTones;
        m_songTones = other.m_songTones;
        m_pads = other.m_pads;
        AdoptPads();
    }
    return *this;
}

CDrumKit& CDrumKit::operator=(CDrumKit&& other) noexcept {
    if (this != &other) {
        AQMEntity::operator=(std::move(other));
        m_presetTones = other.m_presetTones;
        m_songTones = other.m_songTones;
        m_pads = std::move(other.m_pads);
        AdoptPads();
    }
    return *this;
}

void CDrumKit::AdoptPads() {
    for (CDrumPad& pad : m_pads)
        pad.owner = this;
}

void CDrumKit::SetPads(std::vector<CDrumPad> pads) {
    m_pads = std::move(pads);
    AdoptPads();
}

void CDrumKit::ResetPads() {
    // Each default pad is built with this kit as owner, so no AdoptPads call is needed.
    m_pads.assign(kPadCount, CDrumPad(this));
}

CDrumPad* CDrumKit::FindPad(int note) {
    // Fast path: pads read from the file sit at index note - 24, e.g. note 36 at index 12. The
    // note check catches a list laid out otherwise, which falls back to a linear scan.
    const long index = static_cast<long>(note) - kLowestNote;
    if (index >= 0 && index < static_cast<long>(m_pads.size()) && m_pads[static_cast<std::size_t>(index)].note == note)
        return &m_pads[static_cast<std::size_t>(index)];
    return FirstPadWithNote(note);
}

const CDrumPad* CDrumKit::FindPad(int note) const {
    // The const overload reuses the non-const search, which modifies nothing.
    return const_cast<CDrumKit*>(this)->FindPad(note);
}

CDrumPad* CDrumKit::FirstPadWithNote(int note) {
    const auto it = std::find_if(m_pads.begin(), m_pads.end(), [note](const CDrumPad& p) { return p.note == note; });
    return it == m_pads.end() ? nullptr : &*it;
}

bool CDrumKit::SetPadPan(int pan, int note, int* oldPan) {
    CDrumPad* pad = FirstPadWithNote(note);
    if (!pad)
        return false;
    if (oldPan)
        *oldPan = pad->pan;
    // E.g. a pan of 200 is stored as 127 and -5 as 0.
    pad->pan = static_cast<std::uint8_t>(std::clamp(pan, 0, 127));
    return true;
}

bool CDrumKit::ClearPadTone(int note) {
    CDrumPad* pad = FirstPadWithNote(note);
    if (!pad)
        return false;
    pad->toneSource = CDrumPad::kNoTone;
    pad->toneNumber = CDrumPad::kNoTone;
    // Dropping the song reference as well leaves no trace of the former song tone.
    pad->song.reset();
    return true;
}

bool CDrumKit::IsPadToneShared(const CDrumPad& pad) const {
    // A pad with no tone reports true before any comparison is made.
    if (pad.toneNumber == CDrumPad::kNoTone)
        return true;
    return std::any_of(m_pads.begin(), m_pads.end(), [&pad](const CDrumPad& other) {
        return &other != &pad && other.toneSource == pad.toneSource && other.toneNumber == pad.toneNumber;
    });
}

std::int64_t CDrumKit::TotalToneLength(int excludedNote) const {
    // Waves are counted once per name, so two pads playing the same 1,000-sample wave add 1,000
    // samples, not 2,000.
    std::set<std::string> counted;
    std::int64_t total = 0;
    for (const CDrumPad& pad : m_pads) {
        if (pad.note == excludedNote)
            continue;
        const CTone* tone = pad.Tone();
        if (!tone || IsMetronomeWave(tone->waveName) || counted.count(tone->waveName))
            continue;
        const auto samples = tone->Wave();
        if (!samples)
            continue;
        counted.insert(tone->waveName);
        total += static_cast<std::int64_t>(samples->size());
    }
    return total;
}

bool CDrumKit::CopyPadTone(const CDrumKit& source, int note) {
    StopPreviews();
    const CDrumPad* from = source.Pad(note);
    CDrumPad* to = FirstPadWithNote(note);
    // A null song tone list makes the call fail before anything is touched.
    if (!from || !to || !m_songTones)
        return false;
    // A full copy taken before any pad changes; the copy assignment below restores it, pads
    // re-adopted, when the total passes the limit.
    const CDrumKit kept(*this);
    to->choke = from->choke;
    to->toneSource = from->toneSource;
    to->toneNumber = from->toneNumber;
    to->song = from->song;
    to->name = from->name;
    to->level = from->level;
    to->pan = from->pan;
    to->gain = from->gain;
    // Passing -1 excludes no note, so the copied tone counts against 0x90000 samples together with
    // all the others.
    if (TotalToneLength(-1) <= kMaxToneSamples)
        return true;
    *this = kept;
    return false;
}

void CDrumKits::FreeOrphanTones() {
    // Only the first kit's song list is examined and reset; tone numbers from every kit index into
    // it.
    if (empty() || !front().SongTones())
        return;
    StopPreviews();
    CTones& tones = *front().SongTones();
    // Marks each tone number that a song-source pad of any kit plays; numbers past the list's end
    // are ignored.
    std::vector<bool> used(tones.size(), false);
    for (const CDrumKit& kit : *this)
        for (const CDrumPad& pad : kit.Pads())
            if (pad.SongTone() && pad.toneNumber < used.size())
                used[pad.toneNumber] = true;
    IDecodedToneStore* store = IDecodedToneStore::Installed();
    for (std::size_t i = 0; i < tones.size(); ++i) {
        if (used[i])
            continue;
        if (store)
            store->RemoveWave(tones[i].waveName);
        // Unused entries are reset to a default tone rather than erased, so the remaining tone
        // numbers keep their positions.
        tones[i] = CTone();
    }
}

void CDrumKits::BindTones(CTones* songTones, CQMCollection* presets) {
    for (CDrumKit& kit : *this) {
        kit.SetSongTones(songTones);
        if (presets)
            kit.SetPresetTones(&presets->Tones());
    }
}

bool TriggerDrumPad(IPadSynthesizer& synthesizer, const CDrumPad& pad, int startMode, double levelScale) {
    const CTone* tone = pad.Tone();
    if (!tone || tone->waveName.empty())
        return false;
    CVoiceLock lock(synthesizer);
    // Starting any choke pad silences every choke pad of the kit by voice name before the new
    // voice starts; when the pad belongs to its owner's list, that includes its own voice.
    if (pad.choke && pad.owner)
        for (const CDrumPad& other : pad.owner->Pads())
            if (other.choke)
                synthesizer.RemoveVoice(other.name);
    CPadVoiceRequest request;
    request.name = pad.name;
    // E.g. a pad level of 0.8 with levelScale 0.5 requests 0.4.
    request.level = pad.level * levelScale;
    request.pan = pad.pan;
    request.gain = pad.gain;
    request.waveName = tone->waveName;
    request.loopMode = tone->loopMode;
    request.loopStart = tone->loopStart;
    request.start = tone->start;
    request.end = tone->end;
    request.envelope = tone->envelope;
    return synthesizer.StartVoice(request, startMode) != 0;
}

bool IsMetronomeWave(const std::string& waveName) {
    static constexpr std::string_view kMetronome = "metro_";
    // The prefix is skipped by its length only; its characters are not compared.
    const std::size_t at = PresetWavePrefix().size();
    return waveName.size() >= at + kMetronome.size() && waveName.compare(at, kMetronome.size(), kMetronome) == 0;
}
