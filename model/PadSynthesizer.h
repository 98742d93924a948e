#pragma once
// What playing a drum pad needs of the drum-sample synthesizer. Every voice change happens
// between LockVoices and UnlockVoices, which hold the synthesizer's voice lock; pads are played
// from the user-interface thread and from the audio thread alike.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct CEnvelopePoint {
    std::int32_t position = 0; // in samples
    double level = 0.0;        // 0.0 to 1.0; -1.0 marks a point not in use
    bool operator==(const CEnvelopePoint&) const = default;
};
using CToneEnvelope = std::array<CEnvelopePoint, 4>;

// One voice to start: the pad's voice name, level, pan and gain, and its tone's wave and settings.
struct CPadVoiceRequest {
    std::string_view name; // the names are valid for the call only
    double level = 1.0;
    std::uint8_t pan = 64;
    double gain = 32767.0; // 0 starts nothing
    std::string_view waveName;
    std::int32_t loopMode = 0;
    std::int32_t loopStart = 0;
    std::int32_t start = 0;
    std::int32_t end = -1; // -1: to the last sample
    CToneEnvelope envelope{};
};

class IPadSynthesizer {
public:
    virtual ~IPadSynthesizer() = default;

    virtual void LockVoices() = 0;
    virtual void UnlockVoices() = 0;
    // Removes the sounding voices of that name.
    virtual bool RemoveVoice(const std::string& name) = 0;
    // Mode 0 restarts a voice sounding under the same name, 2 gives the new voice a unique name,
    // any other renames the sounding one. Nonzero when a voice started.
    virtual int StartVoice(const CPadVoiceRequest& request, int mode) = 0;
};
