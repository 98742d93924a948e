#include "model/CardFileInput.h"

#include "model/ArrangeFile.h"
#include "model/DiskInfoFile.h"
#include "model/DrumKitFile.h"
#include "model/PatternFile.h"
#include "model/Song.h"
#include "model/SongInfoFile.h"
#include "model/ToneFile.h"

#include "foundation/InputFile.h"

#include <sstream>

namespace {

// "SOUNDnnn.QM0" for nnn 000 to 199.
bool IsToneFileName(std::string_view name) {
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

std::int64_t LargestFileOfKind(std::string_view name) {
    if (name == SongPatternFileName())
        return CPatternFile::kFileSize;
    if (name == SongArrangeFileName())
        return CArrangeFile::kFileSize;
    if (name == SongDrumKitFileName())
        return CDrumKitFile::kFileSize;
    if (name == CSongInfoFile::FileName())
        return CSongInfoFile::kReadSize;
    if (name == CDiskInfoFile::FileName())
        return CDiskInfoFile::kReadSize;
    if (IsToneFileName(name))
        return ToneFileSize(CDrumKit::kMaxToneSamples);
    return 0;
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::uint64_t CardFileLimit(std::string_view fileName) {
    return RoundUpToCluster(static_cast<std::uint64_t>(LargestFileOfKind(fileName)));
}

bool ReadCardFile(const std::string& path, std::string& bytes) {
    const std::uint64_t limit = CardFileLimit(FileNameOf(path));
    return limit > 0 && GT::ReadInputFile(path, limit, bytes);
}

bool LoadCardFile(const std::string& path, const std::function<bool(std::istream&)>& read) {
    std::string bytes;
    if (!ReadCardFile(path, bytes))
        return false;
    std::istringstream in(std::move(bytes), std::ios::in | std::ios::binary);
    return read(in) && !in.fail();
}
