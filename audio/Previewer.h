#pragma once
// The pattern and arrangement previewers: each turns its piece of rhythm data into scheduled
// events, one cycle at a time, for the preview scheduler; only one previewer plays at a time.
// They read immutable snapshots of the pattern, the arrangement and the pattern collections,
// which the model replaces whenever it commits a change, so edits are heard within a cycle and the
// audio thread never reads data that the user-interface thread is changing. A cycle takes the
// newest snapshots without waiting, and what it lets go is released on the thread that replaced it.
#include "audio/Preview.h"
#include "foundation/SnapshotSlot.h"
#include "model/Arrange.h"
#include "model/Pattern.h"
#include "model/PreviewStopper.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class APreviewer {
public:
    explicit APreviewer(CPreview& preview);
    virtual ~APreviewer();
    APreviewer(const APreviewer&) = delete;
    APreviewer& operator=(const APreviewer&) = delete;

    // Stores the tempo; while playing, the scheduler plays the rest of the list at it.
    virtual void SetTempo(int tempo);
    // Schedules one cycle into the scheduler's fill list (the scheduler's mutex is held).
    virtual void ScheduleCycle(int cycle, int tempo) = 0;

    // Stops whatever previews, schedules the first cycle and starts playing it; becomes current.
    bool Start(int tempo);
    int Stop();
    // Schedules the next cycle: on the user-interface thread for the first, on the audio thread
    // for every later one.
    void ScheduleNextCycle();
    // Frames since the last list swap; -1 when not playing.
    int PlayPosition();
    // The type of the event at the play position, with its infos.
    std::uint32_t CurrentEvent(std::int32_t* info1, std::int32_t* info2, std::int32_t* info3);

    bool IsPlaying() const { return m_playing.load(); }
    int Tempo() const { return m_tempo.load(); }
    CPreview& Preview() { return m_preview; }

protected:
    CPreview& m_preview;

private:
    std::atomic<bool> m_playing{false};
    std::atomic<int> m_tempo{1200};
    int m_cycle = 0;
};

class CPatternPreviewer : public APreviewer {
public:
    static constexpr std::uint32_t kChunkTicks = 24;

    static CPatternPreviewer& Instance();
    explicit CPatternPreviewer(CPreview& preview);

    void SetPattern(std::shared_ptr<const CPattern> pattern) { m_pattern.Store(std::move(pattern)); }
    std::shared_ptr<const CPattern> Pattern() const { return m_pattern.Load(); }
    void SetLoop(bool loop) { m_loop = loop; }
    bool IsLoop() const { return m_loop; }
    // Where the first cycle begins.
    void SetStartTick(std::uint32_t tick) { m_startTick = tick; }
    std::uint32_t StartTick() const { return m_startTick; }
    // Where a cycle wraps; 0 = the pattern's length.
    void SetEndTick(std::uint32_t tick) { m_endTick = tick; }
    std::uint32_t EndTick() const { return m_endTick; }
    // The tick at which the chunk now playing begins.
    std::uint32_t ChunkStart() const { return m_chunkStart; }

    void ScheduleCycle(int cycle, int tempo) override;

private:
    // Schedules the events of [begin, min(begin + 24, end)); the chunk's end goes to chunkEnd.
    bool ScheduleChunk(const CPattern& pattern, std::uint32_t begin, std::uint32_t end, std::uint32_t& chunkEnd);
    bool ScheduleWholePattern(const CPattern& pattern);

    CSnapshotSlot<const CPattern> m_pattern;
    std::shared_ptr<const CPattern> m_playing; // the cycles' copy, under the scheduler's mutex
    std::atomic<bool> m_loop{true};
    std::atomic<std::uint32_t> m_startTick{0};
    std::atomic<std::uint32_t> m_endTick{0};
    std::uint32_t m_cyclePosition = 0;
    std::atomic<std::uint32_t> m_chunkStart{0};
};

class CArrangePreviewer : public APreviewer {
public:
    static CArrangePreviewer& Instance();
    explicit CArrangePreviewer(CPreview& preview);

    void SetArrangement(std::shared_ptr<const CArrange> arrangement) { m_arrangement.Store(std::move(arrangement)); }
    std::shared_ptr<const CArrange> Arrangement() const { return m_arrangement.Load(); }
    // The collections a step takes its pattern from: source 1 the song's, else the presets'.
    void SetPatternCollections(std::shared_ptr<const CPatterns> presetPatterns,
                               std::shared_ptr<const CPatterns> songPatterns) {
        m_presetPatterns.Store(std::move(presetPatterns));
        m_songPatterns.Store(std::move(songPatterns));
    }
    void SetStartStep(int step) { m_startStep = step; }
    int StartStep() const { return m_startStep; }
    int CurrentStep() const { return m_currentStep; }

    void ScheduleCycle(int cycle, int tempo) override;

private:
    // Walks one step: its pattern repeated over the step's measures, no two events more than 24
    // ticks apart.
    struct CStepWalker {
        std::shared_ptr<const CPatterns> patterns; // keeps the pattern alive
        const CPattern* pattern = nullptr;
        std::int32_t ticksPerMeasure = 0;
        std::uint32_t wholeRepeats = 0;
        std::int32_t restMeasures = 0;
        std::int32_t ticksIntoStep = 0;
        std::uint32_t stepIndex = 0;
        std::uint32_t repeat = 0;
        std::uint32_t eventIndex = 0;
        std::uint32_t lastTick = 0;
        bool done = true;

        void Begin(std::shared_ptr<const CPatterns> owner, const CPattern& stepPattern, std::int32_t measures,
                   std::uint32_t index);
        bool Schedule(CPreview& preview);
    };

    CSnapshotSlot<const CArrange> m_arrangement;
    CSnapshotSlot<const CPatterns> m_presetPatterns;
    CSnapshotSlot<const CPatterns> m_songPatterns;
    // The cycles' copies, under the scheduler's mutex.
    std::shared_ptr<const CArrange> m_playingArrangement;
    std::shared_ptr<const CPatterns> m_playingPresets;
    std::shared_ptr<const CPatterns> m_playingSongs;
    std::atomic<int> m_startStep{0};
    std::atomic<int> m_currentStep{0};
    CStepWalker m_walker;
};

// Silences the previews before the model changes kits or tone samples: stops both previewers when
// they play and removes every voice of the synthesizer, under its voice lock.
class CPreviewStopper : public IPreviewStopper {
public:
    // The stopper of the two previewer singletons and the player's synthesizer.
    static CPreviewStopper& Instance();
    CPreviewStopper(CPatternPreviewer& patterns, CArrangePreviewer& arrangements, CSynthesizeGenerator& synthesizer)
        : m_patterns(patterns), m_arrangements(arrangements), m_synthesizer(synthesizer) {}

    void StopPreviews() override;

private:
    CPatternPreviewer& m_patterns;
    CArrangePreviewer& m_arrangements;
    CSynthesizeGenerator& m_synthesizer;
};
