// The watch the card tests put on a damaged path: past its limit it lets code waiting on a named
// pipe go, whichever side it waits for, and says so; anything else it leaves alone.
#include "support/PipeWatch.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// More than a pipe holds, so a writer the watch let go goes on only while the watch takes its bytes.
constexpr std::size_t kWritten = 256 * 1024;

// A broken pipe shows as a failed write instead of ending the test program.
class IgnoredBrokenPipe {
public:
    IgnoredBrokenPipe() : m_old(std::signal(SIGPIPE, SIG_IGN)) {}
    ~IgnoredBrokenPipe() { std::signal(SIGPIPE, m_old); }

private:
    void (*m_old)(int);
};

// Opens the pipe to write, waiting for a reader, and writes kWritten bytes; answers the bytes written.
std::size_t WriteThrough(const fs::path& pipe) {
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const std::string bytes(kWritten, 'w');
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    ::close(fd);
    return written;
}

// Opens the pipe to read, waiting for a writer; answers the bytes read, or -1 when the open failed.
std::size_t ReadThrough(const fs::path& pipe) {
    const int fd = ::open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::size_t(-1);
    char bytes[4096];
    std::size_t total = 0;
    for (ssize_t count; (count = ::read(fd, bytes, sizeof bytes)) > 0;)
        total += static_cast<std::size_t>(count);
    ::close(fd);
    return total;
}

// Stands in for either side of the pipe until `side` has ended, so that a test the watch failed
// ends too.
void LetGo(const fs::path& pipe, std::future<std::size_t>& side) {
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    char bytes[65536];
    while (side.wait_for(10ms) != std::future_status::ready) {
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
        while (::read(reader, bytes, sizeof bytes) > 0) {
        }
    }
    ::close(reader);
}

TEST(PipeWatch, LetsASideWaitingInOpenGoAndSaysSo) {
    const struct {
        const char* side;
        std::size_t (*wait)(const fs::path&);
        std::size_t moved; // what the side then reads or writes
    } sides[] = {{"a reader", ReadThrough, 0}, {"a writer", WriteThrough, kWritten}};
    IgnoredBrokenPipe ignored;
    for (const auto& side : sides) {
        SCOPED_TRACE(side.side);
        qmtest::TempDir dir;
        const fs::path pipe = dir / "pipe";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        qmtest::PipeWatch watch({pipe}, 200ms);
        std::future<std::size_t> waiting = std::async(std::launch::async, side.wait, pipe);
        const bool letGo = waiting.wait_for(10s) == std::future_status::ready;
        EXPECT_TRUE(letGo) << side.side << " still waits 10 s after the watch's limit";
        if (!letGo)
            LetGo(pipe, waiting);
        EXPECT_EQ(waiting.get(), side.moved);
        EXPECT_TRUE(watch.Released());
    }
}

TEST(PipeWatch, LeavesAnythingButAPipeWithCodeWaitingOnItAlone) {
    qmtest::TempDir dir;
    const fs::path plain = dir / "plain", folder = dir / "folder", pipe = dir / "pipe";
    qmtest::WriteFile(plain, std::string("0123456789"));
    fs::create_directory(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    for (const fs::path& path : {plain, folder, dir / "missing", pipe}) {
        SCOPED_TRACE(path.filename().string());
        bool released = true;
        {
            qmtest::PipeWatch watch({path}, 10ms);
            std::this_thread::sleep_for(200ms);
            released = watch.Released();
        }
        EXPECT_FALSE(released);
    }
}

} // namespace
