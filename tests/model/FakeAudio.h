#pragma once
// Test doubles for the audio seams of the model: a tone store over a map, a synthesizer that
// records its calls, and a preview stopper that counts.
#include "model/DecodedToneStore.h"
#include "model/PadSynthesizer.h"
#include "model/PreviewStopper.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace modeltest {

class FakeToneStore : public IDecodedToneStore {
public:
    FakeToneStore() { Install(this); }
    ~FakeToneStore() override { Install(nullptr); }

    void Add(const std::string& name, std::size_t samples) {
        waves[name] = std::make_shared<const std::vector<double>>(samples, 0.5);
    }
    CSamples FindWave(const std::string& name) const override {
        const auto it = waves.find(name);
        return it == waves.end() ? nullptr : it->second;
    }
    void AddWave(const std::string& name, CSamples samples) override { waves[name] = std::move(samples); }
    bool RemoveWave(const std::string& name) override { return waves.erase(name) > 0; }

    std::map<std::string, CSamples> waves;
};

class FakeSynthesizer : public IPadSynthesizer {
public:
    void LockVoices() override { calls.push_back("lock"); ++depth; }
    void UnlockVoices() override { calls.push_back("unlock"); --depth; }
    bool RemoveVoice(const std::string& name) override {
        calls.push_back("remove " + name + (depth == 1 ? "" : " UNLOCKED"));
        return true;
    }
    int StartVoice(const CPadVoiceRequest& request, int mode) override {
        calls.push_back("start " + std::string(request.name) + " " + std::to_string(mode) + (depth == 1 ? "" : " UNLOCKED"));
        started.push_back(request);
        // The request's names live for the call only: the record views copies of its own.
        names.emplace_back(request.name);
        started.back().name = names.back();
        names.emplace_back(request.waveName);
        started.back().waveName = names.back();
        return request.gain != 0 ? 1 : 0;
    }

    int depth = 0;
    std::vector<std::string> calls;
    std::vector<CPadVoiceRequest> started;
    std::deque<std::string> names; // a deque: the views stay valid as it grows
};

class CountingStopper : public IPreviewStopper {
public:
    CountingStopper() { Install(this); }
    ~CountingStopper() override { Install(nullptr); }
    void StopPreviews() override { ++stops; }
    int stops = 0;
};

} // namespace modeltest
