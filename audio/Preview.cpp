/*
 * Schedules drum-pad notes for preview playback with two event lists. Callers fill one list under
 * the recursive mutex: each event carries its distance from the previous event in ticks, and that
 * distance is added to a running sample time at the fill tempo. Meanwhile OnBlock, on the audio
 * thread, dispatches the other list. When the playing list has played through, DispatchEvents
 * clears m_active and keeps where the next list's time 0 lies; OnBlock then asks the current
 * previewer for another cycle and swaps the lists. A tempo change scales the playing list's times
 * by m_ratio per thousand until the next swap.
 */
#include "audio/Preview.h"

#include "audio/PanLaw.h"
#include "audio/Previewer.h"
#include "audio/SynthesizeGenerator.h"

#include <algorithm>
#include <limits>

namespace {

// Never destroyed: listeners owned by other statics may go after this file's statics have.
std::vector<CPreview::IListener*>& Listeners() {
    static auto* const listeners = new std::vector<CPreview::IListener*>;
    return *listeners;
}

// Level factors in 256ths: (v + 1)^2 / 64, at least 2, with 1 for velocity 0. Velocity 127 gives
// 128 * 128 / 64 = 256, a gain of 1.0; velocity 7 gives 64 / 64 = 1, raised to 2 (2/256).
const std::array<int, 128>& VelocityTable() {
    static const std::array<int, 128> table = [] {
        std::array<int, 128> t{};
        t[0] = 1;
        for (int v = 1; v < 128; ++v)
            t[static_cast<std::size_t>(v)] = std::max(2, (v + 1) * (v + 1) / 64);
        return t;
    }();
    return table;
}

} // namespace

CPreview::IListener::IListener() {
    Listeners().push_back(this);
}

CPreview::IListener::~IListener() {
    auto& listeners = Listeners();
    // The swap-and-erase also removes duplicates, so a listener registered twice is gone after one
    // destruction.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

void CPreview::IListener::OnPreviewStateChanged(int) {}

CPreview::CPreview(CSynthesizeGenerator& synthesizer, IPreviewClock& clock)
    : m_synthesizer(synthesizer), m_clock(clock) {
    // Room enough that filling a list on the audio thread does not allocate.
    for (CEventList& list : m_lists)
        list.events.reserve(8192);
    // The modifier is the synthesizer's guarded way of changing its settings; the scheduler never
    // starts more than this many voices at once.
    CSynthesizeGenerator::CModifier modifier(m_synthesizer);
    modifier.SetVoiceLimit(kVoiceLimit);
}

CPreview::~CPreview() = default;

void CPreview::SetDrumKit(std::shared_ptr<const CDrumKit> kit) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_kit == kit)
            return;
        // After the swap, `kit` holds the replaced kit, which is then handed to m_retiredKits
        // outside the lock.
        m_kit.swap(kit);
    }
    // A list clear on the audio thread must never drop a kit's last reference (its pads and names
    // would be freed there): the replaced kit is kept until no list holds it, and let go here.
    m_retiredKits.Retire(std::move(kit));
}

std::shared_ptr<const CDrumKit> CPreview::DrumKit() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_kit;
}

double CPreview::VelocityGain(int velocity, bool linear) {
    if (linear)
        return velocity / 127.0;
    // Masking keeps any int inside the table: velocity 130 reads entry 2.
    return VelocityTable()[static_cast<std::size_t>(velocity & 127)] / 256.0;
}

void CPreview::PanGains(unsigned pan, double& left, double& right) {
    PanLawGains(pan, left, right);
}

double CPreview::TicksToSamples(double ticks, unsigned ticksPerQuarter, unsigned tempo, unsigned sampleRate) {
    // Samples per quarter are (600 / tempo) * sampleRate: at tempo 1200 a quarter (96 ticks) is
    // 0.5 * 44100 = 22050 samples.
    return ticks / ticksPerQuarter * (600.0 / tempo) * sampleRate;
}

double CPreview::SamplesToTicks(std::int64_t samples, unsigned ticksPerQuarter, unsigned tempo, unsigned sampleRate) {
    // A 64-bit product: long plays do not wrap.
    return static_cast<double>(samples * static_cast<std::int64_t>(ticksPerQuarter)) /
           ((600.0 / tempo) * sampleRate);
}

// Converts at the base tempo of the playing list, then applies the tempo ratio. For example, at
// ratio 1500 a base-tempo result of 96 ticks becomes 144. Before any swap the base tempo is 0, and
// the result is 0.
int CPreview::SampleTimeToTick(int samples) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_baseTempo == 0)
        return 0;
    const double ticks = SamplesToTicks(samples, kTicksPerQuarter, m_baseTempo, kSampleRate);
    std::int64_t tick = static_cast<std::int64_t>(std::clamp(ticks, -2147483648.0, 2147483647.0));
    if (m_ratio != 1000)
        tick = tick * m_ratio / 1000;
    return static_cast<int>(std::clamp<std::int64_t>(tick, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void CPreview::SetTempo(unsigned tempo) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (tempo == 0 || m_baseTempo == 0)
        return;
    // At least 1: a tempo far below the list's never divides by zero.
    m_ratio = std::max<unsigned>(1, static_cast<unsigned>(std::uint64_t{tempo} * 1000 / m_baseTempo));
}

void CPreview::ClearFillList() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The very first call only picks list 0 as the fill list; until then ScheduleEvent,
    // ScheduleNote and Start refuse to work.
    if (!m_fill) {
        m_fill = &m_lists[0];
        return;
    }
    m_fill->events.clear();
    m_fill->kit.reset();
    m_fillPosition = 0.0;
}

void CPreview::AdvanceFillPosition(CEvent& event, std::uint32_t ticks) {
    // The position accumulates as a double and is converted per event, so rounding does not add up
    // over many short deltas.
    m_fillPosition += TicksToSamples(ticks, kTicksPerQuarter, m_fillTempo, kSampleRate);
    event.sampleTime = static_cast<std::int32_t>(std::clamp(m_fillPosition, 0.0, 2147483647.0));
}

bool CPreview::ScheduleEvent(std::uint32_t type, std::uint32_t ticks, std::int32_t info1, std::int32_t info2,
                             std::int32_t info3) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_fill)
        return false;
    CEvent& event = m_fill->events.emplace_back();
    event.type = type;
    event.info1 = info1;
    event.info2 = info2;
    event.info3 = info3;
    AdvanceFillPosition(event, ticks);
    return true;
}

bool CPreview::ScheduleCycleStart(unsigned tempo, std::uint32_t ticks, std::int32_t info1, std::int32_t info2,
                                  std::int32_t info3) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_fill)
        return false;
    // Tempo 0 adds no cycle-start event; it only sets the fill tempo to 1 and still reports
    // success.
    if (tempo == 0) {
        m_fillTempo = 1;
        return true;
    }
    m_fillTempo = tempo;
    return ScheduleEvent(kCycleStart, ticks, info1, info2, info3);
}

bool CPreview::ScheduleNote(const CPattern::CEvent& note, std::uint32_t ticks, std::int32_t info1,
                            std::int32_t info2, std::int32_t info3) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_fill || !m_kit)
        return false;
    CEvent& event = m_fill->events.emplace_back();
    event.type = kPadNote;
    event.info1 = info1;
    event.info2 = info2;
    event.info3 = info3;
    // A note whose pad the kit lacks still takes its place as kNothing, so its ticks keep
    // advancing the list's time.
    if (const CDrumPad* pad = m_kit->Pad(note.note)) {
        // Storing the kit in the list keeps it alive for dispatch even after SetDrumKit replaces
        // it.
        if (m_fill->kit != m_kit)
            m_fill->kit = m_kit;
        // Only the pad's index is stored; dispatch looks it up in the kit the list holds, so no
        // pad is copied.
        event.padIndex = static_cast<std::int32_t>(pad - m_kit->Pads().data());
        event.levelScale = VelocityGain(note.velocity, false);
    } else {
        event.type = kNothing;
    }
    AdvanceFillPosition(event, ticks);
    return true;
}

void CPreview::SwapEventLists() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The list just filled becomes the playing one, and the old playing list becomes the next fill
    // list. Its length in samples, and its fill tempo as the base tempo, start a fresh ratio of
    // 1000.
    CEventList* filled = m_fill ? m_fill : &m_lists[0];
    m_active = filled;
    m_fill = OtherList(filled);
    m_activeLength = m_fillPosition;
    m_fillPosition = 0.0;
    m_ratio = 1000;
    m_baseTempo = m_fillTempo;
}

int CPreview::Start(bool swap) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Returns 0 until ClearFillList has run once.
        if (!m_fill)
            return 0;
        if (swap)
            SwapEventLists();
        else
            m_active = OtherList(m_fill);
        m_dispatchIndex = 0;
        m_activeOffset = 0.0;
        m_clock.ResetPosition();
    }
    // Listeners are told outside the lock, so their handlers may call back into the scheduler.
    NotifyListeners(0);
    return 1;
}

void CPreview::Stop() {
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_active = nullptr;
        for (CEventList& list : m_lists) {
            list.events.clear();
            // Dropping both lists' kits lets a replaced kit be released on the next SetDrumKit.
            list.kit.reset();
        }
    }
    NotifyListeners(1);
}

bool CPreview::IsActive() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_active != nullptr;
}

void CPreview::OnBlock(std::int64_t startFrame, int frames) {
    // Never waits: while another thread holds the mutex (scheduling a cycle, starting or stopping
    // a preview), the events due wait for a later block.
    std::unique_lock<std::recursive_mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    // A list that plays through hands the rest of the block to the next one, so the next list's
    // first events sound in this block already. A few lists at most: empty ones pass at once.
    for (int pass = 0; pass < 4 && m_active; ++pass) {
        DispatchEvents(startFrame, frames);
        if (m_active)
            return;
        // With no current previewer, or one that stopped, nothing refills the list, and the swap
        // makes the old, already cleared fill list play.
        if (m_current && m_current->IsPlaying())
            m_current->ScheduleNextCycle();
        SwapEventLists();
        startFrame = 0; // the new list counts from this block's first frame
    }
}

void CPreview::DispatchEvents(std::int64_t startFrame, int frames) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_active)
        return;
    // The block covers frames startFrame to startFrame + frames - 1; an event is due when its time
    // plus the offset falls inside or before that range.
    const std::int64_t last = startFrame + frames - 1;
    const auto offset = static_cast<std::int64_t>(m_activeOffset);
    std::vector<CEvent>& events = m_active->events;
    const std::vector<CDrumPad>* pads = m_active->kit ? &m_active->kit->Pads() : nullptr;
    for (; m_dispatchIndex < events.size(); ++m_dispatchIndex) {
        const CEvent& event = events[m_dispatchIndex];
        // 64-bit: long steps at a changed tempo do not wrap.
        std::int64_t t = event.sampleTime;
        if (m_ratio != 1000)
            t = static_cast<std::int64_t>(static_cast<std::uint32_t>(event.sampleTime)) * 1000 / m_ratio;
        // Events are in time order, so the first event not yet due ends the scan; m_dispatchIndex
        // keeps the place for the next block.
        if (t + offset > last)
            return;
        if (event.type == kPadNote && pads && static_cast<std::size_t>(event.padIndex) < pads->size())
            TriggerDrumPad(m_synthesizer, (*pads)[static_cast<std::size_t>(event.padIndex)], 1, event.levelScale);
    }
    // The next list counts from this block's first frame; where its time 0 truly lies is kept
    // as the next offset.
    const double length = m_ratio != 1000 ? m_activeLength * 1000.0 / m_ratio : m_activeLength;
    // The offset is where the next list's time 0 lies, counted from this block's first frame.
    // Offset 0, length 22050.5, block start 22048 and 16 frames give 2.5. The clamp keeps it
    // between 0 and 2 blocks.
    m_activeOffset = std::clamp(m_activeOffset + length - static_cast<double>(startFrame), 0.0, 2.0 * frames);
    m_dispatchIndex = 0;
    // Resetting the clock here makes the next list's frame 0 this block's start, which is why
    // OnBlock then passes startFrame 0.
    m_clock.ResetPosition();
    m_active = nullptr;
}

// Finds the last event whose time is at or before the position (mapped to list time through the
// ratio). A valid hint at or before the position lets the search skip the earlier events.
std::uint32_t CPreview::EventAt(int position, int* indexHint, int* eventCount, std::int32_t* info1,
                                std::int32_t* info2, std::int32_t* info3, std::int32_t* sampleTime) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const int hint = indexHint ? *indexHint : -1;
    if (indexHint)
        *indexHint = -1;
    if (eventCount)
        *eventCount = 0;
    auto answer = [&](std::int32_t info, std::int32_t time, const CEvent* event) {
        if (info1)
            *info1 = event ? event->info1 : info;
        if (info2)
            *info2 = event ? event->info2 : info;
        if (info3)
            *info3 = event ? event->info3 : info;
        if (sampleTime)
            *sampleTime = event ? event->sampleTime : time;
    };
    if (!m_active) {
        answer(-1, -1, nullptr);
        return 0;
    }
    std::uint32_t at = static_cast<std::uint32_t>(position);
    if (m_ratio != 1000)
        at = static_cast<std::uint32_t>(static_cast<std::int64_t>(static_cast<double>(position) * m_ratio / 1000.0));
    const std::vector<CEvent>& events = m_active->events;
    auto timeOf = [&](std::size_t i) { return static_cast<std::uint32_t>(events[i].sampleTime); };
    std::size_t i = 0;
    if (hint >= 0 && static_cast<std::size_t>(hint) < events.size() && timeOf(static_cast<std::size_t>(hint)) <= at)
        i = static_cast<std::size_t>(hint);
    while (i < events.size() && timeOf(i) <= at)
        ++i;
    if (eventCount)
        *eventCount = static_cast<int>(events.size());
    // Before the first event: type 0, with the hint set to 0.
    if (i == 0) {
        if (indexHint)
            *indexHint = 0;
        answer(-1, 0, nullptr);
        return 0;
    }
    // At or past the last event's time, no event is reported and the hint stays -1.
    if (i == events.size()) {
        answer(-1, -1, nullptr);
        return 0;
    }
    if (indexHint)
        *indexHint = static_cast<int>(i - 1);
    answer(0, 0, &events[i - 1]);
    return events[i - 1].type;
}

void CPreview::SetCurrentPreviewer(APreviewer* previewer) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_current = previewer;
}

APreviewer* CPreview::CurrentPreviewer() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_current;
}

std::vector<CPreview::CEvent> CPreview::FillListCopy() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_fill ? m_fill->events : std::vector<CEvent>();
}

std::vector<CPreview::CEvent> CPreview::ActiveListCopy() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_active ? m_active->events : std::vector<CEvent>();
}

const CDrumPad* CPreview::FillListPad(const CEvent& event) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_fill || !m_fill->kit || event.type != kPadNote ||
        static_cast<std::size_t>(event.padIndex) >= m_fill->kit->Pads().size())
        return nullptr;
    return &m_fill->kit->Pads()[static_cast<std::size_t>(event.padIndex)];
}

void CPreview::NotifyListeners(int state) {
    // Iterates a copy, so a listener may register or unregister during the callback.
    const std::vector<IListener*> listeners = Listeners();
    for (IListener* listener : listeners)
        listener->OnPreviewStateChanged(state);
}
