#pragma once
// A file that comes from outside the program (a card, an import) opened for reading. The path is
// opened without blocking, so a named pipe that no one writes never holds the caller up; anything but
// a regular file (after following links) is refused, and so is a file larger than the caller's limit,
// before a byte of it is read.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

namespace GT {

class CInputFile {
public:
    enum class EState { kOpen, kMissing, kRefused };

    CInputFile(const std::string& path, std::uint64_t maxBytes);
    ~CInputFile();
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    // kMissing only when nothing at all is at the path; a folder, a pipe, a device, a link that
    // leads nowhere, a file past the limit or one that cannot be opened is kRefused.
    EState State() const { return m_state; }
    bool IsOpen() const { return m_state == EState::kOpen; }
    std::uint64_t Size() const { return m_size; }

    // One of these reads the file. The stream starts at the first byte and seeks; unless the file
    // is open it is failed from the start.
    std::istream& Stream();
    // The whole file; false unless open, the stream unused, and every byte of it read.
    bool ReadAll(std::string& bytes);
    // Its first `count` bytes, all of it when it is shorter; false as for ReadAll.
    bool ReadFirst(std::uint64_t count, std::string& bytes);

private:
    class CBuffer;

    int m_fd = -1;
    EState m_state = EState::kRefused;
    std::uint64_t m_size = 0;
    std::unique_ptr<CBuffer> m_buffer;
    std::unique_ptr<std::istream> m_stream;
};

} // namespace GT
