/*
 * Reads and writes song tone files and remembers which tone files of a song folder exist but
 * cannot be read. ReadSongTones reads each file's bytes once, hashes them into the record, parses
 * them with CToneFile::Read and puts the samples into the installed decoded-tone store under the
 * song wave name. Files that fail are kept in a process-wide set of normalized paths guarded by
 * one mutex. RemoveFreeToneFiles consults that set so it never deletes such a file, and a
 * successful Save clears a path's mark. Loop modes map between file codes and library ids through
 * one pair table in both directions.
 */
#include "model/ToneFile.h"

#include "model/CardFileInput.h"
#include "model/DecodedToneStore.h"
#include "model/PreviewStopper.h"
#include "model/SongIdentity.h"

#include "foundation/AtomicFile.h"
#include "foundation/FileOperation.h"
#include "foundation/PairTable.h"
#include "foundation/StringConversion.h"

#include <algorithm>
#include <filesystem>
#include <istream>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>

namespace {

// Slot numbers 0 to 199 name SOUND000 to SOUND199.
constexpr int kSongToneCount = 200;
// Used only when the stream's length is unknown: each read asks for at most 65,536 samples
// (131,072 bytes), so a file claiming a huge count that ends early fails after a block instead of
// a huge allocation.
constexpr std::int64_t kReadBlockSamples = 65536;

const GT::CPairTable<std::int32_t, std::int32_t>& LoopModeTable() {
    // Pairs run from file code to loop-mode id; an unknown code or id gives -1 in either
    // direction.
    static const GT::CPairTable<std::int32_t, std::int32_t> table({{0, 0}, {1, 1}, {2, 3}, {3, 7}}, {-1, -1});
    return table;
}

std::mutex& StateMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& UnreadableFiles() {
    static std::set<std::string> files;
    return files;
}

// The normalization is lexical only, so "a/./b" and "a/b" share a key, but two paths reaching one
// file through a link do not.
std::string PathKey(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

void MarkUnreadable(const std::string& path, bool unreadable) {
    std::lock_guard<std::mutex> lock(StateMutex());
    if (unreadable)
        UnreadableFiles().insert(PathKey(path));
    else
        UnreadableFiles().erase(PathKey(path));
}

// An empty folder is returned unchanged, so the path becomes the bare file name.
std::string WithSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder;
    return folder + "/";
}

std::string ToneFilePath(const std::string& songFolder, int number) {
    return WithSlash(songFolder) + ToneFileName(number);
}

// Scales 0.0–1.0 to 0–255, clamping out-of-range levels: 1.2 gives 306 and is stored as 255, and
// -0.1 gives 0.
std::uint8_t LevelByte(double level) {
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(RoundToLong(level * 255.0), 0, 255));
}

// Reinterprets the 32-bit field modulo 2^32, so 0xFFFFFFFF becomes -1, the "up to the last sample"
// end.
std::int32_t SignedField(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

// Little-endian two's complement: -1.0 gives -32767, bits 0x8001, stored as bytes 0x01 then 0x80.
void PutSample(char* out, double value) {
    const auto bits = static_cast<std::uint16_t>(RoundToShort(value * 32767.0));
    out[0] = static_cast<char>(bits & 0xFF);
    out[1] = static_cast<char>(bits >> 8);
}

// The inverse of PutSample; a stored -32768 reads as slightly below -1.0.
double GetSample(const char* in) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::uint8_t>(in[0]) |
                                                 (static_cast<std::uint8_t>(in[1]) << 8));
    return static_cast<std::int16_t>(bits) / 32767.0;
}

// Reads count samples: in one read when the stream knows its length (refusing a short file before
// allocating), else block by block so that memory grows only with the bytes actually there.
bool ReadSampleBlock(std::istream& in, std::int64_t count, std::vector<double>& samples) {
    // A negative result means the length is unknown. With a known length, 10,000 samples need
    // 20,000 bytes, so 19,999 remaining bytes give 9,999 < 10,000 and the read fails before
    // anything is reserved.
    const std::int64_t remaining = RemainingInputBytes(in);
    if (remaining >= 0 && remaining / 2 < count)
        return false;
    std::vector<double> values;
    std::vector<char> bytes;
    if (remaining >= 0)
        values.reserve(static_cast<std::size_t>(count));
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t block = remaining >= 0 ? count - done : std::min(kReadBlockSamples, count - done);
        bytes.resize(static_cast<std::size_t>(2 * block));
        // On a short read the caller's samples are left untouched, because they are replaced only
        // at the end.
        if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            return false;
        for (std::int64_t i = 0; i < block; ++i)
            values.push_back(GetSample(bytes.data() + 2 * i));
        done += block;
    }
    samples = std::move(values);
    return true;
}

} // namespace

std::string_view CToneFile::KindTag() const {
    return "RHY TONE Ver1.00";
}

bool CToneFile::Read(std::istream& in, CTone& tone, std::vector<double>& samples) const {
    if (!ReadCardFileHeader(in))
        return false;
    // Field order after the header: envelope point 0, a reserved word, envelope point 1, two level
    // bytes and an unused byte.
    std::uint32_t point0 = 0, reserved = 0, point1 = 0, level0 = 0, level1 = 0, unused = 0;
    if (!ReadFieldUInt(in, 4, point0) || !ReadFieldUInt(in, 4, reserved) || !ReadFieldUInt(in, 4, point1) ||
        !ReadFieldUInt(in, 1, level0) || !ReadFieldUInt(in, 1, level1) || !ReadFieldUInt(in, 1, unused))
        return false;
    // Positions are stored in units of 16 samples, so a stored 100 gives position 1,600. The
    // envelope is assigned here, before later checks, so a failed read can leave it changed. Its
    // last two points become zero.
    tone.envelope = {{{SignedField(point0 * 16u), level0 / 255.0},
                      {SignedField(point1 * 16u), level1 / 255.0},
                      {0, 0.0},
                      {0, 0.0}}};
    std::uint32_t code = 0;
    if (!SkipInputBytes(in, 6) || !ReadFieldUInt(in, 1, code))
        return false;
    // An unknown code is not refused; it is kept as loop mode -1.
    const std::int32_t loopMode = LoopModeFromToneCode(code);
    std::uint32_t mustBeZero = 0;
    if (!ReadFieldUInt(in, 1, mustBeZero) || mustBeZero != 0 || !SkipInputBytes(in, 1))
        return false;
    std::uint32_t start = 0, loopStart = 0, end = 0;
    if (!ReadFieldUInt(in, 4, start) || !ReadFieldUInt(in, 4, loopStart) || !ReadFieldUInt(in, 4, end))
        return false;
    // Loop and range fields are assigned only after all header fields were read.
    tone.loopMode = loopMode;
    tone.loopStart = SignedField(loopStart);
    tone.start = SignedField(start);
    tone.end = SignedField(end);
    tone.waveName.clear();
    // The count includes both ends and is computed in 64 bits, so extreme values cannot overflow.
    // Start 0 with end 4,399 gives 4,400, the minimum; end -1 with start 0 gives 0 and is refused.
    const std::int64_t count = std::int64_t{tone.end} - std::int64_t{tone.start} + 1;
    if (count < kMinSamples)
        return false;
    return ReadSampleBlock(in, count, samples);
}

bool CToneFile::Write(std::ostream& out, const CTone& tone, const std::vector<double>& samples) const {
    if (!WriteHeader(out))
        return false;
    // Integer division truncates, so position 1,607 is written as 100 and reads back as 1,600.
    const auto position = [](std::int32_t samplePosition) { return static_cast<std::uint32_t>(samplePosition / 16); };
    if (!WriteFieldUInt(out, 4, position(tone.envelope[0].position)) || !WriteFieldUInt(out, 4, 0) ||
        !WriteFieldUInt(out, 4, position(tone.envelope[1].position)))
        return false;
    // The third level byte is always written as 255, whatever the unused byte held when the file
    // was read.
    if (!WriteFieldUInt(out, 1, LevelByte(tone.envelope[0].level)) ||
        !WriteFieldUInt(out, 1, LevelByte(tone.envelope[1].level)) || !WriteFieldUInt(out, 1, 255))
        return false;
    const std::int32_t code = ToneCodeFromLoopMode(tone.loopMode);
    // Loop mode -1 is written as 0xFF, and 0xFF is not in the table, so it reads back as -1.
    if (!WriteZeroBytes(out, 6) || !WriteFieldUInt(out, 1, code < 0 ? 0xFFu : static_cast<std::uint32_t>(code)) ||
        !WriteFieldUInt(out, 1, 0) || !WriteZeroBytes(out, 1))
        return false;
    // The casts keep the bits, so end -1 is written as 0xFFFFFFFF and reads back as -1.
    if (!WriteFieldUInt(out, 4, static_cast<std::uint32_t>(tone.start)) ||
        !WriteFieldUInt(out, 4, static_cast<std::uint32_t>(tone.loopStart)) ||
        !WriteFieldUInt(out, 4, static_cast<std::uint32_t>(tone.end)))
        return false;
    std::vector<char> bytes(2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        PutSample(bytes.data() + 2 * i, samples[i]);
    return static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

bool CToneFile::Load(const std::string& path, CTone& tone, std::vector<double>& samples) const {
    return LoadCardFile(path, [&](std::istream& in) { return Read(in, tone, samples); });
}

bool CToneFile::Save(const std::string& path, const CTone& tone, const std::vector<double>& samples) const {
    if (GT::PathEntryExists(path) && (!GT::RegularFileExists(path) || !GT::MakeWritableForAll(path)))
        return false;
    if (!GT::ReplaceFileWith(path, [&](std::ostream& out) { return Write(out, tone, samples); }))
        return false;
    // After a successful write the file counts as readable again, so RemoveFreeToneFiles may
    // delete it once its slot is free.
    MarkUnreadable(path, false);
    return true;
}

bool ReadToneSample(std::istream& in, double& value) {
    char bytes[2];
    if (!in.read(bytes, 2))
        return false;
    value = GetSample(bytes);
    return true;
}

bool WriteToneSample(std::ostream& out, double value) {
    char bytes[2];
    PutSample(bytes, value);
    return static_cast<bool>(out.write(bytes, 2));
}

// For example, 7 gives "SOUND007".
std::string SoundFileName(int number) {
    return U::FormatString("SOUND%03d", number);
}

std::string ToneFileName(int number) {
    return SoundFileName(number) + std::string(CardFileExtension());
}

// Codes above 0x7FFFFFFF would turn negative in the cast, so they give -1 without a table lookup.
std::int32_t LoopModeFromToneCode(std::uint32_t code) {
    return code > 0x7FFFFFFFu ? -1 : LoopModeTable().ValueOfKey(static_cast<std::int32_t>(code));
}

std::int32_t ToneCodeFromLoopMode(std::int32_t loopMode) {
    return LoopModeTable().KeyOf(loopMode);
}

bool ReadSongTones(const std::string& songFolder, CTones& tones, CSongIdentity* identity) {
    if (!GT::DirectoryExists(songFolder))
        return false;
    // Previews are stopped before any wave of this song is removed from the store or replaced.
    StopPreviews();
    tones.clear();
    IDecodedToneStore* store = IDecodedToneStore::Installed();
    // All 200 song wave names are removed, whether or not the previous read added them.
    for (int i = 0; i < kSongToneCount; ++i)
        store->RemoveWave(SongWaveName(i));
    tones.assign(kSongToneCount, CTone());
    const CToneFile file;
    for (int i = 0; i < kSongToneCount; ++i) {
        const std::string name = ToneFileName(i);
        const std::string path = WithSlash(songFolder) + name;
        // Any earlier mark is cleared first, so a file that has become readable or has vanished
        // loses it.
        MarkUnreadable(path, false);
        std::string bytes;
        bool missing = false;
        if (!ReadCardFile(path, bytes, &missing)) {
            // A missing file stays unmarked; one that exists but cannot be read as a file (a
            // folder, a pipe, a read error) is marked.
            MarkUnreadable(path, !missing);
            continue;
        }
        // The raw bytes are hashed before parsing, so a file that later fails to parse still
        // counts in the record.
        if (identity)
            identity->Hash(name, bytes);
        CTone& tone = tones[static_cast<std::size_t>(i)];
        std::vector<double> samples;
        std::istringstream in(std::move(bytes), std::ios::in | std::ios::binary);
        if (!file.Read(in, tone, samples)) {
            // Read may already have written part of the tone, so the slot is reset to a free
            // default.
            tone = CTone();
            MarkUnreadable(path, true);
            continue;
        }
        tone.id = SongToneId(i);
        tone.waveName = SongWaveName(i);
        store->AddWave(tone.waveName, std::make_shared<const std::vector<double>>(std::move(samples)));
    }
    return true;
}

bool RemoveFreeToneFiles(const std::string& songFolder, const CTones& tones, const CDrumKits* kits,
                         CSongIdentity* identity) {
    if (!GT::DirectoryExists(songFolder))
        return false;
    // Marks the slot numbers that a pad of any kit plays from the song's own tones.
    std::vector<bool> played(kSongToneCount, false);
    if (kits)
        for (const CDrumKit& kit : *kits)
            for (const CDrumPad& pad : kit.Pads())
                if (pad.toneSource == CDrumPad::kSongSource && pad.toneNumber < kSongToneCount)
                    played[pad.toneNumber] = true;
    for (int i = 0; i < kSongToneCount; ++i) {
        const CTone* tone = tones.At(i);
        // Skipped: slots outside the list, slots that hold a tone (non-empty id), and slots a pad
        // plays.
        if (!tone || !tone->id.empty() || played[static_cast<std::size_t>(i)])
            continue;
        const std::string path = ToneFilePath(songFolder, i);
        if (!GT::RegularFileExists(path) || IsUnreadableToneFile(path))
            continue;
        // Returns at the first failure; files already deleted stay deleted and their records stay
        // updated.
        if (!GT::MakeWritableForAll(path) || !GT::RemoveFile(path))
            return false;
        // Rehashing a file that is now gone leaves the record with no hash for it.
        if (identity)
            identity->Update(ToneFileName(i));
    }
    return true;
}

bool IsUnreadableToneFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(StateMutex());
    // The lookup uses the same normalized key as MarkUnreadable.
    return UnreadableFiles().count(PathKey(path)) > 0;
}
