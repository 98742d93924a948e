#pragma once
// A tone slot: which decoded wave a pad plays and how (loop, start, end, envelope). The tone
// holds no samples; it names them in the decoded-tone store. A song has 200 tone slots, the
// presets 83; a slot with an empty id is free.
#include "model/DecodedToneStore.h"
#include "model/PadSynthesizer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CTone {
    CTone();

    const std::string& FileName() const { return fileName; }
    const std::string& Id() const { return id; }
    // The samples of the wave the tone names, from the installed store; null when absent.
    IDecodedToneStore::CSamples Wave() const;

    std::string fileName;      // never filled by this system
    std::string id;            // "songTone.nnn" or "presetTone.n"; empty for a free slot
    std::string waveName;      // the decoded wave's name in the store
    std::int32_t loopMode = 0; // 0, 1, 3 or 7
    std::int32_t loopStart = 0;
    std::int32_t start = 0;
    std::int32_t end = -1;     // -1: up to the last sample
    CToneEnvelope envelope;

    bool operator==(const CTone&) const = default;
};

// A collection's tone list.
class CTones : public std::vector<CTone> {
public:
    using std::vector<CTone>::vector;
    virtual ~CTones() = default;

    // Null for an index outside the list.
    CTone* At(int index);
    const CTone* At(int index) const;
};

std::string_view PresetWavePrefix();  // "presetWave."
std::string_view PresetTonePrefix();  // "presetTone."
std::string_view PresetVoicePrefix(); // "presetVoice."
std::string_view SongWavePrefix();    // "songWave."
std::string_view SongTonePrefix();    // "songTone."
std::string_view SongVoicePrefix();   // "songVoice."

std::string SongWaveName(int number);  // "songWave." + "%03d"
std::string SongToneId(int number);    // "songTone." + "%03d"
std::string SongVoiceName(int note);   // "songVoice." + "%03d"

// Bytes of a tone's card file: 84 + 2 per sample.
std::int64_t ToneFileSize(std::int64_t sampleCount);
