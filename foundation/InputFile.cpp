/*
 * Opens a file for reading only after checking, both by path and on the open descriptor, that it
 * is a regular file no larger than a given limit, and records its size and state. Reading then
 * goes one of two ways. ReadAll and ReadFirst read from the start straight off the descriptor.
 * Stream builds an istream on demand over a 64 KiB buffer that reads and seeks the same
 * descriptor. Because the two ways share the descriptor's position, ReadFirst refuses once the
 * stream exists.
 */
#include "foundation/InputFile.h"

#include "foundation/FileOperation.h"
#include "foundation/SplitPath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace GT {

namespace {

// Reads up to `size` bytes at the descriptor's position, going on after interrupted and partial
// reads; the count read, or -1 on an error.
std::int64_t ReadDescriptor(int fd, char* data, std::size_t size) {
    // A short count means the end of the file was reached; EINTR restarts the read rather than
    // failing it.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

} // namespace

// A read-only, seekable stream buffer over the descriptor, which it does not own.
class CInputFile::CBuffer : public std::streambuf {
public:
    explicit CBuffer(int fd) : m_fd(fd) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        // A buffer with no descriptor behaves as an empty file.
        const std::int64_t got = m_fd < 0 ? 0 : ReadDescriptor(m_fd, m_block, sizeof m_block);
        if (got <= 0)
            return traits_type::eof();
        setg(m_block, m_block, m_block + got);
        return traits_type::to_int_type(*gptr());
    }

    // Large reads go straight into the caller's memory.
    std::streamsize xsgetn(char* out, std::streamsize count) override {
        // Example: for 200000 bytes with 100 buffered, the 100 are copied, then the remaining
        // 199900, being at least a block, are read directly. Whatever is still missing, at end of
        // file or for a smaller request, comes through the base class, which refills with
        // underflow.
        std::streamsize done = std::min<std::streamsize>(count, egptr() - gptr());
        std::copy(gptr(), gptr() + done, out);
        gbump(static_cast<int>(done));
        if (done < count && count - done >= static_cast<std::streamsize>(sizeof m_block) && m_fd >= 0) {
            const std::int64_t got = ReadDescriptor(m_fd, out + done, static_cast<std::size_t>(count - done));
            if (got > 0)
                done += got;
        }
        if (done < count)
            done += std::streambuf::xsgetn(out + done, count - done);
        return done;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override {
        if (m_fd < 0 || !(which & std::ios_base::in))
            return pos_type(off_type(-1));
        // The descriptor stands at the end of the buffered block.
        if (way == std::ios_base::cur)
            offset -= egptr() - gptr();
        // Example: with a 65536-byte block read from the start of the file and 1000 bytes
        // consumed, a relative seek of 0 becomes lseek(-64536, SEEK_CUR) and reports position
        // 1000.
        const int whence = way == std::ios_base::beg   ? SEEK_SET
                           : way == std::ios_base::cur ? SEEK_CUR
                                                       : SEEK_END;
        const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
        if (at < 0)
            return pos_type(off_type(-1));
        // The buffer is emptied so the next read refills from the new position.
        setg(m_block, m_block, m_block);
        return pos_type(static_cast<off_type>(at));
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    int m_fd;
    char m_block[65536];
};

// A path that fails the syntax check or stat but still has an entry, such as a symbolic link to
// nothing, is refused rather than missing.
CInputFile::CInputFile(const std::string& path, std::uint64_t maxBytes) {
    struct stat info {};
    if (!IsValidPathSyntax(path) || ::stat(path.c_str(), &info) != 0) {
        m_state = PathEntryExists(path) ? EState::kRefused : EState::kMissing;
        return;
    }
    // Devices and pipes are never opened; the descriptor is checked again in case the path changed.
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return;
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the file's place since stat, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // Later reads use this size, so a file that grows after opening is read only up to it.
    m_size = static_cast<std::uint64_t>(info.st_size);
    m_state = EState::kOpen;
}

CInputFile::~CInputFile() {
    // The stream is destroyed before the buffer it points to, and both before the descriptor they
    // read.
    m_stream.reset();
    m_buffer.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

// Built on first use. For a file that is not open, the stream starts failed, so every extraction
// fails at once.
std::istream& CInputFile::Stream() {
    if (!m_stream) {
        m_buffer = std::make_unique<CBuffer>(m_fd);
        m_stream = std::make_unique<std::istream>(m_buffer.get());
        if (!IsOpen())
            m_stream->setstate(std::ios::failbit);
    }
    return *m_stream;
}

bool CInputFile::ReadAll(std::string& bytes) {
    return ReadFirst(m_size, bytes);
}

bool CInputFile::ReadFirst(std::uint64_t count, std::string& bytes) {
    // Refused once Stream has been called, because moving the descriptor would leave the stream's
    // buffered block out of step with it.
    if (!IsOpen() || m_stream || ::lseek(m_fd, 0, SEEK_SET) != 0)
        return false;
    std::string read(static_cast<std::size_t>(std::min(count, m_size)), '\0');
    // The count is capped at the size seen at open. A short read, for example after the file
    // shrank, fails and leaves bytes unchanged.
    if (ReadDescriptor(m_fd, read.data(), read.size()) != static_cast<std::int64_t>(read.size()))
        return false;
    bytes = std::move(read);
    return true;
}

} // namespace GT
