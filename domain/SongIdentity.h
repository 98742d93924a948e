#pragma once
// What tells a song of the card apart from another song in a folder of the same name with the
// same name (a copied card, default names): the bytes of its pattern file and tone files as the
// editor last read or wrote them, kept as hashes with the song's folder and name.
#include "model/Song.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class CSongIdentity {
public:
    CSongIdentity() = default;
    // The song's folder and name, and the hashes of its pattern file and tone files as they are.
    explicit CSongIdentity(const CSong::CInfo& info);

    bool IsEmpty() const { return m_info.folderPath.empty(); }
    const CSong::CInfo& Info() const { return m_info; }
    // Hashes a file of the song's folder again after the editor wrote it.
    void Update(const std::string& fileName);
    // True when the listed song is this one: a folder of the same name holding a song of the same
    // name, whose files of the given names hold the bytes hashed here (or are missing as they were).
    bool Matches(const CSong::CInfo& info, const std::vector<std::string>& fileNames) const;

private:
    CSong::CInfo m_info;
    std::map<std::string, std::size_t> m_hashes; // by file name; a missing file has none
};
