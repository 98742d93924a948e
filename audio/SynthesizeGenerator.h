#pragma once
// The drum-sample synthesizer: every hit is a voice reading a decoded tone (optionally looped,
// shaped by a six-point envelope, scaled by its level and panned), and the voices are mixed into
// blocks of interleaved doubles. Tones are looked up in the tone store without loading or waiting,
// so the audio thread never touches a file. Voices come from a pool made with the synthesizer, so
// starting and ending hits allocates nothing while at most kPooledVoices sound at once; a start
// that finds the pool empty takes over a voice the voice limit silenced, so under a limit no
// number of hits in one block allocates.
//
// The voices belong to the thread that renders. Other threads change them under the voice lock
// (through a CModifier, or between LockVoices and UnlockVoices), which hands the changes over: the
// rendering thread applies them, in order, at the start of the next block for which it finds the
// lock free, and never waits for it; while another thread holds the lock it renders the voices it
// has. Until a first block is rendered, the changes act at once; so do those made on the rendering
// thread itself (the preview's hits, between blocks in tests). Queries (ListVoices, FindVoice,
// AudibleVoiceCount and the like) read the voices as they are: they belong on the rendering thread,
// or where no other thread renders.
#include "audio/SampleIteratorEnvelopeDecorator.h"
#include "audio/SynthWaveGenerator.h"
#include "audio/WaveInputSampleIterator.h"
#include "foundation/Mutex.h"
#include "model/PadSynthesizer.h"
#include "sample/base/Envelope.h"
#include "sample/base/Loop.h"
#include "sample/base/VoiceHelpers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CSynthesizeGenerator : public ASynthWaveGenerator, public IPadSynthesizer {
public:
    static constexpr int kNoVoiceLimit = std::numeric_limits<int>::max();

    using CVoiceState = SL::CVoiceState;

    static constexpr int kPooledVoices = 64;
    // Changes handed over and not yet applied; past it, starts and removals are refused (only
    // when nothing renders for a long time: removing all voices makes room again).
    static constexpr std::size_t kPendingChanges = 128;

    // The names are views, valid for the call that takes the request.
    struct CVoiceRequest {
        std::string_view name;
        double level = 1.0;
        std::uint8_t pan = 64;
        double outputScale = 32767.0; // 0.0 is refused
        std::string_view toneName;
        std::uint32_t loopMode = 0;
        std::int32_t loopStart = 0;
        std::int32_t playStart = 0;
        std::int32_t loopEnd = -1; // -1: the tone's last frame
        std::int32_t attackTime = 0;
        double attackLevel = 1.0;
        std::int32_t decayTime = 0;
        double decayLevel = 1.0;
        std::int32_t sustainTime = 0;
        double sustainLevel = 1.0;
        std::int32_t releaseTime = 0;
        double holdLevel = -1.0; // negative: the sustain level
    };

    struct CVoiceInfo {
        std::string name;
        CVoiceState state;
    };

    class CVoice {
    public:
        using CToneIterator = CWaveInputSampleIterator;
        using CDecorator = SL::CSampleIteratorEnvelopeDecorator<0x20040, CToneIterator>;

        // An idle voice, with room for names, a six-point envelope and eight output channels.
        CVoice();
        virtual ~CVoice() = default;
        CVoice(const CVoice&) = delete;
        CVoice& operator=(const CVoice&) = delete;

        // Starts over on a tone as a new voice; false, with an empty name, for a loop mode that is
        // not one of the eight ids. Allocates nothing while the names fit the room made at creation.
        bool Start(std::shared_ptr<const CBufferedWaveSample<double>> tone, const CVoiceRequest& request,
                   int outputChannels);
        // Lets go of the tone and the name.
        void Idle();

        void SetPan(std::uint8_t pan);

        // Names and members the voice-list helpers work on.
        std::string name;
        std::string toneName;
        std::shared_ptr<CDecorator> source;
        SL::CLoop loop;
        SL::CEnvelope envelope;
        std::int32_t toneFrameCount = 0;
        std::int32_t toneChannelCount = 0;
        bool looped = false;
        double gain = 0.0; // the voice level
        std::vector<double> channelGains;
        double outputScale = 0.0;
        bool pooled = false;

    private:
        SL::CLoop m_freshLoop;
    };

    using CVoiceEntry = SL::CVoiceEntry<CVoice>;

    // The synthesizer as the player's 16-bit sample source (audio/SynthSampleIterator.h).
    class CSampleIterator;

    // Proof that the voice lock is held.
    class CModifiedMutexLocker {
    public:
        explicit CModifiedMutexLocker(GT::IMutex& mutex) : m_locker(mutex) {}
        virtual ~CModifiedMutexLocker() = default;

    private:
        GT::CMutexLocker m_locker;
    };

    // Holds the voice lock for its lifetime and forwards the voice operations.
    class CModifier {
    public:
        explicit CModifier(CSynthesizeGenerator& synthesizer)
            : m_synthesizer(synthesizer), m_locker(*synthesizer.m_voiceLock) {}
        virtual ~CModifier() = default;
        CModifier(const CModifier&) = delete;
        CModifier& operator=(const CModifier&) = delete;

        void Reset() {}
        int StartVoice(const CVoiceRequest& request, int mode) { return m_synthesizer.StartVoice(m_locker, request, mode); }
        int StartVoices(const std::vector<CVoiceRequest>& requests) { return m_synthesizer.StartVoices(m_locker, requests); }
        bool RemoveVoice(const std::string& name) { return m_synthesizer.RemoveVoice(m_locker, name); }
        int RemoveVoices(const std::vector<std::string>& names) { return m_synthesizer.RemoveVoices(m_locker, names); }
        int RemoveAllVoices() { return m_synthesizer.RemoveAllVoices(m_locker); }
        void ListVoices(std::vector<CVoiceInfo>& out) { m_synthesizer.ListVoices(m_locker, out); }
        void RewindAllVoices() { m_synthesizer.RewindAllVoices(m_locker); }
        void SetMasterGain(double gain) { m_synthesizer.SetMasterGain(m_locker, gain); }
        void SetVoiceLimit(int limit) { m_synthesizer.m_voiceLimit.store(limit, std::memory_order_relaxed); }
        int AudibleVoiceCount() { return m_synthesizer.AudibleVoiceCount(m_locker); }
        double MasterGain() const { return m_synthesizer.m_masterGain.load(std::memory_order_relaxed); }

    private:
        CSynthesizeGenerator& m_synthesizer;
        CModifiedMutexLocker m_locker;
    };

    CSynthesizeGenerator(int framesPerBlock, const SL::CSampleAttribute& attribute);
    ~CSynthesizeGenerator() override;

    // Mode 0 restarts a voice playing under the name (2), mode 2 plays the new voice beside it
    // under a unique name, any other mode hands the name over and fades the old voice out.
    // 0 refused or failed, 1 started, 2 restarted. A start handed over to the rendering thread
    // answers 1, a removal handed over 0 (false).
    int StartVoice(const CModifiedMutexLocker&, const CVoiceRequest& request, int mode);
    int StartVoices(const CModifiedMutexLocker&, const std::vector<CVoiceRequest>& requests);
    int RemoveVoices(const CModifiedMutexLocker&, const std::vector<std::string>& names);
    // True when exactly one voice had the name (all of them go).
    bool RemoveVoice(const CModifiedMutexLocker&, const std::string& name);
    int RemoveAllVoices(const CModifiedMutexLocker&);
    void RewindAllVoices(const CModifiedMutexLocker&);
    void ListVoices(const CModifiedMutexLocker&, std::vector<CVoiceInfo>& out) const;
    void SetMasterGain(const CModifiedMutexLocker&, double gain) {
        m_targetMasterGain.store(gain, std::memory_order_relaxed);
    }
    CVoice* FindVoice(const CModifiedMutexLocker&, const std::string& name);
    CVoiceEntry* FindVoiceEntry(const CModifiedMutexLocker&, const std::string& name);
    int AudibleVoiceCount(const CModifiedMutexLocker&) const;
    void SilenceOldestVoice(const CModifiedMutexLocker&);
    std::string UniqueVoiceName(const CModifiedMutexLocker&, const std::string& name) const;

    // The pad trigger's view: called between LockVoices and UnlockVoices. Inside a block (the
    // preview's hits) the rendering thread acts on its voices without the lock.
    void LockVoices() override {
        if (!IsBlockThread())
            m_voiceLock->Lock();
    }
    void UnlockVoices() override {
        if (!IsBlockThread())
            m_voiceLock->Unlock();
    }
    bool RemoveVoice(const std::string& name) override;
    int StartVoice(const CPadVoiceRequest& request, int mode) override;

    // The request a pad trigger's request stands for.
    static CVoiceRequest ToVoiceRequest(const CPadVoiceRequest& request);

protected:
    // Takes over the voices and applies the changes handed over, when the voice lock is free.
    void PrepareBlock() override;
    void Generate(std::mutex& blockMutex, double* buffer, int frames, int channels) override;

private:
    // A change handed over to the rendering thread; the request's names view the two strings.
    struct CChange {
        enum EKind { kStart, kRemove, kRemoveAll, kRewind };
        EKind kind = kStart;
        int mode = 0;
        CVoiceRequest request;
        std::string name;
        std::string toneName;
    };

    // True on the thread the voices belong to, and, before a first block, on a thread holding the
    // voice lock.
    bool ActsDirectly() const {
        const std::thread::id owner = m_renderThread.load(std::memory_order_relaxed);
        const std::thread::id self = std::this_thread::get_id();
        return owner == self || (owner == std::thread::id() && !IsBlockThread());
    }
    bool IsBlockThread() const { return m_blockThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    // The next free change (under the voice lock); null when kPendingChanges wait already.
    CChange* AddChange(CChange::EKind kind);
    void ApplyChanges();
    int StartOrHandOver(const CVoiceRequest& request, int mode);
    int RemoveOrHandOver(const std::string* names, std::size_t count);
    void RemoveAllVoicesLocked();
    int StartVoiceLocked(const CVoiceRequest& request, int mode);
    int RemoveVoicesLocked(const std::string* names, std::size_t count);
    std::string UniqueVoiceNameLocked(const std::string& name) const;
    // Writes the name, or the first "name.NNN" no voice carries, into out (which may be the
    // string the name views); allocates only for names longer than 200 characters.
    void UniqueVoiceNameInto(std::string_view name, std::string& out) const;
    // A voice started over the named tone of the store (never loaded from a file), from the pool
    // while it has idle voices, else a silenced one; null when the tone is absent or the request
    // is refused.
    CVoice* StartPooledVoice(const CVoiceRequest& request);
    // Takes the oldest voice silenced for the next block out of the list, to start it anew; null
    // when there is none. The next block makes the master-gain steps its silent block would have.
    CVoice* TakeSilencedVoice();
    void ReturnVoice(CVoice* voice);
    // Returns the voices of the matching entries, keeping the order of the others; no allocation.
    template <class Pred> int DeleteVoicesIf(Pred pred) {
        int removed = 0;
        for (CVoiceEntry& entry : m_voices)
            if (pred(entry)) {
                ReturnVoice(entry.first);
                entry.first = nullptr;
                ++removed;
            }
        if (removed > 0)
            m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(),
                                          [](const CVoiceEntry& entry) { return entry.first == nullptr; }),
                           m_voices.end());
        return removed;
    }
    void RenderEntry(CVoiceEntry& entry, bool first, double* buffer, int frames, int channels);

    std::unique_ptr<GT::IMutex> m_voiceLock;
    // Under the voice lock: the changes handed over (their strings made once, with room for names).
    std::array<CChange, kPendingChanges> m_changes;
    std::size_t m_changeCount = 0;
    // Set with each change: a rendering thread that owns the voices tries the lock only then.
    std::atomic<bool> m_changesWaiting{false};
    // The thread the voices belong to (none until a first block), and the one rendering a block.
    std::atomic<std::thread::id> m_renderThread{};
    std::atomic<std::thread::id> m_blockThread{};
    // Of the rendering thread, or of whoever acts directly.
    std::vector<std::unique_ptr<CVoice>> m_pool;
    std::vector<CVoice*> m_idleVoices;
    std::vector<CVoiceEntry> m_voices;
    // Silenced voices taken out of the list before the block they would have rendered.
    int m_takenSilentVoices = 0;
    CBufferedWaveSamples::CLookup m_tones{CBufferedWaveSamples::Instance()};
    std::atomic<double> m_masterGain{1.0};
    std::atomic<double> m_targetMasterGain{1.0};
    std::atomic<int> m_voiceLimit{kNoVoiceLimit};
};
