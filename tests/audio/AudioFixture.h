#pragma once
// Shared pieces of the audio tests: tones entered into the process-wide tone store (emptied after
// each test), a synthesizer rendered block by block, and a clock over its sample counter that
// stands in for the player.
#include "audio/Preview.h"
#include "audio/SynthesizeGenerator.h"
#include "model/DecodedToneStore.h"
#include "model/DrumKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace audiotest {

inline SL::CSampleAttribute StereoOutput() {
    return SL::CSampleAttribute(SL::EBitDepth::INTEGER16, 44100.0, 2, 0);
}

// Enters samples (one channel unless told) under the name, as the model enters its waves.
inline void AddTone(const std::string& name, std::vector<double> samples, int channels = 1) {
    auto shared = std::make_shared<const std::vector<double>>(std::move(samples));
    CBufferedWaveSamples& store = CBufferedWaveSamples::Instance();
    if (channels == 1) {
        store.AddWave(name, std::move(shared));
        return;
    }
    const auto frames = static_cast<std::int32_t>(shared->size() / static_cast<std::size_t>(channels));
    store.Add(name, std::move(shared), SL::CSampleAttribute(SL::EBitDepth::FLOAT64, 44100.0, channels, frames));
}

inline std::vector<double> Constant(std::size_t count, double value) {
    return std::vector<double>(count, value);
}

inline std::vector<double> Ramp(std::size_t count) {
    std::vector<double> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<double>(i + 1) / static_cast<double>(count);
    return samples;
}

// The request views the names: pass texts that outlive it (literals).
inline CSynthesizeGenerator::CVoiceRequest Request(std::string_view name, std::string_view tone) {
    CSynthesizeGenerator::CVoiceRequest request;
    request.name = name;
    request.toneName = tone;
    return request;
}

// A synthesizer whose block hook drives a scheduler, as the player's generator does.
class CTestGenerator : public CSynthesizeGenerator {
public:
    explicit CTestGenerator(int channels = 2)
        : CSynthesizeGenerator(16, SL::CSampleAttribute(SL::EBitDepth::INTEGER16, 44100.0, channels, 0)) {}
    CPreview* preview = nullptr;

    // Renders frames x channels samples.
    std::vector<double> Render(std::size_t frames) {
        std::vector<double> out(frames * static_cast<std::size_t>(ChannelCount()));
        NextSamples(out.data(), out.size());
        return out;
    }

protected:
    void OnBlockStart(std::int64_t startFrame, int frames, int) override {
        if (preview)
            preview->OnBlock(startFrame, frames);
    }
};

// The player's clock over a generator's sample counter.
class CGeneratorClock : public IPreviewClock {
public:
    explicit CGeneratorClock(ASynthWaveGenerator& generator) : m_generator(generator) {}
    int ResetPosition() override {
        m_generator.SetSampleCounter(0);
        ++resets;
        return 0;
    }
    int Position() override { return static_cast<int>(m_generator.SampleCounter() / m_generator.ChannelCount()); }
    int resets = 0;

private:
    ASynthWaveGenerator& m_generator;
};

// A scheduler starting the pads of a synthesizer's blocks on a clock over its sample counter, as the
// player wires them, and the tones list for MakeKit. Tests take the parts by name:
// `auto& [synth, clock, preview, tones] = rig;`.
struct CPreviewRig {
    CPreviewRig() { synth.preview = &preview; }
    CPreviewRig(const CPreviewRig&) = delete;
    CPreviewRig& operator=(const CPreviewRig&) = delete;

    CTestGenerator synth;
    CGeneratorClock clock{synth};
    CPreview preview{synth, clock};
    CTones tones;
};

// A kit whose pads for the given notes play one preset tone each ("presetWave.<note>"); the
// tones list must outlive the kit.
inline std::shared_ptr<CDrumKit> MakeKit(CTones& tones, const std::vector<int>& notes, std::size_t toneLength,
                                         double value = 1.0) {
    tones.assign(notes.size(), CTone());
    auto kit = std::make_shared<CDrumKit>(&tones, nullptr);
    std::vector<CDrumPad> pads(CDrumKit::kPadCount);
    for (int i = 0; i < CDrumKit::kPadCount; ++i)
        pads[static_cast<std::size_t>(i)].note = CDrumKit::kLowestNote + i;
    for (std::size_t n = 0; n < notes.size(); ++n) {
        const std::string wave = "presetWave." + std::to_string(notes[n]);
        tones[n].waveName = wave;
        AddTone(wave, Constant(toneLength, value));
        CDrumPad& pad = pads[static_cast<std::size_t>(notes[n] - CDrumKit::kLowestNote)];
        pad.name = "pad" + std::to_string(notes[n]);
        pad.toneSource = CDrumPad::kPresetSource;
        pad.toneNumber = static_cast<std::uint8_t>(n);
    }
    kit->SetPads(std::move(pads));
    return kit;
}

class ToneStoreTest : public ::testing::Test {
protected:
    void TearDown() override { CBufferedWaveSamples::Instance().Clear(); }
};

} // namespace audiotest
