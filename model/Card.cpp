/*
 * Finds the recorder's card and lists its songs. FindCardDrive probes every listed drive except
 * "A:" for the folder CardFolderOf builds. ListSongs reads the current song id from the disk
 * information file, then walks the card folder's subfolders, keeping those whose name parses as a
 * song folder and whose song information file loads, and sorts them by name bytes. The current
 * song folder is rebuilt from the id, falling back to the first readable folder in listing order.
 */
#include "model/Card.h"

#include "model/DiskInfoFile.h"
#include "model/QmFile.h"
#include "model/SongInfoFile.h"

#include "foundation/FileOperation.h"
#include "foundation/SplitPath.h"

#include <algorithm>

namespace {

// Bytes are compared unsigned, so that where char is signed a byte of 0xC0 still sorts after 'Z'
// (0x5A) instead of before every letter.
bool NameLess(const CSong::CInfo& a, const CSong::CInfo& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) {
                                            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                        });
}

} // namespace

std::string CardFolderOf(const std::string& drive) {
    std::string folder = drive;
    // Trailing separators are stripped, so "E:/" and "E:\\" both give "E:/MARVEK/QM0/" with no
    // doubled slash.
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder + "/MARVEK/QM0/";
}

std::string FindCardDrive(GT::DriveList& candidates) {
    candidates.clear();
    for (const auto& drive : GT::ListDrivesWithDisplayNames()) {
        if (drive.first == "A:")
            continue;
        if (GT::DirectoryExists(CardFolderOf(drive.first)))
            candidates.push_back(drive);
    }
    // With no match or several matches the result is empty, and the caller must choose among the
    // candidates.
    return candidates.size() == 1 ? candidates.front().first : std::string();
}

bool ParseSongFolderName(const std::string& folderPath, std::string& songId) {
    const std::string_view name = GT::LastPathPart(folderPath);
    // "SONG" is at 0 to 3, the id at 4 to 7 and the extension at 8 to 11; "SONG0001.QM0" gives the
    // id "0001".
    if (name.size() != 12 || name.compare(0, 4, "SONG") != 0 || name.compare(8, 4, CardFileExtension()) != 0)
        return false;
    songId = name.substr(4, 4);
    return true;
}

bool ListSongs(const std::string& cardFolder, CSongInfos& songs, std::string& currentSongFolder) {
    if (!GT::DirectoryExists(cardFolder))
        return false;
    std::string folder;
    AppendSlash(folder, cardFolder);
    std::string currentId;
    // The result is ignored: an unreadable disk information file leaves currentId empty, which no
    // 4-character id equals, so the first readable folder becomes current.
    CDiskInfoFile().Load(folder + CDiskInfoFile::FileName(), currentId);
    songs.clear();
    std::vector<std::string> folders, files;
    if (!GT::ListFolderItems(folder, folders, files))
        return false;
    std::string firstId;
    bool currentFound = false;
    for (const std::string& path : folders) {
        std::string id;
        if (!ParseSongFolderName(path, id))
            continue;
        CSong::CInfo info;
        AppendSlash(info.folderPath, path);
        std::string name;
        std::uint8_t writeProtected = 0;
        // A folder whose song information file cannot be loaded is neither listed nor able to
        // become current, even when the disk information file names its id.
        if (!CSongInfoFile().Load(info.folderPath + CSongInfoFile::FileName(), name, writeProtected))
            continue;
        info.SetName(name);
        info.writeProtected = writeProtected;
        songs.push_back(info);
        currentFound = currentFound || id == currentId;
        if (firstId.empty())
            firstId = id;
    }
    // The stable sort keeps listing order among equal names.
    std::stable_sort(songs.begin(), songs.end(), NameLess);
    if (!currentFound)
        currentId = firstId;
    if (currentId.empty())
        return false;
    // The path is rebuilt from the id, ending in one slash like each listed folderPath.
    currentSongFolder = folder + "SONG" + currentId + std::string(CardFileExtension()) + "/";
    return true;
}
