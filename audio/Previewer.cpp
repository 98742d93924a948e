/*
 * Fills the preview scheduler's fill list one cycle at a time. Start schedules cycle 0 on the
 * caller's thread and makes it play; each later cycle is asked for by CPreview::OnBlock on the
 * audio thread when the playing list has run out. The pattern previewer schedules a whole pattern
 * per cycle, or one chunk of at most kChunkTicks when looping; the arrange previewer schedules one
 * arrangement step per cycle through its step walker. A cycle whose notes fail to schedule leaves
 * the fill list empty.
 */
#include "audio/Previewer.h"

#include "audio/SynthesizeGenerator.h"

#include <algorithm>
#include <limits>

namespace {

// A pattern's length in ticks, held inside 32 bits.
std::uint32_t PatternLength(const CPattern& pattern) {
    // A 64-bit product, clamped to 0 through INT32_MAX, so a huge or negative product never wraps.
    const std::int64_t length = std::int64_t{pattern.TicksPerMeasure()} * pattern.MeasureCount();
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(length, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

APreviewer::APreviewer(CPreview& preview) : m_preview(preview) {}

APreviewer::~APreviewer() {
    // Unregisters so the audio thread never asks a destroyed previewer for a cycle.
    if (m_preview.CurrentPreviewer() == this)
        m_preview.SetCurrentPreviewer(nullptr);
}

void APreviewer::SetTempo(int tempo) {
    m_tempo = tempo;
    // Only a playing previewer rescales the list now playing; the stored tempo reaches the
    // scheduler's fill tempo through the cycles that follow.
    if (IsPlaying() && tempo > 0)
        m_preview.SetTempo(static_cast<unsigned>(tempo));
}

bool APreviewer::Start(int tempo) {
    // The audio thread asks for no cycle until this previewer is wholly started.
    std::lock_guard<std::recursive_mutex> lock(m_preview.Mutex());
    if (IsPlaying())
        Stop();
    if (APreviewer* current = m_preview.CurrentPreviewer())
        current->Stop();
    m_tempo = tempo;
    m_cycle = 0;
    // Cycle 0 is scheduled before the swap in m_preview.Start(true), so the freshly filled list is
    // the one that plays.
    ScheduleNextCycle();
    m_preview.Start(true);
    m_playing = true;
    // Registration comes last, while the mutex is still held: OnBlock's try-lock cannot ask for a
    // cycle before m_playing and the tempo are set.
    m_preview.SetCurrentPreviewer(this);
    return true;
}

int APreviewer::Stop() {
    std::lock_guard<std::recursive_mutex> lock(m_preview.Mutex());
    m_preview.Stop();
    m_playing = false;
    if (m_preview.CurrentPreviewer() == this)
        m_preview.SetCurrentPreviewer(nullptr);
    return 1;
}

void APreviewer::ScheduleNextCycle() {
    std::lock_guard<std::recursive_mutex> lock(m_preview.Mutex());
    // Post-increment: the first call after Start schedules cycle 0.
    const int cycle = m_cycle++;
    ScheduleCycle(cycle, m_tempo.load());
}

int APreviewer::PlayPosition() {
    return IsPlaying() ? m_preview.Clock().Position() : -1;
}

std::uint32_t APreviewer::CurrentEvent(std::int32_t* info1, std::int32_t* info2, std::int32_t* info3) {
    return m_preview.EventAt(PlayPosition(), nullptr, nullptr, info1, info2, info3, nullptr);
}

CPatternPreviewer& CPatternPreviewer::Instance() {
    static CPatternPreviewer previewer(CPreview::Instance());
    return previewer;
}

CPatternPreviewer::CPatternPreviewer(CPreview& preview) : APreviewer(preview) {}

void CPatternPreviewer::ScheduleCycle(int cycle, int tempo) {
    // Cleared first, whatever follows, so a list already played is never played again.
    m_preview.ClearFillList();
    // The first cycle, on the user-interface thread, takes the newest pattern; the audio
    // thread's keep the one they have while a writer holds the slot.
    if (cycle == 0)
        m_playing = Pattern();
    else
        m_pattern.TryRefresh(m_playing);
    const CPattern* pattern = m_playing.get();
    if (!pattern)
        return;
    m_preview.ScheduleCycleStart(static_cast<unsigned>(std::max(tempo, 0)), 0, 0, 0, 0);
    // An end tick of 0 means the pattern's full length.
    const std::uint32_t end = m_endTick != 0 ? m_endTick.load() : PatternLength(*pattern);
    if (!m_loop) {
        if (!ScheduleWholePattern(*pattern))
            m_preview.ClearFillList();
        return;
    }
    // A loop begins at the start tick on the first cycle. After the chunk that reaches the end,
    // the position wraps to 0, so later passes begin at tick 0.
    if (cycle == 0 || m_cyclePosition >= end)
        m_cyclePosition = m_startTick;
    // A start at or past the end (the pattern was shortened) plays from the top.
    if (m_cyclePosition >= end)
        m_cyclePosition = 0;
    m_chunkStart = m_cyclePosition;
    std::uint32_t chunkEnd = m_cyclePosition;
    if (!ScheduleChunk(*pattern, m_cyclePosition, end, chunkEnd))
        m_preview.ClearFillList();
    // A chunk that stops short of the end leaves the next cycle its end as the start.
    m_cyclePosition = chunkEnd < end ? chunkEnd : 0;
}

bool CPatternPreviewer::ScheduleChunk(const CPattern& pattern, std::uint32_t begin, std::uint32_t end,
                                      std::uint32_t& chunkEnd) {
    // Computed in 64 bits, so begin + kChunkTicks cannot wrap past the end.
    const std::uint32_t c = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{begin} + kChunkTicks, end));
    chunkEnd = c;
    std::uint32_t previous = begin;
    const CPattern::CEvents& events = pattern.Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::uint32_t t = events[i].tick;
        // Events are read in order, so the first event at or past the chunk end stops the scan.
        if (t >= end || t >= c)
            break;
        if (t < begin)
            continue;
        // Ticks are passed as deltas from the previous scheduled note (from begin for the first),
        // never negative.
        if (!m_preview.ScheduleNote(events[i], t - std::min(previous, t), static_cast<std::int32_t>(i),
                                    static_cast<std::int32_t>(t), -1))
            return false;
        previous = t;
    }
    // A filler pads the list out to the chunk end, so the list lasts exactly the chunk. With begin
    // 0, end of chunk 96 and notes at 0 and 48: deltas 0 and 48, then a filler of 48.
    if (c > previous)
        m_preview.ScheduleEvent(CPreview::kFiller, c - previous, static_cast<std::int32_t>(events.size()),
                                static_cast<std::int32_t>(c), -1);
    return true;
}

bool CPatternPreviewer::ScheduleWholePattern(const CPattern& pattern) {
    const std::uint32_t length = PatternLength(pattern);
    std::uint32_t previous = 0;
    const CPattern::CEvents& events = pattern.Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::uint32_t t = events[i].tick;
        // Notes past the pattern's length are skipped; the rest still play.
        if (t >= length)
            continue;
        if (!m_preview.ScheduleNote(events[i], t - std::min(previous, t), static_cast<std::int32_t>(i),
                                    static_cast<std::int32_t>(t), -1))
            return false;
        previous = t;
    }
    if (length > previous)
        m_preview.ScheduleEvent(CPreview::kFiller, length - previous, static_cast<std::int32_t>(events.size()),
                                static_cast<std::int32_t>(length), -1);
    return true;
}

CArrangePreviewer& CArrangePreviewer::Instance() {
    static CArrangePreviewer previewer(CPreview::Instance());
    return previewer;
}

CArrangePreviewer::CArrangePreviewer(CPreview& preview) : APreviewer(preview) {}

// The tempo argument is unused here; each step's own tempo is scheduled with its cycle start.
void CArrangePreviewer::ScheduleCycle(int cycle, int) {
    // Cleared first, whatever follows, so a list already played is never played again.
    m_preview.ClearFillList();
    if (cycle == 0) {
        m_playingArrangement = Arrangement();
        m_playingPresets = m_presetPatterns.Load();
        m_playingSongs = m_songPatterns.Load();
    } else {
        // Later cycles keep their snapshots unless a newer one can be taken without waiting.
        m_arrangement.TryRefresh(m_playingArrangement);
        m_presetPatterns.TryRefresh(m_playingPresets);
        m_songPatterns.TryRefresh(m_playingSongs);
    }
    const CArrange* arrangement = m_playingArrangement.get();
    const std::shared_ptr<const CPatterns>& presets = m_playingPresets;
    const std::shared_ptr<const CPatterns>& songs = m_playingSongs;
    if (!arrangement || !presets || !songs)
        return;
    const CArrange::CMap& steps = arrangement->Steps();
    if (steps.empty())
        return;
    const int last = static_cast<int>(steps.size()) - 1;
    bool newStep = true;
    // A new step starts on cycle 0 and after a completed walk. After a failed walk the same step
    // resumes from the walker's saved repeat and event.
    if (cycle == 0)
        m_currentStep = m_startStep.load();
    else if (m_walker.done)
        m_currentStep = std::min(m_currentStep + 1, last); // the last step repeats
    else
        newStep = false;
    const int current = m_currentStep;
    if (current < 0 || current > last)
        return;
    if (newStep) {
        const CArrange::CStep& step = steps[static_cast<std::size_t>(current)];
        // Source 1 selects the song patterns; any other value selects the preset patterns.
        const std::shared_ptr<const CPatterns>& patterns = step.source == 1 ? songs : presets;
        if (step.number >= patterns->size())
            return;
        // The walker keeps the pattern list's shared pointer, so its raw pattern pointer stays
        // valid across cycles.
        m_walker.Begin(patterns, (*patterns)[step.number], step.length, static_cast<std::uint32_t>(current));
        m_preview.ScheduleCycleStart(step.tempo, 0, current, 0, 0);
    }
    if (!m_walker.done && !m_walker.Schedule(m_preview))
        m_preview.ClearFillList();
}

void CArrangePreviewer::CStepWalker::Begin(std::shared_ptr<const CPatterns> owner, const CPattern& stepPattern,
                                           std::int32_t measures, std::uint32_t index) {
    const std::int32_t measureCount = stepPattern.MeasureCount();
    // A pattern without measures leaves the walker as it was.
    if (measureCount <= 0)
        return;
    measures = std::max(measures, 0);
    patterns = std::move(owner);
    pattern = &stepPattern;
    ticksPerMeasure = stepPattern.TicksPerMeasure();
    // A step of 10 measures over a 4-measure pattern gives 2 whole repeats and 2 rest measures.
    // Repeats 0 and 1 cover the full pattern, and repeat 2 covers 2 measures.
    wholeRepeats = static_cast<std::uint32_t>(measures / measureCount);
    restMeasures = measures % measureCount;
    ticksIntoStep = 0;
    stepIndex = index;
    repeat = 0;
    eventIndex = 0;
    lastTick = 0;
    done = false;
}

bool CArrangePreviewer::CStepWalker::Schedule(CPreview& preview) {
    constexpr std::uint32_t kMaxGap = 24;
    const auto step = static_cast<std::int32_t>(stepIndex);
    auto fill = [&](std::uint32_t ticks) {
        ticksIntoStep += static_cast<std::int32_t>(ticks);
        preview.ScheduleEvent(CPreview::kFiller, ticks, step, ticksIntoStep, -1);
    };
    const CPattern::CEvents& events = pattern->Events();
    for (; repeat <= wholeRepeats; ++repeat) {
        const std::int64_t measures = repeat == wholeRepeats ? restMeasures : pattern->MeasureCount();
        const auto length = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(measures * ticksPerMeasure, 0, std::numeric_limits<std::int32_t>::max()));
        for (; eventIndex < events.size() && events[eventIndex].tick < length; ++eventIndex) {
            const std::uint32_t t = events[eventIndex].tick;
            std::uint32_t d = t - std::min(lastTick, t);
            // Gaps longer than 24 ticks are split by fillers, so the list has an event at least
            // every 24 ticks. A gap of 60 gives fillers of 24 and 24, then the note with delta 12.
            for (; d > kMaxGap; d -= kMaxGap)
                fill(kMaxGap);
            ticksIntoStep += static_cast<std::int32_t>(d);
            if (!preview.ScheduleNote(events[eventIndex], d, step, ticksIntoStep, -1))
                return false;
            lastTick = t;
        }
        // The rest of the repeat is padded the same way: 50 ticks become fillers of 24, 24 and 2.
        std::uint32_t rest = length - std::min(lastTick, length);
        for (; rest > kMaxGap; rest -= kMaxGap)
            fill(kMaxGap);
        if (rest > 0)
            fill(rest);
        // eventIndex and lastTick restart for each repeat; repeat and eventIndex persist across a
        // failed call, so the walk resumes where it stopped.
        eventIndex = 0;
        lastTick = 0;
    }
    done = true;
    return true;
}

CPreviewStopper& CPreviewStopper::Instance() {
    static CPreviewStopper stopper(CPatternPreviewer::Instance(), CArrangePreviewer::Instance(),
                                   CPreview::Instance().Synthesizer());
    return stopper;
}

void CPreviewStopper::StopPreviews() {
    if (m_arrangements.IsPlaying())
        m_arrangements.Stop();
    if (m_patterns.IsPlaying())
        m_patterns.Stop();
    // Both previewers stop first; the reset and voice removal then silence pads already sounding.
    CSynthesizeGenerator::CModifier modifier(m_synthesizer);
    modifier.Reset();
    modifier.RemoveAllVoices();
}
