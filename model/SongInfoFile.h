#pragma once
// A song folder's song information file ("SONGINF2.QM0"): the song's name and its
// write-protect flag. Read only.
#include "model/QmFile.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class CSongInfoFile final : public AQmFile {
public:
    static constexpr std::size_t kNameField = 32;
    static constexpr std::size_t kNameKept = 8;
    // The bytes the reader takes: the header, the name field and the write-protect flag's byte.
    static constexpr std::size_t kReadSize = kHeaderLength + kNameField + 1;

    std::string_view KindTag() const override;
    static std::string FileName(); // "SONGINF2.QM0"

    // The name (the first 8 bytes of its 32-byte field) is set as soon as it was read; the flag
    // (1 when the byte is nonzero, else 0) only when the whole read succeeded.
    bool Read(std::istream& in, std::string& name, std::uint8_t& writeProtected) const;
    bool Load(const std::string& path, std::string& name, std::uint8_t& writeProtected) const;
};
