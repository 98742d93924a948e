/*
 * Sets how much of each card file may be read, by the kind its file name shows, and reads it. The
 * information files are read up to their readers' fixed sizes with no size cap. Pattern,
 * arrangement, kit and tone files are capped at the largest file their readers accept, rounded up
 * to clusters, and read whole through the opener, which is given that cap. A name of no known kind
 * gets a limit of 0 and is refused before anything is opened.
 */
#include "model/CardFileInput.h"

#include "model/ArrangeFile.h"
#include "model/DiskInfoFile.h"
#include "model/DrumKitFile.h"
#include "model/PatternFile.h"
#include "model/Song.h"
#include "model/SongInfoFile.h"
#include "model/ToneFile.h"

#include "foundation/InputFile.h"
#include "foundation/SplitPath.h"

#include <limits>
#include <sstream>

namespace {

// "SOUNDnnn.QM0" for nnn 000 to 199.
bool IsToneFileName(std::string_view name) {
    // Matching the length of ToneFileName(0) admits only three digits; "SOUND042.QM0" gives 42,
    // accepted while below CSong::kToneCount.
    if (name.size() != ToneFileName(0).size() || name.substr(0, 5) != "SOUND" ||
        name.substr(8) != CardFileExtension())
        return false;
    int number = 0;
    for (const char c : name.substr(5, 3)) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    return number < CSong::kToneCount;
}

// The information files: the bytes their readers take, whatever the file's length.
std::uint64_t ReadSizeOfKind(std::string_view name) {
    if (name == CSongInfoFile::FileName())
        return CSongInfoFile::kReadSize;
    if (name == CDiskInfoFile::FileName())
        return CDiskInfoFile::kReadSize;
    return 0;
}

// Each format's size formula at ten times the written counts; for arrangements 64 + (16 + 12 ×
// 500) × 50 = 300,864 bytes.
std::int64_t LargestFileOfKind(std::string_view name) {
    if (name == SongPatternFileName())
        return CPatternFile::FileSize(10 * CPatternFile::kPatternCount, 10 * CPatternFile::kSlotCount);
    if (name == SongArrangeFileName())
        return CArrangeFile::FileSize(10 * CArrangeFile::kArrangeCount, 10 * CArrangeFile::kStepsPerArrange);
    if (name == SongDrumKitFileName())
        return CDrumKitFile::kLargestReadSize;
    if (IsToneFileName(name))
        return ToneFileSize(CDrumKit::kMaxToneSamples);
    return 0;
}

} // namespace

std::uint64_t CardFileLimit(std::string_view fileName) {
    return RoundUpToCluster(static_cast<std::uint64_t>(LargestFileOfKind(fileName)));
}

bool ReadCardFile(const std::string& path, std::string& bytes, bool* missing) {
    const std::string_view name = GT::LastPathPart(path);
    const std::uint64_t readSize = ReadSizeOfKind(name);
    // Information files get no size cap, since only their first readSize bytes are taken.
    const std::uint64_t limit =
        readSize > 0 ? std::numeric_limits<std::uint64_t>::max() : CardFileLimit(name);
    if (missing)
        *missing = false;
    // Unknown kind: nothing is opened and missing stays false.
    if (limit == 0)
        return false;
    GT::CInputFile file(path, limit);
    if (missing)
        *missing = file.State() == GT::CInputFile::EState::kMissing;
    return readSize > 0 ? file.ReadFirst(readSize, bytes) : file.ReadAll(bytes);
}

bool LoadCardFile(const std::string& path, const std::function<bool(std::istream&)>& read) {
    std::string bytes;
    if (!ReadCardFile(path, bytes))
        return false;
    // The bytes are moved into the stream, which is read in binary mode.
    std::istringstream in(std::move(bytes), std::ios::in | std::ios::binary);
    return read(in);
}
