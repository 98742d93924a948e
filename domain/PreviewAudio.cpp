/*
 * Holds the process-wide preview audio: Install stores an unowned pointer in an atomic, and
 * Installed returns that pointer or, while it is null, a static silent implementation. The silent
 * one reports nothing playing, a play position of -1 and ticks of 0, ignores every setter, and its
 * StartPlayer sets a status and fails.
 */
#include "domain/PreviewAudio.h"

#include <atomic>

namespace {

// Stands in while no audio layer is installed: nothing plays, the player cannot start.
class CSilentPreviewAudio : public IPreviewAudio {
public:
    bool IsPlaying(Previewer) const override { return false; }
    void Start(Previewer, std::int32_t) override {}
    void Stop(Previewer) override {}
    std::int64_t PlayPosition(Previewer) const override { return -1; }
    std::int64_t SampleTimeToTick(std::int64_t) const override { return 0; }
    bool PatternLoops() const override { return false; }
    std::int64_t PatternTickOffset() const override { return 0; }
    void SetPattern(const CPattern&) override {}
    void SetArrange(const CArrange&, const CQMCollection*, const CQMCollection*) override {}
    void SetDrumKit(const CDrumKit&) override {}
    void SilenceVoices() override {}
    void RemoveVoices(const std::string&) override {}
    bool StartPlayer(int& status) override {
        // 2 is the header's "nothing to play".
        status = 2;
        return false;
    }
    void StopPlayer() override {}
};

CSilentPreviewAudio g_silent;
std::atomic<IPreviewAudio*> g_installed{nullptr};

} // namespace

IPreviewAudio& IPreviewAudio::Installed() {
    IPreviewAudio* audio = g_installed.load();
    return audio ? *audio : g_silent;
}

void IPreviewAudio::Install(IPreviewAudio* audio) {
    g_installed.store(audio);
}
