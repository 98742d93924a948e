/*
 * Keeps, for one song folder, the info it was made from and a hash for each file name, and answers
 * whether a folder on the card or another record still holds the same files. Hashes come either
 * from bytes already in memory or from reading the file again; a file that cannot be read is
 * recorded as absent. Places are compared by song name and the folder's last path part rather than
 * the full path, so the same folder reached through another path still matches.
 */
#include "model/SongIdentity.h"

#include "model/CardFileInput.h"

#include "foundation/SplitPath.h"

#include <optional>

namespace {

std::size_t HashBytes(std::string_view bytes) {
    // Equal bytes give equal hashes; the values are only consistent within one run of the program.
    return std::hash<std::string_view>()(bytes);
}

std::optional<std::size_t> HashFile(const std::string& path) {
    std::string bytes;
    if (!ReadCardFile(path, bytes))
        return std::nullopt;
    return HashBytes(bytes);
}

// The last name of a folder path ("SONG0003.QM0" of ".../QM0/SONG0003.QM0/").
std::string FolderName(std::string path) {
    // Trailing slashes are removed first, so a folder path with or without them gives the same
    // last part.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return std::string(GT::LastPathPart(path));
}

std::string Folder(const CSong::CInfo& info) {
    std::string folder;
    AppendSlash(folder, info.folderPath);
    return folder;
}

} // namespace

void CSongIdentity::Hash(const std::string& fileName, std::string_view bytes) {
    m_hashes[fileName] = HashBytes(bytes);
}

void CSongIdentity::Update(const std::string& fileName) {
    // A readable file is hashed again; a missing or unreadable one loses its entry and counts as
    // absent.
    if (const auto hash = HashFile(Folder(m_info) + fileName))
        m_hashes[fileName] = *hash;
    else
        m_hashes.erase(fileName);
}

bool CSongIdentity::SamePlace(const CSong::CInfo& info) const {
    // An empty record never matches any place.
    return !IsEmpty() && info.name == m_info.name &&
           FolderName(info.folderPath) == FolderName(m_info.folderPath);
}

bool CSongIdentity::Matches(const CSong::CInfo& info, const std::vector<std::string>& fileNames) const {
    if (!SamePlace(info))
        return false;
    const std::string folder = Folder(info);
    for (const std::string& name : fileNames) {
        const auto kept = m_hashes.find(name);
        const auto now = HashFile(folder + name);
        // Fails when a file exists now but was not recorded, or the reverse, or both hashes
        // differ; a file absent both times counts as the same, and an empty name list matches once
        // the place does.
        if (now.has_value() != (kept != m_hashes.end()) || (now && *now != kept->second))
            return false;
    }
    return true;
}

bool CSongIdentity::SameFile(const CSongIdentity& other, const std::string& fileName) const {
    if (!SamePlace(other.m_info))
        return false;
    const auto mine = m_hashes.find(fileName);
    const auto theirs = other.m_hashes.find(fileName);
    // A file hashed in only one record differs; a file hashed in neither counts as the same.
    if ((mine == m_hashes.end()) != (theirs == other.m_hashes.end()))
        return false;
    return mine == m_hashes.end() || mine->second == theirs->second;
}
