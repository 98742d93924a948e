#pragma once
// The synthesizer's voice bookkeeping: the playing state of a voice and the scans of the voice list
// (oldest first) that count, release, rewind and find voices. The list operations are templates over
// the voice class, which supplies the public members `name` (std::string), `gain` (double; 0.0 is
// silent), `channelGains` (std::vector<double>) and `source` (a pointer-like object with Seek).
// Callers hold the synthesizer's voice lock; nothing here locks or allocates.
#include "sample/base/Envelope.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SL {

struct CVoiceState {
    std::int32_t position = 0;
    std::int32_t envelopeEnd = 0;
    double lastValue = 0.0;
    bool valid = false;
    bool finished = false;
    bool looped = false;
    double envelopeLevel = -1.0;
    double gain = -1.0;
    // 1.0 at full level; below 1.0 the rendering lowers it towards 0.0, where the voice is done.
    double fade = 1.0;

    bool IsFinished() const { return finished || fade == 0.0; }
};

// Starts the fade-out of a voice at full level (fade 0.99); false, and nothing changed, when it is
// already fading or its fade is not a number.
bool BeginFadeOut(CVoiceState& state);

// The largest positive two's-complement value of n bits, for 1 <= n <= 32; 0 otherwise.
std::int32_t MaxSampleValue(std::int32_t bits);

// The frame where an envelope stage ends: the last point's x truncated toward zero (clamped to 32
// bits), or 2147483647 for a stage built over an envelope without points.
std::int32_t EnvelopeEndFrame(const CEnvelope& envelope, bool hasPoints);

template <class V> using CVoiceEntry = std::pair<V*, CVoiceState>;

template <class V> void SilenceVoice(CVoiceEntry<V>& entry) {
    entry.first->gain = 0.0;
    entry.second.fade = 0.0;
}

template <class V> void DeleteVoice(V* voice) {
    delete voice;
}

template <class V> int CountSoundingVoices(const std::vector<CVoiceEntry<V>>& voices) {
    int count = 0;
    for (const auto& entry : voices)
        if (entry.first->gain != 0.0)
            ++count;
    return count;
}

// Fades the oldest voice at full level (fade true) or silences the oldest sounding voice.
template <class V> void ReleaseOldestVoice(std::vector<CVoiceEntry<V>>& voices, bool fade) {
    for (auto& entry : voices) {
        if (fade) {
            if (BeginFadeOut(entry.second))
                return;
        } else if (entry.first->gain != 0.0) {
            SilenceVoice(entry);
            return;
        }
    }
}

template <class V> void RewindVoices(std::vector<CVoiceEntry<V>>& voices) {
    for (auto& entry : voices)
        entry.first->source->Seek(0);
}

// The first entry whose voice has exactly this name (case-sensitive); null when none has.
template <class V>
CVoiceEntry<V>* FindVoiceEntryByName(std::vector<CVoiceEntry<V>>& voices, std::string_view name) {
    for (auto& entry : voices)
        if (entry.first->name == name)
            return &entry;
    return nullptr;
}

template <class V> V* FindVoiceByName(std::vector<CVoiceEntry<V>>& voices, std::string_view name) {
    CVoiceEntry<V>* entry = FindVoiceEntryByName(voices, name);
    return entry ? entry->first : nullptr;
}

// Sets the two channel gains of a stereo voice from the pan law (pan, left out, right out);
// a voice with any other number of channel gains is left alone.
template <class V, class PanLaw> void SetVoicePan(V& voice, int pan, PanLaw&& panGains) {
    if (voice.channelGains.size() != 2)
        return;
    double left = 0.0, right = 0.0;
    panGains(pan, left, right);
    voice.channelGains[0] = left;
    voice.channelGains[1] = right;
}

} // namespace SL
