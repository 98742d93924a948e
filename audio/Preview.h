#pragma once
// The preview scheduler: turns ticks into sample times, fills one event list while the other plays,
// and starts the pads of the events due in each block the synthesizer renders. The scheduler's
// mutex guards both lists, the dispatch state and the drum kit; it is never held together with the
// synthesizer's block mutex, and the audio thread only tries it: a block that finds it taken
// dispatches nothing, and the events due start with the next one.
#include "foundation/RetiredObjects.h"
#include "model/DrumKit.h"
#include "model/Pattern.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class APreviewer;
class CSynthesizeGenerator;

// What the scheduler needs of the player: its play position and the reset of its origin.
class IPreviewClock {
public:
    virtual ~IPreviewClock() = default;
    // Makes the current position the new origin (and restarts the synthesizer's sample count).
    virtual int ResetPosition() = 0;
    // Frames since the origin.
    virtual int Position() = 0;
};

class CPreview {
public:
    enum EEventType : std::uint32_t { kNothing = 0, kCycleStart = 1, kPadNote = 2, kFiller = 3 };

    struct CEvent {
        std::uint32_t type = kNothing;
        std::int32_t info1 = 0;
        std::int32_t info2 = 0;
        std::int32_t info3 = 0;
        std::int32_t sampleTime = 0; // samples from the list's start, at its base tempo
        // A pad note's pad: its index among the pads of the kit the list holds, and the factor of
        // its level (the velocity gain). Nothing is copied, so dispatch allocates nothing.
        std::int32_t padIndex = -1;
        double levelScale = 1.0;
    };

    // Follows the previews' state: 0 started, 1 stopped. Registers itself for its lifetime;
    // used on the user-interface thread only.
    class IListener {
    public:
        IListener();
        virtual ~IListener();
        IListener(const IListener&) = delete;
        IListener& operator=(const IListener&) = delete;
        virtual void OnPreviewStateChanged(int state);
    };

    static constexpr unsigned kSampleRate = 44100;
    static constexpr unsigned kTicksPerQuarter = 96;
    static constexpr int kVoiceLimit = 8;

    // The scheduler of the player's synthesizer; the first call makes both.
    static CPreview& Instance();

    // A scheduler starting the voices of the given synthesizer (whose voice limit becomes 8).
    CPreview(CSynthesizeGenerator& synthesizer, IPreviewClock& clock);
    virtual ~CPreview();
    CPreview(const CPreview&) = delete;
    CPreview& operator=(const CPreview&) = delete;

    // The kit whose pads the next notes play; the scheduler keeps the copy alive while a list
    // refers to it, and lets it go on a caller's thread, never on the audio thread.
    void SetDrumKit(std::shared_ptr<const CDrumKit> kit);
    std::shared_ptr<const CDrumKit> DrumKit() const;

    // Table: table[velocity & 127] / 256; linear: velocity / 127.
    static double VelocityGain(int velocity, bool linear);
    static void PanGains(unsigned pan, double& left, double& right);
    static double TicksToSamples(double ticks, unsigned ticksPerQuarter, unsigned tempo, unsigned sampleRate);
    static double SamplesToTicks(std::int64_t samples, unsigned ticksPerQuarter, unsigned tempo, unsigned sampleRate);
    // Ticks of a play position at the playing list's tempo.
    int SampleTimeToTick(int samples) const;

    // Scales the playing list's times to a new tempo (not 0) until the next swap.
    void SetTempo(unsigned tempo);
    void ClearFillList();
    bool ScheduleEvent(std::uint32_t type, std::uint32_t ticks, std::int32_t info1, std::int32_t info2,
                       std::int32_t info3);
    bool ScheduleCycleStart(unsigned tempo, std::uint32_t ticks, std::int32_t info1, std::int32_t info2,
                            std::int32_t info3);
    // False without a fill list or without a drum kit.
    bool ScheduleNote(const CPattern::CEvent& event, std::uint32_t ticks, std::int32_t info1, std::int32_t info2,
                      std::int32_t info3);
    void SwapEventLists();
    // Makes the filled list play (swap) or the other one; 0 when nothing was ever filled.
    int Start(bool swap);
    void Stop();
    bool IsActive() const;

    // Before each block, on the audio thread: starts the due events and asks for the next cycle
    // when the list has played through; nothing while another thread holds the mutex.
    virtual void OnBlock(std::int64_t startFrame, int frames);
    void DispatchEvents(std::int64_t startFrame, int frames);
    // The event playing at a position (see the header of each out value); returns its type.
    std::uint32_t EventAt(int position, int* indexHint, int* eventCount, std::int32_t* info1,
                          std::int32_t* info2, std::int32_t* info3, std::int32_t* sampleTime) const;

    // The previewer asked for further cycles; set by the previewers.
    void SetCurrentPreviewer(APreviewer* previewer);
    APreviewer* CurrentPreviewer() const;

    IPreviewClock& Clock() { return m_clock; }
    CSynthesizeGenerator& Synthesizer() { return m_synthesizer; }
    // Held across a whole cycle by a previewer that schedules one.
    std::recursive_mutex& Mutex() const { return m_mutex; }

    // The fill list as it stands (for inspection).
    std::vector<CEvent> FillListCopy() const;
    std::vector<CEvent> ActiveListCopy() const;
    // The pad of one of the fill list's events (null for an event without one).
    const CDrumPad* FillListPad(const CEvent& event) const;

private:
    struct CEventList {
        std::vector<CEvent> events;
        std::shared_ptr<const CDrumKit> kit; // the kit the list's pads belong to
    };

    void AdvanceFillPosition(CEvent& event, std::uint32_t ticks);
    void NotifyListeners(int state);
    CEventList* OtherList(CEventList* list) { return list == &m_lists[0] ? &m_lists[1] : &m_lists[0]; }

    mutable std::recursive_mutex m_mutex;
    CSynthesizeGenerator& m_synthesizer;
    IPreviewClock& m_clock;
    std::array<CEventList, 2> m_lists;
    CEventList* m_fill = nullptr;
    CEventList* m_active = nullptr;
    std::shared_ptr<const CDrumKit> m_kit;
    // Kits replaced while a list may still hold them: released by SetDrumKit once no list does.
    CRetiredObjects m_retiredKits;
    APreviewer* m_current = nullptr;
    unsigned m_fillTempo = 1200;
    double m_fillPosition = 0.0;
    std::size_t m_dispatchIndex = 0;
    unsigned m_baseTempo = 0;
    unsigned m_ratio = 1000;
    // Frames from the playing list's origin (a block start) to where its time 0 truly lies, and
    // the list's exact length: each list follows the last without the block grid adding up.
    double m_activeOffset = 0.0;
    double m_activeLength = 0.0;
};
