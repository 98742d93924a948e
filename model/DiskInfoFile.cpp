#include "model/DiskInfoFile.h"

#include <fstream>

namespace {

template <typename Read>
bool LoadFile(const std::string& path, Read&& read) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const bool ok = read(in);
    in.close();
    return ok && !in.fail();
}

} // namespace

std::string_view CDiskInfoFile::KindTag() const {
    return "DISKINFO Ver2.00";
}

std::string CDiskInfoFile::FileName() {
    return "DISKINF2" + std::string(CardFileExtension());
}

bool CDiskInfoFile::Read(std::istream& in, std::string& songId) const {
    std::string id;
    if (!ReadCardFileHeader(in) || !ReadFieldString(in, 4, id))
        return false;
    songId = std::move(id);
    return true;
}

bool CDiskInfoFile::Load(const std::string& path, std::string& songId) const {
    return LoadFile(path, [&](std::istream& in) { return Read(in, songId); });
}
