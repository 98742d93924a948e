#pragma once
// The card's disk information file ("DISKINF2.QM0"): the id of the song the recorder has
// selected, the four characters between "SONG" and ".QM0" of its folder. Read only.
#include "model/QmFile.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class CDiskInfoFile final : public AQmFile {
public:
    static constexpr std::size_t kIdLength = 4;
    static constexpr std::size_t kReadSize = kHeaderLength + kIdLength; // the bytes the reader takes

    std::string_view KindTag() const override;
    static std::string FileName(); // "DISKINF2.QM0"

    // The out id is set only on success.
    bool Read(std::istream& in, std::string& songId) const;
    bool Load(const std::string& path, std::string& songId) const;
};
