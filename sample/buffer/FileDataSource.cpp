/*
 * Opens the source's path as a fresh binary stream on each request, answering null when the file
 * cannot be opened.
 */
#include "sample/buffer/FileDataSource.h"

#include <fstream>

namespace SL {

std::shared_ptr<std::istream> CFileDataSource::OpenInput() {
    auto stream = std::make_shared<std::ifstream>(m_path, std::ios::in | std::ios::binary);
    if (!stream->is_open() || stream->fail())
        return nullptr;
    return stream;
}

std::shared_ptr<std::ostream> CFileDataSource::OpenOutput() {
    // Update mode opens the file read-write without truncating it, which fails when the file does
    // not exist; otherwise the file is created or emptied.
    if (m_update) {
        auto stream = std::make_shared<std::fstream>(m_path, std::ios::in | std::ios::out | std::ios::binary);
        if (!stream->is_open() || stream->fail())
            return nullptr;
        return stream;
    }
    auto stream = std::make_shared<std::ofstream>(m_path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!stream->is_open() || stream->fail())
        return nullptr;
    return stream;
}

} // namespace SL
