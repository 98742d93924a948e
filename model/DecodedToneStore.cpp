/*
 * Implements the tone store as a copy-on-write list of shared records. Writers hold m_writeMutex,
 * copy the published list, edit the copy, store it in the snapshot slot and then reap retired
 * records. Readers load the current snapshot without locking; CLookup keeps its own snapshot and
 * refreshes it only when the slot allows. Records taken out go to the retired list rather than
 * being freed inside the edit, so their last release happens in a later writer's reap. Wave files
 * are decoded by a process-wide reader function, guarded by its own mutex, that another layer
 * installs.
 */
#include "model/DecodedToneStore.h"

#include "foundation/StringConversion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace {

// Null means the process-wide instance serves.
std::atomic<IDecodedToneStore*> g_store{nullptr};

std::mutex& ReaderMutex() {
    static std::mutex mutex;
    return mutex;
}

// Function-local statics: one reader and one mutex for the process, made on first use.
CBufferedWaveSamples::CWaveFileReader& Reader() {
    static CBufferedWaveSamples::CWaveFileReader reader;
    return reader;
}

// One channel of doubles at 44,100 Hz whose frame count is the sample count.
SL::CSampleAttribute MonoAttribute(const std::vector<double>& samples) {
    return SL::CSampleAttribute(SL::EBitDepth::FLOAT64, 44100.0, 1,
                                static_cast<std::int32_t>(samples.size()));
}

} // namespace

IDecodedToneStore* IDecodedToneStore::Installed() {
    IDecodedToneStore* store = g_store.load();
    return store ? store : &CBufferedWaveSamples::Instance();
}

void IDecodedToneStore::Install(IDecodedToneStore* store) {
    g_store.store(store);
}

template <> bool CBufferedWaveSample<double>::Load(const std::string& path) {
    m_name.clear();
    m_samples.reset();
    // The reader is copied under its mutex, so decoding runs without holding it.
    const CBufferedWaveSamples::CWaveFileReader reader = CBufferedWaveSamples::WaveFileReader();
    SL::CSampleAttribute attribute;
    std::vector<std::int16_t> values;
    if (!reader || !reader(path, attribute, values) ||
        attribute.BitDepth().Code() != SL::EBitDepth::INTEGER16)
        return false;
    // What the stream describes counts, as far as the file held it.
    const std::int64_t described = std::int64_t{std::max(attribute.FrameCount(), 0)} *
                                   std::int64_t{std::max(attribute.ChannelCount(), 0)};
    // Header counts of 1,000 frames × 2 channels = 2,000 with 1,500 values read use 1,500; a
    // negative count clamps to 0 and rejects the file.
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(described, static_cast<std::int64_t>(values.size())));
    if (count == 0)
        return false;
    // Held from -1 to 1 like every other wave: the voices scale all of them by 32,767.
    auto samples = std::make_shared<std::vector<double>>(count);
    for (std::size_t i = 0; i < count; ++i)
        (*samples)[i] = values[i] / 32767.0;
    attribute.SetBitDepth(SL::EBitDepth::FLOAT64);
    // The fields are set only after success, so a failed Load leaves the cleared, nameless state.
    m_attribute = attribute;
    m_samples = std::move(samples);
    m_name = path;
    return true;
}

CBufferedWaveSamples::~CBufferedWaveSamples() {
    // Only when this store is the installed one does its destruction empty the slot; another
    // installed store stays.
    if (g_store.load() == this)
        Install(nullptr);
}

CBufferedWaveSamples& CBufferedWaveSamples::Instance() {
    static CBufferedWaveSamples store;
    return store;
}

template <class Edit> void CBufferedWaveSamples::Publish(Edit edit) {
    // No reference to the current list outlives the copy: once replaced, only the retired list
    // and the readers' copies hold it.
    auto next = std::make_shared<CRecords>(*Records());
    // The edit works on the private copy; readers keep the old list until the store.
    edit(*next);
    m_records.Store(std::move(next));
    m_retiredRecords.Reap(); // those only the old list still held
}

std::shared_ptr<const CBufferedWaveSamples::CRecords> CBufferedWaveSamples::Records() const {
    // One shared empty list, so callers may dereference the result without a null check.
    static const auto kEmpty = std::make_shared<const CRecords>();
    std::shared_ptr<const CRecords> records = m_records.Load();
    return records ? records : kEmpty;
}

CBufferedWaveSamples::CRecordPtr CBufferedWaveSamples::Add(const std::string& name, CSamples samples,
                                                          const SL::CSampleAttribute& attribute) {
    // Lookups on other threads read the names of every record: none is seen half made.
    auto record = std::make_shared<CRecord>();
    record->Assign(std::move(samples), attribute, name);
    std::lock_guard<std::mutex> lock(m_writeMutex);
    Publish([&](CRecords& records) { records.push_back(record); });
    return record;
}

CBufferedWaveSamples::CRecordPtr CBufferedWaveSamples::Find(std::string_view name) const {
    return FindIn(*Records(), name);
}

CBufferedWaveSamples::CRecordPtr CBufferedWaveSamples::FindOrLoad(const std::string& name, bool loadAllowed) {
    // The lookup and the file decoding run without the lock, so file reading never blocks other
    // writers; the lock is taken only to publish.
    if (CRecordPtr found = Find(name); found || !loadAllowed)
        return found;
    auto record = std::make_shared<CRecord>();
    if (!record->Load(name))
        return nullptr;
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // Another thread may have loaded the same file meanwhile.
    if (CRecordPtr found = Find(name))
        return found;
    Publish([&](CRecords& records) { records.push_back(record); });
    return record;
}

bool CBufferedWaveSamples::Remove(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // Checked under the lock, so an absent name publishes nothing.
    if (!Find(name))
        return false;
    Publish([&](CRecords& records) { RemoveFrom(records, name); });
    return true;
}

void CBufferedWaveSamples::Clear() {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    Publish([&](CRecords& records) {
        for (CRecordPtr& record : records)
            m_retiredRecords.Retire(std::move(record));
        records.clear();
    });
}

std::string CBufferedWaveSamples::UniqueName(const std::string& name) const {
    const std::shared_ptr<const CRecords> records = Records();
    // Searches one snapshot: with "kick" and "kick-000" taken, "kick-001" is returned. No lock is
    // held, so the name may be taken before the caller adds it.
    if (!FindIn(*records, name))
        return name;
    for (int n = 0;; ++n) {
        std::string candidate = U::FormatString("%s-%03d", name.c_str(), n);
        if (!FindIn(*records, candidate))
            return candidate;
    }
}

std::size_t CBufferedWaveSamples::Size() const {
    return Records()->size();
}

CBufferedWaveSamples::CRecordPtr CBufferedWaveSamples::CLookup::Find(std::string_view name) {
    // While a writer is publishing, the refresh may keep the older list; before any successful
    // refresh m_records is null and the lookup gives null.
    m_store.m_records.TryRefresh(m_records);
    return m_records ? FindIn(*m_records, name) : nullptr;
}

CBufferedWaveSamples::CRecordPtr CBufferedWaveSamples::MakeTestTone(const std::string& name, double frequency,
                                                                    double duration, double amplitude) {
    if (Find(name))
        return nullptr;
    // Period in samples: 441 Hz gives 100. A negative duration gives no samples.
    const double period = 44100.0 / frequency;
    const auto count = static_cast<std::size_t>(std::max(0.0, duration * 44100.0));
    auto samples = std::make_shared<std::vector<double>>(count);
    double p = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        (*samples)[k] = amplitude * std::sin(2.0 * std::numbers::pi * p / period) * 32767.0;
        p += 1.0;
        if (p > period)
            p = 0.0;
    }
    return Add(name, std::move(samples),
               SL::CSampleAttribute(SL::EBitDepth::INTEGER16, 44100.0, 1, static_cast<std::int32_t>(count)));
}

IDecodedToneStore::CSamples CBufferedWaveSamples::FindWave(const std::string& name) const {
    const CRecordPtr record = Find(name);
    return record ? record->Samples() : nullptr;
}

void CBufferedWaveSamples::AddWave(const std::string& name, CSamples samples) {
    auto record = std::make_shared<CRecord>();
    // Null samples still enter a record of zero frames, so the name is taken while FindWave
    // returns null.
    if (samples)
        record->Assign(samples, MonoAttribute(*samples), name);
    else
        record->Assign(nullptr, SL::CSampleAttribute(SL::EBitDepth::FLOAT64, 44100.0, 1, 0), name);
    std::lock_guard<std::mutex> lock(m_writeMutex);
    Publish([&](CRecords& records) {
        // Every record of that name is taken out, so exactly one remains after the append.
        while (RemoveFrom(records, name)) {
        }
        records.push_back(std::move(record));
    });
}

bool CBufferedWaveSamples::RemoveWave(const std::string& name) {
    return Remove(name);
}

void CBufferedWaveSamples::SetWaveFileReader(CWaveFileReader reader) {
    std::lock_guard<std::mutex> lock(ReaderMutex());
    Reader() = std::move(reader);
}

CBufferedWaveSamples::CWaveFileReader CBufferedWaveSamples::WaveFileReader() {
    std::lock_guard<std::mutex> lock(ReaderMutex());
    // A copy is returned so the caller can run it after the lock is released.
    return Reader();
}

CBufferedWaveSamples::CRecordPtr CBufferedWaveSamples::FindIn(const CRecords& records, std::string_view name) {
    const auto it = std::find_if(records.begin(), records.end(),
                                 [&](const CRecordPtr& record) { return record->Name() == name; });
    return it == records.end() ? nullptr : *it;
}

bool CBufferedWaveSamples::RemoveFrom(CRecords& records, const std::string& name) {
    const auto it = std::find_if(records.begin(), records.end(),
                                 [&](const CRecordPtr& record) { return record->Name() == name; });
    if (it == records.end())
        return false;
    // A voice may still play it: released once nothing else holds it.
    m_retiredRecords.Retire(std::move(*it));
    // The pointer was moved out before the erase, so the retired list holds the only reference
    // from this list.
    records.erase(it);
    return true;
}
