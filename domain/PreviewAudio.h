#pragma once
// What the domain drives of the audio output: the pattern and arrangement previewers, the
// player, the kit the previews play and the synthesizer's voices. The audio layer installs its
// implementation at start-up; until then previews never play and silencing has nothing to do.
// The previews keep their own copies of what they are given, so the audio thread never reads the
// document; an edit of the pattern while its preview plays is handed over as a new copy.
#include <cstdint>
#include <memory>
#include <string>

class CArrange;
class CDrumKit;
struct CDrumPad;
class CPattern;
class CQMCollection;

class IPreviewAudio {
public:
    enum Previewer { kPattern = 0, kArrange = 1 };

    virtual ~IPreviewAudio() = default;

    virtual bool IsPlaying(Previewer previewer) const = 0;
    // Tempo in tenths of a beat per minute; stops whatever preview plays first.
    virtual void Start(Previewer previewer, std::int32_t tempo) = 0;
    virtual void Stop(Previewer previewer) = 0;
    // Frames since the play origin; -1 when that previewer does not play.
    virtual std::int64_t PlayPosition(Previewer previewer) const = 0;
    // Frames to ticks at the current tempo.
    virtual std::int64_t SampleTimeToTick(std::int64_t frames) const = 0;
    virtual bool PatternLoops() const = 0;
    virtual std::int64_t PatternTickOffset() const = 0;

    virtual void SetPattern(const CPattern& pattern) = 0;
    virtual void SetArrange(const CArrange& arrange, const CQMCollection* presets, const CQMCollection* song) = 0;
    virtual void SetDrumKit(const CDrumKit& kit) = 0;

    // Under the synthesizer's voice lock: resets its modifier and removes every voice.
    virtual void SilenceVoices() = 0;
    // Under the voice lock: removes the voices of that name.
    virtual void RemoveVoices(const std::string& name) = 0;

    // Clears every voice and starts the output. Status 0 playing, 1 the device refused a
    // supported format, 2 nothing to play, 3 the format is not supported by the device.
    virtual bool StartPlayer(int& status) = 0;
    virtual void StopPlayer() = 0;

    // For the editors; the silent implementation does nothing and knows of no playing step.
    virtual void SetPatternLoop(bool) {}
    // Where the next pattern preview starts and each loop returns to, and where a cycle wraps
    // (0: the pattern's end).
    virtual void SetPatternRange(std::uint32_t /*startTick*/, std::uint32_t /*endTick*/) {}
    // The arrangement preview's playing step and the tick offset inside it; false when none.
    virtual bool ArrangePlayEvent(std::int32_t& /*step*/, std::int32_t& /*offset*/) const { return false; }
    virtual void SetArrangeStartStep(std::int32_t) {}

    // For the application's controls; the silent implementation does nothing. Tempo in tenths
    // of a beat per minute, for both previewers.
    virtual void SetTempo(std::int32_t) {}
    // Under the voice lock: the master gain the output ramps to (0 to 1).
    virtual void SetMasterGain(double) {}
    // The kit the previews play (the copy last given), or null.
    virtual std::shared_ptr<const CDrumKit> DrumKit() const { return nullptr; }
    // Plays the pad's tone once on the player's synthesizer; true when a voice started.
    virtual bool TriggerPad(const CDrumPad&, int /*startMode*/) { return false; }

    // The installed implementation, else one that plays nothing; never null.
    static IPreviewAudio& Installed();
    // Not owned; null puts the silent one back.
    static void Install(IPreviewAudio* audio);
};
