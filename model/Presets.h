#pragma once
// The preset collection: 327 built-in patterns and 50 arrangements, completed at start-up from the
// preset wave data file "qm530wavE.dat" with the preset samples, 83 tones (60 in use) and nine kits
// of 18 pads. A missing or short file leaves the tones empty and the kits without pads; the
// patterns and arrangements stay usable.
#include "model/Collection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CPreset : public CQMCollection {
public:
    static constexpr int kToneCount = 83;
    static constexpr int kKitCount = 9;

    // Builds the patterns and arrangements; kits and tones stay empty until the wave data load.
    CPreset();

    std::string Name() const override { return "PRESET"; }
};

// One row of the process-wide preset sample table (rows 0 to 80; the wave data fill 0 to 55).
struct CPresetSampleRecord {
    std::string waveName;      // "presetWave." + the sample name; empty for an unused row
    std::int32_t loopMode = 0;
    std::int32_t loopStart = 0;
    std::int32_t start = 0;
    std::int32_t end = -1;
    std::shared_ptr<const std::vector<double>> samples;
};

// Loads the preset wave data into a preset collection's tones and kits.
class CPresetWaveData {
public:
    static constexpr std::size_t kImageSize = 1681412;
    static constexpr int kSampleRowCount = 81;

    // Gives the collection 83 new tones and 9 new kits that play its tones and no song tones.
    explicit CPresetWaveData(CPreset& presets);

    // Reads the first 1,681,412 bytes of the file; false, changing nothing, when the file cannot
    // be opened or is shorter. Then names the kits and fills the samples, tones and pads.
    bool Load(const std::string& path);

    // Preset tone index from sample row with envelope points at p1, p2, p3 (units of 16 samples)
    // and levels l1, l2 (0-255) then 0. Ignored for an index outside the tones or a row above 80.
    void SetTone(int toneIndex, int sampleRow, int p1, int p2, int p3, std::uint8_t l1, std::uint8_t l2);
    // The kit's pad for the note plays the preset tone. Ignored for a kit or tone index out of range.
    void SetPad(int kit, int note, int tone, std::uint8_t attenuation, std::uint8_t pan, std::uint8_t choke);

private:
    CPreset& m_presets;
};

// The preset sample record of a row, or null for a row outside 0 to 80.
const CPresetSampleRecord* PresetSampleRecord(int row);

// Fills one preset sample record from the image: count 16-bit little-endian samples at the byte
// offset, each divided by 32767.0, and enters them into the decoded-tone store under the row's
// wave name (the row's previous wave leaves the store). False, leaving the row empty, for a row
// outside 0 to 80 or a sample range that does not lie inside the image.
bool LoadPresetSample(const std::vector<std::uint8_t>& image, int row, std::string_view name,
                      std::uint32_t offset, std::int32_t count, std::int32_t loopStart,
                      std::int32_t loopMode);
