/*
 * Keeps a song's identity as content hashes of its files, keyed by file name. The constructor
 * hashes the pattern file and each of the kToneCount tone files in the song's folder. Update
 * hashes one file again after a write and drops its entry when the file cannot be opened. Matches
 * first needs a non-empty identity, the same song name and the same last folder name, then
 * compares each listed file's current hash with the kept one.
 */
#include "domain/SongIdentity.h"

#include "model/QmFile.h"
#include "model/ToneFile.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

std::optional<std::size_t> HashFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::hash<std::string_view>()(bytes);
}

// The last name of a folder path ("SONG0003.QM0" of ".../QM0/SONG0003.QM0/").
std::string FolderName(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Folder(const CSong::CInfo& info) {
    std::string folder;
    AppendSlash(folder, info.folderPath);
    return folder;
}

} // namespace

CSongIdentity::CSongIdentity(const CSong::CInfo& info) : m_info(info) {
    Update(SongPatternFileName());
    for (int number = 0; number < CSong::kToneCount; ++number)
        Update(SoundFileName(number) + std::string(CardFileExtension()));
}

void CSongIdentity::Update(const std::string& fileName) {
    if (const auto hash = HashFile(Folder(m_info) + fileName))
        m_hashes[fileName] = *hash;
    else
        m_hashes.erase(fileName);
}

bool CSongIdentity::Matches(const CSong::CInfo& info, const std::vector<std::string>& fileNames) const {
    if (IsEmpty() || info.name != m_info.name || FolderName(info.folderPath) != FolderName(m_info.folderPath))
        return false;
    const std::string folder = Folder(info);
    for (const std::string& name : fileNames) {
        const auto kept = m_hashes.find(name);
        const auto now = HashFile(folder + name);
        // A file that is present now but had no hash before, or the reverse, fails. Reaching the
        // second test with now set means kept was found.
        if (now.has_value() != (kept != m_hashes.end()) || (now && *now != kept->second))
            return false;
    }
    return true;
}
