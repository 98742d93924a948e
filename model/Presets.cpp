/*
 * Builds the preset collection's patterns and arrangements from compiled-in tables, and loads the
 * preset wave image into its tones and drum kits. Decoded samples live in one process-wide table
 * of 81 rows, which is locked while a row is rewritten, and each filled row is also entered into
 * the installed decoded-tone store under its wave name. Load fills the sample rows before the
 * tones, because SetTone copies a row's name, loop and range into the tone. Pads are set last,
 * after the tones they name. Previews are stopped before kits or tones change.
 */
#include "model/Presets.h"

#include "model/DecodedToneStore.h"
#include "model/PreviewStopper.h"

#include "foundation/StringConversion.h"

#include "presets/PresetData.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <span>

namespace {

// Function-local statics are created on first use, so the mutex and table exist before any caller
// reaches them.
std::mutex& SampleTableMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<CPresetSampleRecord>& SampleTable() {
    // Sized once to 81 rows and never resized here, so row pointers handed out by
    // PresetSampleRecord stay valid.
    static std::vector<CPresetSampleRecord> table(CPresetWaveData::kSampleRowCount);
    return table;
}

CPattern BuiltInPattern(const PresetData::CPatternRecord& record) {
    // Events are copied field by field; the assertion only checks that the two record types have
    // the same size.
    static_assert(sizeof(PresetData::CEventRecord) == sizeof(CPattern::CEvent));
    std::vector<CPattern::CEvent> events;
    events.reserve(record.eventCount + 1);
    // The loop runs to eventCount inclusive, so eventCount + 1 table entries starting at
    // firstEvent are copied, matching the reservation.
    for (std::uint32_t i = 0; i <= record.eventCount; ++i) {
        const PresetData::CEventRecord& e = PresetData::kEvents[record.firstEvent + i];
        events.push_back({e.tick, e.gate, e.note, e.velocity});
    }
    CPattern::CCardRecord card;
    card.name = std::string_view(record.name);
    card.timeSignature = record.timeSignature;
    card.measureCount = record.measures;
    card.events = events;
    return CPattern(card);
}

CArrange BuiltInArrange(const PresetData::CArrangeRecord& record) {
    std::vector<CArrange::CStepRecord> steps;
    steps.reserve(record.stepCount + 1);
    // As with patterns, stepCount + 1 entries starting at firstStep are copied.
    for (std::uint32_t i = 0; i <= record.stepCount; ++i) {
        const PresetData::CStepRecord& s = PresetData::kSteps[record.firstStep + i];
        steps.push_back({s.start, s.tempo, s.source, s.pattern});
    }
    CArrange::CCardRecord card;
    card.name = std::string_view(record.name);
    card.kitGroup = record.kitGroup;
    card.kitNumber = record.kitNumber;
    return CArrange(card, steps);
}

} // namespace

CPreset::CPreset() {
    Patterns().reserve(PresetData::kPatternCount);
    for (const PresetData::CPatternRecord& record : PresetData::kPatterns)
        Patterns().push_back(BuiltInPattern(record));
    Arranges().reserve(PresetData::kArrangeCount);
    for (const PresetData::CArrangeRecord& record : PresetData::kArranges)
        Arranges().push_back(BuiltInArrange(record));
    // Every pattern whose name begins with "Metro" is renamed to "Metro" followed by its own time
    // signature text.
    for (CPattern& pattern : Patterns())
        if (pattern.Name().rfind("Metro", 0) == 0)
            pattern.SetName("Metro" + pattern.TimeSignatureText());
}

CPresetWaveData::CPresetWaveData(CPreset& presets) : m_presets(presets) {
    // Previews are stopped before the tones and kits they may be playing are replaced.
    StopPreviews();
    // 83 default tones replace any earlier ones. Each of the 9 new kits is built over this
    // collection's tone list, with a null second source.
    m_presets.Tones().assign(CPreset::kToneCount, CTone());
    m_presets.DrumKits().clear();
    for (int k = 0; k < CPreset::kKitCount; ++k)
        m_presets.DrumKits().emplace_back(&m_presets.Tones(), nullptr);
}

bool CPresetWaveData::Load(const std::string& path) {
    // The buffer is zero-filled to the full image size. The stream must deliver every byte, so an
    // unopened or short file returns false before anything in the collection changes.
    std::vector<std::uint8_t> image(kImageSize, 0);
    {
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open())
            return false;
        in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (in.gcount() != static_cast<std::streamsize>(image.size()))
            return false;
    }
    StopPreviews();
    CDrumKits& kits = m_presets.DrumKits();
    // Only as many kits as both lists hold receive table names.
    for (std::size_t k = 0; k < kits.size() && k < PresetData::kKitCount; ++k)
        kits[k].SetRawName(PresetData::kKits[k].name);
    // Every kit's pads are cleared before the table pads are set, so a pad absent from the table
    // stays empty.
    for (CDrumKit& kit : kits)
        kit.ResetPads();
    for (std::size_t row = 0; row < PresetData::kSampleCount; ++row) {
        const PresetData::CSampleRecord& s = PresetData::kSamples[row];
        // A row that fails LoadPresetSample's range check is left empty, and Load still returns
        // true.
        LoadPresetSample(image, static_cast<int>(row), s.name, s.offset, s.count, s.loopStart, s.loopMode);
    }
    for (std::size_t t = 0; t < PresetData::kToneCount; ++t) {
        const PresetData::CToneRecord& r = PresetData::kTones[t];
        SetTone(static_cast<int>(t), r.sampleRow, r.position1, r.position2, r.position3, r.level1, r.level2);
    }
    for (std::size_t k = 0; k < PresetData::kKitCount; ++k)
        for (const PresetData::CPadRecord& pad : PresetData::kKits[k].pads)
            SetPad(static_cast<int>(k), pad.note, pad.tone, pad.attenuation, pad.pan, pad.choke);
    return true;
}

void CPresetWaveData::SetTone(int toneIndex, int sampleRow, int p1, int p2, int p3, std::uint8_t l1,
                              std::uint8_t l2) {
    CTone* tone = m_presets.Tones().At(toneIndex);
    const CPresetSampleRecord* record = PresetSampleRecord(sampleRow);
    // Both lookups give null when out of range, and then nothing changes.
    if (!tone || !record)
        return;
    tone->waveName = record->waveName;
    tone->loopMode = record->loopMode;
    tone->loopStart = record->loopStart;
    tone->start = record->start;
    tone->end = record->end;
    // Positions are scaled by 16 and levels divided by 255. For example, p1 = 10 with l1 = 255
    // gives the point (160, 1.0). The third point always has level 0, and the fourth is always {0,
    // -1.0}.
    tone->envelope = {{{p1 * 16, l1 / 255.0}, {p2 * 16, l2 / 255.0}, {p3 * 16, 0.0}, {0, -1.0}}};
    // The id is the preset tone prefix followed by the tone index, so tone 7 ends in "7".
    tone->id = U::FormatString("%s%d", std::string(PresetTonePrefix()).c_str(), toneIndex);
}

void CPresetWaveData::SetPad(int kit, int note, int tone, std::uint8_t attenuation, std::uint8_t pan,
                             std::uint8_t choke) {
    CDrumKits& kits = m_presets.DrumKits();
    if (kit < 0 || static_cast<std::size_t>(kit) >= kits.size() || tone < 0 ||
        static_cast<std::size_t>(tone) >= m_presets.Tones().size() || tone >= CDrumPad::kNoTone)
        return;
    CDrumKit& target = kits[static_cast<std::size_t>(kit)];
    // The code works on a copy of the pad list and writes it back whole with SetPads.
    std::vector<CDrumPad> pads = target.Pads();
    // Example: a note of kLowestNote + 3 sets pad 3, and a note outside the pad list is ignored.
    const int index = note - CDrumKit::kLowestNote;
    if (index < 0 || static_cast<std::size_t>(index) >= pads.size())
        return;
    CDrumPad pad(&target);
    pad.name = std::string(PresetVoicePrefix()) +
               U::FormatString("%02d-%02d.%02d", kit, static_cast<int>(pads.size()), tone);
    pad.toneSource = CDrumPad::kPresetSource;
    pad.toneNumber = static_cast<std::uint8_t>(tone);
    pad.choke = choke;
    // An attenuation of 0 gives level 1.0, and 255 gives 0.0.
    pad.level = (255 - attenuation) / 255.0;
    pad.pan = pan;
    pad.gain = 32767.0;
    pad.note = note;
    pads[static_cast<std::size_t>(index)] = pad;
    target.SetPads(std::move(pads));
}

// The pointer is into the table itself, so a later load of the row changes what it points at.
const CPresetSampleRecord* PresetSampleRecord(int row) {
    if (row < 0 || row >= CPresetWaveData::kSampleRowCount)
        return nullptr;
    return &SampleTable()[static_cast<std::size_t>(row)];
}

bool LoadPresetSample(const std::vector<std::uint8_t>& image, int row, std::string_view name,
                      std::uint32_t offset, std::int32_t count, std::int32_t loopStart, std::int32_t loopMode) {
    if (row < 0 || row >= CPresetWaveData::kSampleRowCount)
        return false;
    // The lock covers the removal, reset and refill of the row, including both store calls.
    std::lock_guard<std::mutex> lock(SampleTableMutex());
    CPresetSampleRecord& record = SampleTable()[static_cast<std::size_t>(row)];
    IDecodedToneStore* store = IDecodedToneStore::Installed();
    // The old wave leaves the store before the row is reset, so a failed reload leaves neither the
    // row nor its old wave in the store.
    if (!record.waveName.empty())
        store->RemoveWave(record.waveName);
    record = CPresetSampleRecord();
    // The row must lie inside the image: a table and a file that disagree give an empty row.
    if (count < 0 || std::uint64_t{offset} + 2 * std::uint64_t(count) > image.size())
        return false;
    auto samples = std::make_shared<std::vector<double>>(static_cast<std::size_t>(count));
    const std::uint8_t* bytes = image.data() + offset;
    for (std::size_t i = 0; i < samples->size(); ++i) {
        // Each sample is two bytes, low byte first, read as signed 16-bit. Bytes 0xFF 0x7F give
        // 32767, which becomes 1.0; bytes 0x00 0x80 give -32768, just below -1.0.
        const auto value = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        (*samples)[i] = value / 32767.0;
    }
    record.waveName = std::string(PresetWavePrefix()) + std::string(name);
    record.loopMode = loopMode;
    record.loopStart = loopStart;
    record.samples = std::move(samples);
    // The store receives the same shared sample vector that the row holds.
    store->AddWave(record.waveName, record.samples);
    return true;
}
