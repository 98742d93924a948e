#pragma once
// The audio output as the tests drive it: the previewers, the player and the voices record what
// they are asked, and answer what the test sets. By default one frame is one tick and the pattern
// does not loop.
#include "domain/PreviewAudio.h"

#include "model/Arrange.h"
#include "model/DrumKit.h"
#include "model/Pattern.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qmtest {

class RecordingPreviewAudio : public IPreviewAudio {
public:
    bool IsPlaying(Previewer p) const override { return playing[p]; }
    // Only one preview plays at a time.
    void Start(Previewer p, std::int32_t tempo) override {
        playing[kPattern] = playing[kArrange] = false;
        playing[p] = true;
        log.push_back(std::string(p == kPattern ? "start pattern " : "start arrange ") + std::to_string(tempo));
    }
    void Stop(Previewer p) override {
        if (playing[p])
            log.push_back(p == kPattern ? "stop pattern" : "stop arrange");
        playing[p] = false;
    }
    std::int64_t PlayPosition(Previewer p) const override { return playing[p] ? position : -1; }
    std::int64_t SampleTimeToTick(std::int64_t frames) const override { return frames / framesPerTick; }
    bool PatternLoops() const override { return loops; }
    std::int64_t PatternTickOffset() const override { return tickOffset; }
    void SetPattern(const CPattern& pattern) override { patterns.push_back(pattern); }
    void SetArrange(const CArrange& arrange, const CQMCollection*, const CQMCollection*) override {
        arrangeName = arrange.Name();
    }
    void SetDrumKit(const CDrumKit& drumKit) override {
        kitName = drumKit.Name();
        ++kitsGiven;
    }
    void SilenceVoices() override { ++silenced; }
    void RemoveVoices(const std::string& name) override { removedVoices.push_back(name); }
    bool StartPlayer(int& status) override {
        ++playerStarts;
        status = startStatus;
        return startStatus == 0;
    }
    void StopPlayer() override { ++playerStops; }
    void SetPatternLoop(bool loop) override { loops = loop; }
    void SetPatternRange(std::uint32_t start, std::uint32_t end) override {
        startTick = start;
        endTick = end;
    }
    bool ArrangePlayEvent(std::int32_t& s, std::int32_t& o) const override {
        s = step;
        o = offset;
        return step >= 0;
    }
    void SetArrangeStartStep(std::int32_t s) override { startStep = s; }
    void SetTempo(std::int32_t tempo) override { tempos.push_back(tempo); }
    void SetMasterGain(double gain) override { gains.push_back(gain); }
    std::shared_ptr<const CDrumKit> DrumKit() const override { return kit; }
    bool TriggerPad(const CDrumPad& pad, int startMode) override {
        triggered.push_back(pad.note * 10 + startMode);
        return true;
    }

    // The name of the pattern last given; empty when none was.
    std::string PatternName() const { return patterns.empty() ? std::string() : patterns.back().Name(); }

    // Answers.
    bool playing[2] = {false, false};
    std::int64_t position = 0;
    std::int64_t framesPerTick = 1;
    bool loops = false;
    std::int64_t tickOffset = 0;
    int startStatus = 0;
    std::int32_t step = -1;
    std::int32_t offset = -1;
    std::shared_ptr<const CDrumKit> kit;

    // Records: "start pattern <tempo>", "stop arrange" and so on, in order.
    std::vector<std::string> log;
    // Every pattern handed over, in order.
    std::vector<CPattern> patterns;
    std::string arrangeName, kitName;
    int kitsGiven = 0;
    int silenced = 0;
    std::vector<std::string> removedVoices;
    int playerStarts = 0;
    int playerStops = 0;
    std::uint32_t startTick = 0;
    std::uint32_t endTick = 0;
    std::int32_t startStep = -1;
    std::vector<std::int32_t> tempos;
    std::vector<double> gains;
    // note x 10 + start mode of every pad played.
    std::vector<int> triggered;
};

} // namespace qmtest
