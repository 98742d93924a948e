#pragma once
// The decoded-tone store: the one place where the wave names that tones and voices use meet their
// samples. The model enters preset waves ("presetWave." + name) and song tones ("songWave.nnn")
// and removes them when tones change. Records hold their samples by shared ownership, so a voice
// that still plays a wave keeps it alive after the record is removed or replaced. Writers publish
// a new list of records; the audio thread's lookups never wait, and a record removed while a voice
// plays it is released by a later writer, never by the voice.
#include "foundation/RetiredObjects.h"
#include "foundation/SnapshotSlot.h"
#include "sample/base/SampleAttribute.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// What the entities need of the store. The process-wide CBufferedWaveSamples serves unless
// another store is installed (tests install their own).
class IDecodedToneStore {
public:
    using CSamples = std::shared_ptr<const std::vector<double>>;

    virtual ~IDecodedToneStore() = default;

    // The samples of the wave entered under exactly this name, or null.
    virtual CSamples FindWave(const std::string& name) const = 0;
    // Enters one channel of 44,100 Hz samples from -1 to 1 under the name, in place of any wave
    // of that name.
    virtual void AddWave(const std::string& name, CSamples samples) = 0;
    // Takes the wave out of the store; false when there is none of that name.
    virtual bool RemoveWave(const std::string& name) = 0;

    // The installed store, else the process-wide one; never null.
    static IDecodedToneStore* Installed();
    // Null puts the process-wide store back.
    static void Install(IDecodedToneStore* store);
};

// One decoded wave: a name, its samples (interleaved by channel) and their attribute.
template <typename T> class CBufferedWaveSample {
public:
    using CSamples = std::shared_ptr<const std::vector<T>>;

    virtual ~CBufferedWaveSample() = default;

    // Refers to the caller's samples (shared, not copied) and copies the attribute and the name.
    void Assign(CSamples samples, const SL::CSampleAttribute& attribute, const std::string& name) {
        m_samples = std::move(samples);
        m_attribute = attribute;
        m_name = name;
    }
    // Reads the wave file at the path into samples of the record's own; the name becomes the
    // path. False, with no name and no samples, when the file cannot be read as 16-bit samples or
    // holds none.
    bool Load(const std::string& path);

    const std::string& Name() const { return m_name; }
    const CSamples& Samples() const { return m_samples; }
    const T* Data() const { return m_samples ? m_samples->data() : nullptr; }
    std::int32_t SampleCount() const { return m_samples ? static_cast<std::int32_t>(m_samples->size()) : 0; }
    const SL::CSampleAttribute& Attribute() const { return m_attribute; }

private:
    std::string m_name;
    CSamples m_samples;
    SL::CSampleAttribute m_attribute;
};

template <> bool CBufferedWaveSample<double>::Load(const std::string& path);

class CBufferedWaveSamples : public IDecodedToneStore {
public:
    using CRecord = CBufferedWaveSample<double>;
    using CRecordPtr = std::shared_ptr<CRecord>;
    using CRecords = std::vector<CRecordPtr>;
    // Reads a wave file as 16-bit samples, interleaved, with the attribute of the file's stream;
    // false when the file cannot be read. Installed by the layer that owns streamed file access.
    using CWaveFileReader = std::function<bool(const std::string& path, SL::CSampleAttribute& attribute,
                                               std::vector<std::int16_t>& samples)>;

    // Lookups for the audio thread: a copy of the store's records, brought up to date at each
    // lookup unless a writer is publishing that moment; never waits, allocates or frees.
    class CLookup {
    public:
        explicit CLookup(const CBufferedWaveSamples& store) : m_store(store) {}
        CLookup(const CLookup&) = delete;
        CLookup& operator=(const CLookup&) = delete;
        // The first record of that name, or null.
        CRecordPtr Find(std::string_view name);

    private:
        const CBufferedWaveSamples& m_store;
        std::shared_ptr<const CRecords> m_records;
    };

    CBufferedWaveSamples() = default;
    CBufferedWaveSamples(const CBufferedWaveSamples&) = delete;
    CBufferedWaveSamples& operator=(const CBufferedWaveSamples&) = delete;
    ~CBufferedWaveSamples() override;

    static CBufferedWaveSamples& Instance();

    // A record of the samples (interleaved as the attribute says) under the name, made whole and
    // then appended at the end, beside any record of that name.
    CRecordPtr Add(const std::string& name, CSamples samples, const SL::CSampleAttribute& attribute);
    // The first record whose name equals the text exactly, or null.
    CRecordPtr Find(std::string_view name) const;
    // Find; when absent and loading is allowed, a record loaded from the wave file at the path
    // given by the name, appended on success. Null when absent and not loaded.
    CRecordPtr FindOrLoad(const std::string& name, bool loadAllowed);
    // Takes out the first record of that name; false when there is none.
    bool Remove(const std::string& name);
    // Takes out every record.
    void Clear();
    // The name itself when no record has it, else the first free "name-000", "name-001", ...
    std::string UniqueName(const std::string& name) const;
    std::size_t Size() const;

    // A sine tone of duration x 44,100 samples at amplitude x 32,767 (16-bit scale), entered
    // under the name; null when the name is taken.
    CRecordPtr MakeTestTone(const std::string& name, double frequency, double duration, double amplitude);

    CSamples FindWave(const std::string& name) const override;
    void AddWave(const std::string& name, CSamples samples) override;
    bool RemoveWave(const std::string& name) override;

    static void SetWaveFileReader(CWaveFileReader reader);
    static CWaveFileReader WaveFileReader();

private:
    static CRecordPtr FindIn(const CRecords& records, std::string_view name);
    // The records published now; an empty list before the first.
    std::shared_ptr<const CRecords> Records() const;
    // Under the write lock: edits a copy of the records and publishes it. The edit hands the
    // records it takes out to the retired list.
    template <class Edit> void Publish(Edit edit);
    bool RemoveFrom(CRecords& records, const std::string& name);

    // One writer at a time; readers never take it.
    std::mutex m_writeMutex;
    CSnapshotSlot<const CRecords> m_records;
    CRetiredObjects m_retiredRecords;
};
