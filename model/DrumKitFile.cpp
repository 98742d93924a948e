/*
 * Converts a song's five drum kits to and from the drum-kit file layout: a header with kit count
 * and note range, a 16-byte record per kit holding its name, then a block of 8-byte pad records
 * per kit. Read checks the header and the stream length before decoding anything, builds the kits
 * in a local list and swaps that list in only on success. Write checks the kits first, then writes
 * the header through WriteFormatTagInPlace, the kit records and 65 pad records per kit, skipping
 * reserved bytes.
 */
#include "model/DrumKitFile.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

namespace {

// Each kit name occupies 12 bytes in the file, of which only the first 8 are read into the name.
constexpr std::size_t kNameField = 12;
constexpr std::size_t kNameKept = 8;

void DecodePad(const std::uint8_t* bytes, CDrumPad& pad) {
    // Byte 4 is inverted: 0 in the file means the pad chokes, and any other value means it does
    // not. Bytes 5 to 7 are not read.
    pad.toneSource = bytes[0];
    pad.toneNumber = bytes[1];
    pad.level = AttenuationToLevel(bytes[2]);
    pad.pan = bytes[3];
    pad.choke = bytes[4] == 0 ? 1 : 0;
}

// The voice names of the pads 24 to 88, made once.
const std::string& VoiceName(int note) {
    // Built on the first call; the note must lie in 24..88 or the index falls outside the table.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (int n = CDrumKit::kLowestNote; n <= CDrumKit::kHighestNote; ++n)
            names.push_back(SongVoiceName(n));
        return names;
    }();
    return kNames[static_cast<std::size_t>(note - CDrumKit::kLowestNote)];
}

} // namespace

std::string_view CDrumKitFile::KindTag() const {
    return "DRUMKIT  Ver1.00";
}

std::uint8_t LevelToAttenuation(double level) {
    // E.g. level 0.5 gives 127.5 before rounding, and a level of 1.2 clamps to 0.
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(RoundToLong(255.0 - level * 255.0), 0, 255));
}

double AttenuationToLevel(std::uint8_t attenuation) {
    // Attenuation 0 gives full level 1.0, and 255 gives 0.0.
    return (255 - attenuation) / 255.0;
}

bool CDrumKitFile::ReadKitRecord(std::istream& in, CDrumKit& kit) {
    std::string name;
    if (!ReadPaddedField(in, kNameField, kNameKept, name))
        return false;
    kit.SetRawName(name);
    // Four bytes after the 12-byte name complete the 16-byte kit record.
    return SkipInputBytes(in, 4);
}

bool CDrumKitFile::WriteKitRecord(std::ostream& out, const CDrumKit& kit) {
    return WritePaddedField(out, kNameField, kit.Name()) && SkipOutputBytes(out, 4);
}

bool CDrumKitFile::ReadPad(std::istream& in, CDrumPad& pad) {
    std::uint8_t bytes[kPadRecordSize];
    if (!in.read(reinterpret_cast<char*>(bytes), kPadRecordSize))
        return false;
    DecodePad(bytes, pad);
    return true;
}

bool CDrumKitFile::WritePad(std::ostream& out, const CDrumPad& pad) {
    return WriteFieldUInt(out, 1, pad.toneSource) && WriteFieldUInt(out, 1, pad.toneNumber) &&
           WriteFieldUInt(out, 1, LevelToAttenuation(pad.level)) && WriteFieldUInt(out, 1, pad.pan) &&
           WriteFieldUInt(out, 1, pad.choke ? 0 : 255) && SkipOutputBytes(out, 3);
}

bool CDrumKitFile::Read(std::istream& in, CDrumKits& kits) const {
    std::uint32_t count = 0;
    std::uint32_t lowest = 0;
    std::uint32_t highest = 0;
    if (!ReadCardFileHeader(in) || !ReadFieldUInt(in, 1, count) || count < kKitCount || !SkipInputBytes(in, 1) ||
        !ReadFieldUInt(in, 1, lowest) || !ReadFieldUInt(in, 1, highest))
        return false;
    // A range of 24 to 88 gives 65 notes; highest below lowest gives fewer than 65 and is refused.
    const int notes = static_cast<int>(highest) - static_cast<int>(lowest) + 1;
    if (notes < CDrumKit::kPadCount)
        return false;
    const std::int64_t remaining = RemainingInputBytes(in);
    // A negative remaining count skips the check. E.g. 5 kits of 65 notes need (16 + 520) x 5 =
    // 2,680 bytes after the header.
    if (remaining >= 0 && remaining < (kKitRecordSize + kPadRecordSize * notes) * count)
        return false;

    CDrumKits read(kKitCount);
    CDrumKit extra;
    // Kit records past the fifth are read into a scratch kit so the stream advances past them.
    for (std::uint32_t k = 0; k < count; ++k)
        if (!ReadKitRecord(in, k < kKitCount ? read[k] : extra))
            return false;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(kPadRecordSize * notes));
    for (std::uint32_t k = 0; k < count; ++k) {
        if (!in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size())))
            return false;
        // The pad blocks of extra kits are read and then dropped.
        if (k >= kKitCount)
            continue;
        CDrumKit& kit = read[k];
        kit.ResetPads();
        std::vector<CDrumPad> pads = kit.Pads();
        // Records run in file order from the lowest note; only notes 24..88 have a pad.
        for (int note = std::max<int>(lowest, CDrumKit::kLowestNote);
             note <= std::min<int>(highest, CDrumKit::kHighestNote); ++note) {
            CDrumPad& pad = pads[static_cast<std::size_t>(note - CDrumKit::kLowestNote)];
            // Record offsets count from the file's lowest note: with lowest 20, note 24 is the
            // fifth record, at byte 32 of the block.
            DecodePad(block.data() + kPadRecordSize * (note - static_cast<int>(lowest)), pad);
            pad.note = note;
            pad.name = VoiceName(note);
        }
        kit.SetPads(std::move(pads));
    }
    // Swapping only here leaves the caller's list unchanged on any earlier failure.
    kits.swap(read);
    return true;
}

bool CDrumKitFile::Write(std::ostream& out, const CDrumKits& kits) const {
    if (kits.size() < static_cast<std::size_t>(kKitCount))
        return false;
    for (int k = 0; k < kKitCount; ++k)
        if (kits[static_cast<std::size_t>(k)].Pads().size() != static_cast<std::size_t>(CDrumKit::kPadCount))
            return false;
    // The header fields go out in the order Read expects them, always as 5 kits of notes 24 to 88.
    if (!WriteFormatTagInPlace(out) || !WriteFieldUInt(out, 1, kKitCount) || !SkipOutputBytes(out, 1) ||
        !WriteFieldUInt(out, 1, CDrumKit::kLowestNote) || !WriteFieldUInt(out, 1, CDrumKit::kHighestNote))
        return false;
    for (int k = 0; k < kKitCount; ++k)
        if (!WriteKitRecord(out, kits[static_cast<std::size_t>(k)]))
            return false;
    for (int k = 0; k < kKitCount; ++k)
        for (const CDrumPad& pad : kits[static_cast<std::size_t>(k)].Pads())
            if (!WritePad(out, pad))
                return false;
    return true;
}

bool ReadDrumKitFile(std::istream& in, CDrumKits& kits) {
    return CDrumKitFile().Read(in, kits);
}

bool WriteDrumKitFile(std::ostream& out, const CDrumKits& kits) {
    return CDrumKitFile().Write(out, kits);
}
