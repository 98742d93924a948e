/*
 * Builds default tones and gives index-checked access to a tone list. It finds a tone's samples in
 * the installed decoded-tone store and forms the prefixes and numbered names that tie song tones
 * to their waves in that store.
 */
#include "model/Tone.h"

#include "foundation/StringConversion.h"

CTone::CTone() : envelope{{{0, 1.0}, {1, 1.0}, {1, 1.0}, {0, -1.0}}} {}

IDecodedToneStore::CSamples CTone::Wave() const {
    IDecodedToneStore* store = IDecodedToneStore::Installed();
    return store ? store->FindWave(waveName) : nullptr;
}

CTone* CTones::At(int index) {
    // A negative index is rejected before the cast to size_t, where -1 would otherwise pass the
    // size check as a huge value.
    return index >= 0 && static_cast<std::size_t>(index) < size() ? &(*this)[static_cast<std::size_t>(index)] : nullptr;
}

const CTone* CTones::At(int index) const {
    // The const overload reuses the non-const one; At only reads the list, so casting away const
    // changes nothing.
    return const_cast<CTones*>(this)->At(index);
}

std::string_view PresetWavePrefix() { return "presetWave."; }
std::string_view PresetTonePrefix() { return "presetTone."; }
std::string_view PresetVoicePrefix() { return "presetVoice."; }
std::string_view SongWavePrefix() { return "songWave."; }
std::string_view SongTonePrefix() { return "songTone."; }
std::string_view SongVoicePrefix() { return "songVoice."; }

// For example, 7 gives "songWave.007"; numbers of 1000 and up give more than three digits.
std::string SongWaveName(int number) {
    return std::string(SongWavePrefix()) + U::FormatString("%03d", number);
}

std::string SongToneId(int number) {
    return std::string(SongTonePrefix()) + U::FormatString("%03d", number);
}

std::string SongVoiceName(int note) {
    return std::string(SongVoicePrefix()) + U::FormatString("%03d", note);
}

// For example, the minimum of 4,400 samples gives 84 + 8,800 = 8,884 bytes.
std::int64_t ToneFileSize(std::int64_t sampleCount) {
    return 84 + 2 * sampleCount;
}
