/*
 * Load hands the opened file's stream to Read, which takes the card header, then the four-byte id
 * field, and sets the out id only after both reads succeed.
 */
#include "model/DiskInfoFile.h"

#include "model/CardFileInput.h"

std::string_view CDiskInfoFile::KindTag() const {
    return "DISKINFO Ver2.00";
}

std::string CDiskInfoFile::FileName() {
    return "DISKINF2" + std::string(CardFileExtension());
}

bool CDiskInfoFile::Read(std::istream& in, std::string& songId) const {
    std::string id;
    if (!ReadCardFileHeader(in) || !ReadFieldString(in, kIdLength, id))
        return false;
    songId = std::move(id);
    return true;
}

bool CDiskInfoFile::Load(const std::string& path, std::string& songId) const {
    return LoadCardFile(path, [&](std::istream& in) { return Read(in, songId); });
}
