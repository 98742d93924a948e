#pragma once
// What tells a song of the card apart from another song in a folder of the same name with the
// same name (a copied card, default names): the bytes of its pattern, kit and tone files as the
// editor last read or wrote them, kept as hashes with the song's folder and name. One record is
// made at each read of a song and shared by the song and every reference to it.
#include "model/Song.h"
#include "model/SongRef.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CSongIdentity {
public:
    CSongIdentity() = default;
    // The song's folder and name, with no file hashed yet.
    explicit CSongIdentity(const CSong::CInfo& info) : m_info(info) {}

    bool IsEmpty() const { return m_info.folderPath.empty(); }
    const CSong::CInfo& Info() const { return m_info; }
    // Takes the bytes of a file of the song's folder as they were read or written.
    void Hash(const std::string& fileName, std::string_view bytes);
    // Hashes a file of the song's folder again, as it is on the card now (after the editor wrote
    // or deleted it).
    void Update(const std::string& fileName);
    // True when the listed song is this one: a folder of the same name holding a song of the same
    // name, whose files of the given names hold the bytes hashed here (or are missing as they were).
    // Reads those files.
    bool Matches(const CSong::CInfo& info, const std::vector<std::string>& fileNames) const;
    // True when the other record is of this song in a folder of the same name, and the file holds
    // the same bytes in both (or is missing in both).
    bool SameFile(const CSongIdentity& other, const std::string& fileName) const;
    // True when a folder of the listed song's name holds a song of this one's name.
    bool SamePlace(const CSong::CInfo& info) const;

private:
    CSong::CInfo m_info;
    std::map<std::string, std::size_t> m_hashes; // by file name; a missing file has none
};
