#pragma once
// The domain's previews on the real audio output: the pattern and arrangement previewers, the
// preview scheduler, the player and its synthesizer. Everything handed to the previews is copied
// into a shared snapshot, so the audio thread never reads the document itself. The program's
// start-up installs it (IPreviewAudio::Install); PortAudio starts on first use.
#include "domain/PreviewAudio.h"

class CAudioPreview : public IPreviewAudio {
public:
    static CAudioPreview& Instance();

    bool IsPlaying(Previewer previewer) const override;
    void Start(Previewer previewer, std::int32_t tempo) override;
    void Stop(Previewer previewer) override;
    std::int64_t PlayPosition(Previewer previewer) const override;
    std::int64_t SampleTimeToTick(std::int64_t frames) const override;
    bool PatternLoops() const override;
    // The tick at which the chunk now playing begins: play positions count from there.
    std::int64_t PatternTickOffset() const override;

    void SetPattern(const CPattern& pattern) override;
    void SetArrange(const CArrange& arrange, const CQMCollection* presets, const CQMCollection* song) override;
    void SetDrumKit(const CDrumKit& kit) override;

    void SilenceVoices() override;
    void RemoveVoices(const std::string& name) override;

    void SetPatternLoop(bool loop) override;
    void SetPatternRange(std::uint32_t startTick, std::uint32_t endTick) override;
    bool ArrangePlayEvent(std::int32_t& step, std::int32_t& offset) const override;
    void SetArrangeStartStep(std::int32_t step) override;

    // A player that cannot start (no PortAudio device at all) answers status 3.
    bool StartPlayer(int& status) override;
    void StopPlayer() override;

    void SetTempo(std::int32_t tempo) override;
    void SetMasterGain(double gain) override;
    std::shared_ptr<const CDrumKit> DrumKit() const override;
    bool TriggerPad(const CDrumPad& pad, int startMode) override;
};
