/*
 * Mixes the synthesizer's voices into each block and manages their lifetime. A request acts on the
 * voice list at once when ActsDirectly allows. Otherwise it is queued in a fixed array of changes,
 * which PrepareBlock applies on the rendering thread once it gets the voice lock without waiting.
 * A voice comes from a preallocated pool, then from a silenced voice, and only then from the heap;
 * a pooled voice goes back to the pool when removed. Generate renders only on the thread that last
 * applied the changes: it sums every voice into the block through RenderEntry and then drops
 * finished voices.
 */
#include "audio/SynthesizeGenerator.h"

#include "audio/PanLaw.h"
#include "foundation/StringConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// The master gain moves this much per frame toward its target, so going from 0 to 1 takes 2500
// frames.
constexpr double kMasterGainStep = 0.0004;
// A fading voice loses this much per output sample, counting each channel of a frame, so a full
// fade takes 10000 samples, or 5000 stereo frames.
constexpr double kFadeStep = 0.0001;
// Puts the hold and release points of a sustained envelope near the top of the int32 frame range.
constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

// The loop modes Start accepts; any other mode makes the start fail.
bool IsKnownLoopMode(std::uint32_t mode) {
    switch (mode) {
    case 0: case 1: case 3: case 7: case 8: case 9: case 11: case 15:
        return true;
    default:
        return false;
    }
}

// The master gain one ramp step closer to the target.
double StepTowards(double gain, double target) {
    // A step never overshoots, so the gain ends up exactly equal to the target. For example,
    // 0.9998 toward 1.0 lands on 1.0. RenderEntry's run path depends on that equality.
    if (gain < target)
        return std::min(gain + kMasterGainStep, target);
    if (gain > target)
        return std::max(gain - kMasterGainStep, target);
    return gain;
}

// A frame clamped into the tone's frames (0 for a tone without frames).
double ClampFrame(std::int64_t frame, std::int32_t frameCount) {
    // For example, frame 5000 on a 4000-frame tone gives 3999 and frame -3 gives 0. With
    // frameCount 0 the upper bound is max(-1, 0), so every frame maps to 0.
    return static_cast<double>(std::clamp<std::int64_t>(frame, 0, std::max(frameCount - 1, 0)));
}

// Builds a six-point linear curve from attack, decay, sustain, hold and release. A request that
// keeps full level all the way, with no attack or release time, leaves the envelope empty, and the
// decorator then plays the tone with gain 1.
void BuildEnvelope(SL::CEnvelope& envelope, const CSynthesizeGenerator::CVoiceRequest& r) {
    envelope.SetCurveType(SL::IEnvelope::CCurveType::kLinear);
    // A negative hold level means the sustain level is held.
    const double hold = r.holdLevel >= 0.0 ? r.holdLevel : r.sustainLevel;
    if (r.attackTime == 0 && r.attackLevel == 1.0 && r.decayLevel == 1.0 && r.sustainLevel == 1.0 &&
        hold == 1.0 && r.releaseTime == 0)
        return;
    // A zero time still spans one frame, so the points' x values keep increasing. For example,
    // attack 0, decay 100 and sustain 0 give a=1, ad=101 and ads=102.
    auto time = [](std::int32_t t) { return t == 0 ? 1.0 : static_cast<double>(t); };
    const double a = time(r.attackTime);
    const double ad = a + time(r.decayTime);
    const double ads = ad + time(r.sustainTime);
    // When sustain and hold are both 0, the hold point sits one frame after sustain, so the voice
    // falls silent at once. Otherwise it sits releaseTime frames below the int32 maximum.
    double h = r.sustainLevel == 0.0 && hold == 0.0 ? ads + 1.0 : static_cast<double>(kLargest) - r.releaseTime;
    // With release 0, h would equal the maximum. Moving it down one puts the last point, h +
    // time(0) = h + 1, exactly at the maximum.
    if (h == static_cast<double>(kLargest))
        h = kLargest - 1.0;
    // The curve starts at 0 when there is an attack, and at full level when there is none.
    const SL::CEnvelopePoint points[] = {{0.0, r.attackTime != 0 ? 0.0 : 1.0},
                                         {a, r.attackLevel},
                                         {ad, r.decayLevel},
                                         {ads, r.sustainLevel},
                                         {h, hold},
                                         {h + time(r.releaseTime), 0.0}};
    // If the six points do not all end up in the set, the envelope is cleared, and the voice plays
    // without one rather than with part of a curve.
    for (const SL::CEnvelopePoint& point : points)
        envelope.Points().insert(point);
    if (envelope.Points().size() != 6)
        envelope.Points().clear();
}

} // namespace

// Reserves the names, envelope points and channel gains ahead of time, and builds the decorator
// once over an empty tone iterator. Starting a voice later then reuses this storage; it does not
// allocate while the names and the points stay within these sizes.
CSynthesizeGenerator::CVoice::CVoice() {
    name.reserve(48);
    toneName.reserve(48);
    envelope.Points().reserve(8);
    channelGains.reserve(8);
    source = std::make_shared<CDecorator>(std::make_shared<CToneIterator>(nullptr, nullptr), envelope);
    source->ReserveEnvelope(8);
}

// The tone's size, the level and the output scale are copied before the loop mode is checked. An
// unknown mode returns false, and the caller hands the voice back.
bool CSynthesizeGenerator::CVoice::Start(std::shared_ptr<const CBufferedWaveSample<double>> tone,
                                         const CVoiceRequest& request, int outputChannels) {
    name.clear();
    toneFrameCount = tone->Attribute().FrameCount();
    toneChannelCount = tone->Attribute().ChannelCount();
    gain = request.level;
    outputScale = request.outputScale;
    // Modes 0 and 8 count as unlooped, so the voice finishes when its iterator runs out. Mode 8
    // still passes the loop to the tone iterator below.
    looped = request.loopMode != 0 && request.loopMode != 8;
    if (!IsKnownLoopMode(request.loopMode))
        return false;
    // Starts from m_freshLoop's values, so no loop setting survives from the voice's earlier use.
    loop.CopyValues(m_freshLoop);
    loop.SetLoopMode(SL::CLoopMode(static_cast<int>(request.loopMode)));
    if (looped) {
        // Positions come from card data unchecked: they are held inside the tone's frames.
        loop.SetLoopStart(ClampFrame(request.loopStart, toneFrameCount));
        loop.SetPlayStart(ClampFrame(request.playStart, toneFrameCount));
        // A loop end of -1 stands for the tone's last frame.
        loop.SetLoopEnd(request.loopEnd == -1 ? ClampFrame(toneFrameCount - 1, toneFrameCount)
                                              : ClampFrame(request.loopEnd, toneFrameCount));
        loop.Normalize();
    }
    envelope.Points().clear();
    BuildEnvelope(envelope, request);
    // Only mode 0 gives the iterator no loop.
    source->Inner().Reset(std::move(tone), request.loopMode != 0 ? &loop : nullptr);
    source->Reset(envelope);
    // Every output channel starts with an equal share, 0.5 each on stereo, until SetPan changes
    // it. Zero channels leave no gains, and RenderEntry's spread path then scales nothing.
    channelGains.assign(static_cast<std::size_t>(std::max(outputChannels, 0)),
                        outputChannels > 0 ? 1.0 / outputChannels : 0.0);
    name.assign(request.name);
    toneName.assign(request.toneName);
    return true;
}

// Lets go of the tone and the loop, so an idle pooled voice keeps no sample data alive.
void CSynthesizeGenerator::CVoice::Idle() {
    source->Inner().Reset(nullptr, nullptr);
    name.clear();
    toneName.clear();
}

void CSynthesizeGenerator::CVoice::SetPan(std::uint8_t pan) {
    SL::SetVoicePan(*this, pan, [](int p, double& left, double& right) {
        PanLawGains(static_cast<unsigned>(p), left, right);
    });
}

// Creates kPooledVoices voices, all idle, and reserves the voice list for twice that many. Every
// queued change gets room for its names, so starts within the pool need no new voice.
CSynthesizeGenerator::CSynthesizeGenerator(int framesPerBlock, const SL::CSampleAttribute& attribute)
    : ASynthWaveGenerator(attribute, framesPerBlock), m_voiceLock(GT::IMutex::Create()) {
    m_voices.reserve(2 * kPooledVoices);
    m_pool.reserve(kPooledVoices);
    m_idleVoices.reserve(kPooledVoices);
    for (int i = 0; i < kPooledVoices; ++i) {
        m_pool.push_back(std::make_unique<CVoice>());
        m_pool.back()->pooled = true;
        m_idleVoices.push_back(m_pool.back().get());
    }
    for (CChange& change : m_changes) {
        change.name.reserve(48);
        change.toneName.reserve(48);
    }
}

CSynthesizeGenerator::~CSynthesizeGenerator() {
    // Nothing renders any more: the voices go whoever they belonged to.
    RemoveAllVoicesLocked();
}

// The pad's four envelope entries become attack, decay, sustain and release. Each entry's position
// gives a time and its level gives a level, and the fourth level becomes the hold level. The pad's
// gain becomes the output scale.
CSynthesizeGenerator::CVoiceRequest CSynthesizeGenerator::ToVoiceRequest(const CPadVoiceRequest& pad) {
    CVoiceRequest request;
    request.name = pad.name;
    request.level = pad.level;
    request.pan = pad.pan;
    request.outputScale = pad.gain;
    request.toneName = pad.waveName;
    request.loopMode = static_cast<std::uint32_t>(pad.loopMode);
    request.loopStart = pad.loopStart;
    request.playStart = pad.start;
    request.loopEnd = pad.end;
    request.attackTime = pad.envelope[0].position;
    request.attackLevel = pad.envelope[0].level;
    request.decayTime = pad.envelope[1].position;
    request.decayLevel = pad.envelope[1].level;
    request.sustainTime = pad.envelope[2].position;
    request.sustainLevel = pad.envelope[2].level;
    request.releaseTime = pad.envelope[3].position;
    request.holdLevel = pad.envelope[3].level;
    return request;
}

// Takes the next free slot of the fixed array, or returns nullptr and drops the change when the
// array is full. Raising the waiting flag makes PrepareBlock try the lock even on the thread that
// already owns the voices.
CSynthesizeGenerator::CChange* CSynthesizeGenerator::AddChange(CChange::EKind kind) {
    if (m_changeCount == m_changes.size())
        return nullptr;
    CChange& change = m_changes[m_changeCount++];
    change.kind = kind;
    m_changesWaiting.store(true, std::memory_order_release);
    return &change;
}

// Runs under the voice lock and replays the queued changes in the order they were added.
void CSynthesizeGenerator::ApplyChanges() {
    for (std::size_t i = 0; i < m_changeCount; ++i) {
        CChange& change = m_changes[i];
        switch (change.kind) {
        case CChange::kStart:
            // The request's names are taken from the change's own strings, which the queuing side
            // filled in.
            change.request.name = change.name;
            change.request.toneName = change.toneName;
            StartVoiceLocked(change.request, change.mode);
            break;
        case CChange::kRemove:
            RemoveVoicesLocked(&change.name, 1);
            break;
        case CChange::kRemoveAll:
            RemoveAllVoicesLocked();
            break;
        case CChange::kRewind:
            SL::RewindVoices(m_voices);
            break;
        }
    }
    // Emptying the array here is the only thing that frees room for later changes, apart from
    // RemoveAllVoices.
    m_changeCount = 0;
    m_changesWaiting.store(false, std::memory_order_relaxed);
}

// Returns what StartVoiceLocked returns when it acts directly: 0 for nothing, 1 for started, 2 for
// retriggered. A queued start returns 1, and a start that cannot be queued returns 0.
int CSynthesizeGenerator::StartOrHandOver(const CVoiceRequest& request, int mode) {
    if (ActsDirectly())
        return StartVoiceLocked(request, mode);
    // A block thread that has not taken the voices over yet holds no lock: the hit is lost.
    CChange* change = IsBlockThread() ? nullptr : AddChange(CChange::kStart);
    if (!change)
        return 0;
    change->mode = mode;
    change->request = request;
    change->name.assign(request.name);
    change->toneName.assign(request.toneName);
    return 1;
}

// Acting directly returns DeleteVoicesIf's result. Otherwise it queues one removal per name,
// silently skipping names once the array is full, and returns 0; a block thread returns 0 at once.
int CSynthesizeGenerator::RemoveOrHandOver(const std::string* names, std::size_t count) {
    if (ActsDirectly())
        return RemoveVoicesLocked(names, count);
    if (IsBlockThread())
        return 0;
    for (std::size_t i = 0; i < count; ++i)
        if (CChange* change = AddChange(CChange::kRemove))
            change->name.assign(names[i]);
    return 0;
}

int CSynthesizeGenerator::StartVoice(const CModifiedMutexLocker&, const CVoiceRequest& request, int mode) {
    return StartOrHandOver(request, mode);
}

int CSynthesizeGenerator::StartVoice(const CPadVoiceRequest& request, int mode) {
    return StartOrHandOver(ToVoiceRequest(request), mode);
}

// Stops at the first request that gives 0 and then returns 0, even if earlier requests started.
// Retriggered voices (2) are not counted.
int CSynthesizeGenerator::StartVoices(const CModifiedMutexLocker&, const std::vector<CVoiceRequest>& requests) {
    int started = 0;
    for (const CVoiceRequest& request : requests) {
        const int result = StartOrHandOver(request, 0);
        if (result == 0)
            return 0;
        if (result == 1)
            ++started;
    }
    return started;
}

// A request with output scale 0 starts nothing. If a voice of that name is playing, mode 0
// retriggers it in place with the new level and pan, seeks it to 0 and returns 2. Mode 2 starts
// the new voice under a unique name. Any other mode fades the playing voice out under a new name
// and gives the request's name to the new voice.
int CSynthesizeGenerator::StartVoiceLocked(const CVoiceRequest& request, int mode) {
    if (request.outputScale == 0.0)
        return 0;
    bool uniqueName = false;
    if (CVoiceEntry* playing = SL::FindVoiceEntryByName(m_voices, request.name)) {
        CVoice& voice = *playing->first;
        if (mode == 0) {
            voice.gain = request.level;
            voice.SetPan(request.pan);
            voice.source->Seek(0);
            return 2;
        }
        if (mode == 2) {
            uniqueName = true;
        } else {
            // The playing voice fades out under a name of its own.
            SL::BeginFadeOut(playing->second);
            UniqueVoiceNameInto(voice.name, voice.name);
        }
    }
    // Only sounding voices count toward the limit, and the check comes before the new voice joins
    // the list.
    if (SL::CountSoundingVoices(m_voices) >= m_voiceLimit.load(std::memory_order_relaxed))
        SL::ReleaseOldestVoice(m_voices, false);
    CVoice* voice = StartPooledVoice(request);
    if (!voice)
        return 0;
    if (uniqueName)
        UniqueVoiceNameInto(request.name, voice->name);
    // Pan is applied only on two-channel output; on any other layout the equal gains from Start
    // stay.
    if (ChannelCount() == 2)
        voice->SetPan(request.pan);
    // New voices go at the end, so the list stays in start order, oldest first.
    m_voices.emplace_back(voice, CVoiceState());
    return 1;
}

// A tone that is missing, has no samples or has no channels starts nothing. A voice whose Start
// fails goes back through ReturnVoice, which pools or deletes it.
CSynthesizeGenerator::CVoice* CSynthesizeGenerator::StartPooledVoice(const CVoiceRequest& request) {
    CBufferedWaveSamples::CRecordPtr tone = m_tones.Find(request.toneName);
    if (!tone || tone->SampleCount() <= 0 || tone->Attribute().ChannelCount() <= 0)
        return nullptr;
    CVoice* voice = nullptr;
    if (!m_idleVoices.empty()) {
        voice = m_idleVoices.back();
        m_idleVoices.pop_back();
    } else if (!(voice = TakeSilencedVoice())) {
        voice = new CVoice(); // past the pool: more voices than kPooledVoices sound at once
    }
    if (!voice->Start(std::move(tone), request, ChannelCount())) {
        ReturnVoice(voice);
        return nullptr;
    }
    return voice;
}

// Takes the first, and so oldest, entry whose fade reached 0, and takes it off the list. Counting
// it lets Generate make up the master-gain steps that voice would have taken.
CSynthesizeGenerator::CVoice* CSynthesizeGenerator::TakeSilencedVoice() {
    // Between blocks, only a silenced voice has no fade left.
    const auto silenced = std::find_if(m_voices.begin(), m_voices.end(),
                                       [](const CVoiceEntry& entry) { return entry.second.fade == 0.0; });
    if (silenced == m_voices.end())
        return nullptr;
    CVoice* voice = silenced->first;
    m_voices.erase(silenced);
    ++m_takenSilentVoices;
    return voice;
}

// A pooled voice goes back to the idle list; a voice created past the pool is deleted.
void CSynthesizeGenerator::ReturnVoice(CVoice* voice) {
    voice->Idle();
    if (voice->pooled)
        m_idleVoices.push_back(voice); // room reserved for every pooled voice
    else
        delete voice;
}

// Removes every voice whose name is among the given names; a name given twice does no harm.
int CSynthesizeGenerator::RemoveVoicesLocked(const std::string* names, std::size_t count) {
    return DeleteVoicesIf([&](const CVoiceEntry& entry) {
        return std::find(names, names + count, entry.first->name) != names + count;
    });
}

int CSynthesizeGenerator::RemoveVoices(const CModifiedMutexLocker&, const std::vector<std::string>& names) {
    return RemoveOrHandOver(names.data(), names.size());
}

bool CSynthesizeGenerator::RemoveVoice(const CModifiedMutexLocker&, const std::string& name) {
    return RemoveOrHandOver(&name, 1) == 1;
}

bool CSynthesizeGenerator::RemoveVoice(const std::string& name) {
    return RemoveOrHandOver(&name, 1) == 1;
}

// Also forgets the silenced voices taken since the last block, so the next Generate makes up no
// master-gain steps for them.
void CSynthesizeGenerator::RemoveAllVoicesLocked() {
    for (CVoiceEntry& entry : m_voices)
        ReturnVoice(entry.first);
    m_voices.clear();
    m_takenSilentVoices = 0;
}

// Returns 0 whichever way it goes.
int CSynthesizeGenerator::RemoveAllVoices(const CModifiedMutexLocker&) {
    if (ActsDirectly()) {
        RemoveAllVoicesLocked();
    } else {
        m_changeCount = 0; // what waits would be undone
        AddChange(CChange::kRemoveAll);
    }
    return 0;
}

// Rewinds at once when it may act directly; otherwise it queues the rewind, which is dropped if
// the array is full.
void CSynthesizeGenerator::RewindAllVoices(const CModifiedMutexLocker&) {
    if (ActsDirectly())
        SL::RewindVoices(m_voices);
    else
        AddChange(CChange::kRewind);
}

// Copies each voice's name with its state from the last render, in list order.
void CSynthesizeGenerator::ListVoices(const CModifiedMutexLocker&, std::vector<CVoiceInfo>& out) const {
    out.clear();
    for (const CVoiceEntry& entry : m_voices)
        out.push_back({entry.first->name, entry.second});
}

CSynthesizeGenerator::CVoice* CSynthesizeGenerator::FindVoice(const CModifiedMutexLocker&, const std::string& name) {
    return SL::FindVoiceByName(m_voices, name);
}

CSynthesizeGenerator::CVoiceEntry* CSynthesizeGenerator::FindVoiceEntry(const CModifiedMutexLocker&,
                                                                        const std::string& name) {
    return SL::FindVoiceEntryByName(m_voices, name);
}

int CSynthesizeGenerator::AudibleVoiceCount(const CModifiedMutexLocker&) const {
    return SL::CountSoundingVoices(m_voices);
}

void CSynthesizeGenerator::SilenceOldestVoice(const CModifiedMutexLocker&) {
    SL::ReleaseOldestVoice(m_voices, false);
}

std::string CSynthesizeGenerator::UniqueVoiceName(const CModifiedMutexLocker&, const std::string& name) const {
    return UniqueVoiceNameLocked(name);
}

std::string CSynthesizeGenerator::UniqueVoiceNameLocked(const std::string& name) const {
    std::string unique;
    UniqueVoiceNameInto(name, unique);
    return unique;
}

// Gives the name itself when no voice has it. Otherwise it gives name.N with the smallest free N
// from 0, padded to three digits below 1000. For example, with kick and kick.000 taken, the result
// is kick.001, and N = 1234 gives kick.1234.
void CSynthesizeGenerator::UniqueVoiceNameInto(std::string_view name, std::string& out) const {
    auto taken = [&](std::string_view candidate) {
        return std::any_of(m_voices.begin(), m_voices.end(),
                           [&](const CVoiceEntry& entry) { return entry.first->name == candidate; });
    };
    if (!taken(name)) {
        // Skips copying when out already is the text the name views.
        if (out.data() != name.data() || out.size() != name.size())
            out.assign(name);
        return;
    }
    // The candidates are built on the stack: out may be the string the name views.
    char buffer[224];
    // Names over 200 characters use the formatted path on a heap copy taken before out changes,
    // because the name, the dot and the digits might not fit in the 224-byte buffer.
    const std::string base = name.size() > 200 ? std::string(name) : std::string();
    if (!base.empty()) {
        for (int n = 0;; ++n)
            if (std::string candidate = U::FormatString("%s.%03d", base.c_str(), n); !taken(candidate)) {
                out = candidate;
                return;
            }
    }
    std::memcpy(buffer, name.data(), name.size());
    buffer[name.size()] = '.';
    char* digits = buffer + name.size() + 1;
    // The dot stays in place; each try writes its zero padding and digits over the previous try's.
    for (int n = 0;; ++n) {
        char* end = digits;
        for (int width = n < 100 ? (n < 10 ? 2 : 1) : 0; width > 0; --width)
            *end++ = '0';
        end = std::to_chars(end, buffer + sizeof buffer, n).ptr;
        const std::string_view candidate(buffer, static_cast<std::size_t>(end - buffer));
        if (!taken(candidate)) {
            out.assign(candidate);
            return;
        }
    }
}

// Mixes one voice into the block: the first voice writes the buffer and later voices add to it.
// Each sample is the tone value × channel gain × level × fade × master gain × output scale.
// lastValue keeps the last channel's sample before the output scale. The voice's state is
// refreshed afterward for the finish check in Generate.
void CSynthesizeGenerator::RenderEntry(CVoiceEntry& entry, bool first, double* buffer, int frames, int channels) {
    CVoice& voice = *entry.first;
    CVoiceState& state = entry.second;
    CVoice::CDecorator& it = *voice.source;
    const double level = voice.gain;
    const double scale = voice.outputScale;
    const int toneChannels = voice.toneChannelCount;
    // Spread means the tone has fewer channels than the output, so one tone sample feeds every
    // output channel.
    const bool spread = toneChannels < channels;
    const std::size_t gainCount = voice.channelGains.size();
    const double* gains = voice.channelGains.data();
    // Kept in locals for the block: the output buffer cannot alias them.
    double fade = state.fade;
    double lastValue = state.lastValue;
    double masterGain = m_masterGain.load(std::memory_order_relaxed);
    const double target = m_targetMasterGain.load(std::memory_order_relaxed);
    double* out = buffer;
    auto stepMasterGain = [&] { masterGain = StepTowards(masterGain, target); };
    // The common case, a mono tone on stereo output, in a loop of its own; runs of frames without
    // a fade, a master-gain step, a loop turn or an envelope point are read in one go.
    const bool monoOnStereo = spread && toneChannels == 1 && channels == 2 && gainCount == 2;
    constexpr int kRunFrames = 64;
    double run[kRunFrames];
    for (int f = 0; monoOnStereo && f < frames;) {
        // Runs are read only while no fade is in progress and the master gain has settled, since
        // both change per sample. When ReadRun gives 0, one frame goes down the per-sample path
        // below.
        if (fade == 1.0 && masterGain == target) {
            const int count = it.ReadRun(run, std::min(frames - f, kRunFrames));
            for (int k = 0; k < count; ++k, out += 2) {
                const double left = run[k] * gains[0] * level * masterGain;
                const double right = run[k] * gains[1] * level * masterGain;
                lastValue = right;
                out[0] = first ? left * scale : out[0] + left * scale;
                out[1] = first ? right * scale : out[1] + right * scale;
            }
            f += count;
            if (count > 0)
                continue;
        }
        // In the per-sample path the master gain steps once per frame and the fade once per
        // channel.
        ++f;
        stepMasterGain();
        const double value = it.Value();
        it.Next();
        double left = value * gains[0] * level;
        if (fade != 1.0) {
            // For example, a fade at 0.5 drops to 0.4999 for the left sample and to 0.4998 for the
            // right.
            fade = std::max(fade - kFadeStep, 0.0);
            left *= fade;
        }
        left *= masterGain;
        double right = value * gains[1] * level;
        if (fade != 1.0) {
            fade = std::max(fade - kFadeStep, 0.0);
            right *= fade;
        }
        right *= masterGain;
        lastValue = right;
        out[0] = first ? left * scale : out[0] + left * scale;
        out[1] = first ? right * scale : out[1] + right * scale;
        out += 2;
    }
    for (int f = 0; !monoOnStereo && f < frames; ++f) {
        stepMasterGain();
        // Spread: every output channel reads the same tone sample, so it is read once a frame.
        const double spreadValue = spread ? it.Value() : 0.0;
        // Only the first channel of a tone frame is heard; the extra Next calls skip the frame's
        // other channels.
        if (spread)
            for (int c = 0; c < toneChannels; ++c)
                it.Next();
        for (int i = 0; i < channels; ++i, ++out) {
            double v;
            if (spread) {
                v = spreadValue;
                // Output channels past the gain count take the value unscaled.
                if (static_cast<std::size_t>(i) < gainCount)
                    v *= gains[i];
            } else {
                v = it.Value();
                it.Next();
            }
            double m = v * level;
            if (fade != 1.0) {
                fade = std::max(fade - kFadeStep, 0.0);
                m *= fade;
            }
            m *= masterGain;
            lastValue = m;
            m *= scale;
            if (first)
                *out = m;
            else
                *out += m;
        }
        // When the tone has more channels than the output, the frame's surplus channels are
        // skipped so the next frame starts aligned.
        if (!spread)
            for (int c = channels; c < toneChannels; ++c)
                it.Next();
    }
    state.fade = fade;
    state.lastValue = lastValue;
    m_masterGain.store(masterGain, std::memory_order_relaxed);
    state.position = it.Position();
    state.envelopeEnd = SL::EnvelopeEndFrame(voice.envelope, it.HasEnvelope());
    state.valid = it.IsValid();
    state.looped = voice.looped;
    // A looped voice is finished once its position passes the envelope's end; an unlooped one is
    // finished when its iterator is no longer valid.
    state.finished = voice.looped ? state.envelopeEnd < state.position : !state.valid;
    state.envelopeLevel = it.Gain();
    state.gain = level;
}

// Records the block thread. Unless this thread already owns the voices and nothing is queued, it
// tries the voice lock once. On success this thread becomes the owner and applies the queued
// changes.
void CSynthesizeGenerator::PrepareBlock() {
    const std::thread::id self = std::this_thread::get_id();
    m_blockThread.store(self, std::memory_order_relaxed);
    if (m_renderThread.load(std::memory_order_relaxed) == self && !m_changesWaiting.load(std::memory_order_acquire))
        return;
    // Never waits: while another thread holds the lock, its changes wait for a later block.
    if (m_voiceLock->TryLock()) {
        m_renderThread.store(self, std::memory_order_relaxed);
        ApplyChanges();
        m_voiceLock->Unlock();
    }
}

void CSynthesizeGenerator::Generate(std::mutex&, double* buffer, int frames, int channels) {
    // Only the thread the voices belong to renders them; a new rendering thread that found the
    // lock taken by another plays silence until it takes them over.
    const bool owned = m_renderThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    m_blockThread.store(std::thread::id(), std::memory_order_relaxed);
    if (!owned) {
        std::fill(buffer, buffer + static_cast<std::ptrdiff_t>(frames) * channels, 0.0);
        return;
    }
    // The silenced voices taken for starts would have rendered this block in silence, each
    // stepping the master gain at every frame, before any voice that sounds (they were older).
    const int taken = std::exchange(m_takenSilentVoices, 0);
    const double target = m_targetMasterGain.load(std::memory_order_relaxed);
    double masterGain = m_masterGain.load(std::memory_order_relaxed);
    // For example, two taken voices and 256 frames allow up to 512 steps, which stop early once
    // the gain reaches the target.
    const long steps = static_cast<long>(taken) * frames;
    for (long step = 0; step < steps && masterGain != target; ++step)
        masterGain = StepTowards(masterGain, target);
    if (m_voices.empty()) {
        // With no voices and nothing to make up, the gain jumps straight to the target.
        m_masterGain.store(taken > 0 ? masterGain : target, std::memory_order_relaxed);
        std::fill(buffer, buffer + static_cast<std::ptrdiff_t>(frames) * channels, 0.0);
        return;
    }
    m_masterGain.store(masterGain, std::memory_order_relaxed);
    bool first = true;
    for (CVoiceEntry& entry : m_voices) {
        RenderEntry(entry, first, buffer, frames, channels);
        first = false;
    }
    // Finished and faded voices go at once: a voice started later under the same name can never
    // be taken for one of them.
    DeleteVoicesIf([](const CVoiceEntry& entry) { return entry.second.IsFinished(); });
}
