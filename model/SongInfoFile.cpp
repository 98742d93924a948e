/*
 * Reads a song folder's song information file. After the card-file header, Read takes the name
 * from its padded field and then one byte for the write-protect flag. Load runs Read on the file
 * at a path.
 */
#include "model/SongInfoFile.h"

#include "model/CardFileInput.h"

std::string_view CSongInfoFile::KindTag() const {
    return "SONGINFO Ver2.00";
}

std::string CSongInfoFile::FileName() {
    return "SONGINF2" + std::string(CardFileExtension());
}

bool CSongInfoFile::Read(std::istream& in, std::string& name, std::uint8_t& writeProtected) const {
    std::string field;
    std::uint32_t flag = 0;
    if (!ReadCardFileHeader(in) || !ReadPaddedField(in, kNameField, kNameKept, field))
        return false;
    name = std::move(field);
    if (!ReadFieldUInt(in, 1, flag))
        return false;
    // Any nonzero byte counts as protected, so 0x80 gives 1.
    writeProtected = flag != 0 ? 1 : 0;
    return true;
}

bool CSongInfoFile::Load(const std::string& path, std::string& name, std::uint8_t& writeProtected) const {
    return LoadCardFile(path, [&](std::istream& in) { return Read(in, name, writeProtected); });
}
