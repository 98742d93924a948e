#pragma once
// The drum-kit file of a song folder ("DRUMKIT.QM0", 2,732 bytes): 5 kit names and one pad
// record for each note 24 to 88 of each kit. Reading fills a song's 5 kits; writing rewrites
// the file in place, keeping the kind and model tags and every reserved byte.
#include "model/DrumKit.h"
#include "model/QmFile.h"

#include <cstdint>
#include <iosfwd>

class CDrumKitFile final : public AQmFile {
public:
    static constexpr int kKitCount = 5;
    static constexpr std::int64_t kKitRecordSize = 16;
    static constexpr std::int64_t kPadRecordSize = 8;
    // The bytes a file of that many kits of that many pad records each takes.
    static constexpr std::int64_t FileSize(std::int64_t kits, std::int64_t notes) {
        return 52 + (kKitRecordSize + kPadRecordSize * notes) * kits;
    }
    static const std::int64_t kFileSize; // as the recorder writes it
    // The most the reader takes: its kit count and note range are single bytes (255 kits of notes 0 to 255).
    static const std::int64_t kLargestReadSize;

    std::string_view KindTag() const override;

    // Reads the file into exactly 5 kits. The file's note range must span at least 65 notes; its
    // records are read in file order and those of notes 24 to 88 are kept. False, with the list
    // untouched, for a wrong header, too few kits or notes, or a file shorter than it claims.
    bool Read(std::istream& in, CDrumKits& kits) const;
    // Writes kits 0 to 4 over the existing file; false without writing anything when the list
    // holds fewer than 5 kits or one of them does not have 65 pads.
    bool Write(std::ostream& out, const CDrumKits& kits) const;

    static bool ReadKitRecord(std::istream& in, CDrumKit& kit);
    static bool WriteKitRecord(std::ostream& out, const CDrumKit& kit);
    static bool ReadPad(std::istream& in, CDrumPad& pad);
    static bool WritePad(std::ostream& out, const CDrumPad& pad);
};

inline constexpr std::int64_t CDrumKitFile::kFileSize = FileSize(kKitCount, CDrumKit::kPadCount);
inline constexpr std::int64_t CDrumKitFile::kLargestReadSize = FileSize(255, 256);

bool ReadDrumKitFile(std::istream& in, CDrumKits& kits);
bool WriteDrumKitFile(std::ostream& out, const CDrumKits& kits);

// The attenuation byte of a level: 255 - level x 255, rounded and kept inside 0..255.
std::uint8_t LevelToAttenuation(double level);
double AttenuationToLevel(std::uint8_t attenuation);
