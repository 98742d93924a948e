#pragma once
// Stands in for a writer once a test has run for `limit`: a reader waiting in open() on one of the
// pipes then goes on (and reads nothing), and the watch says it had to. So a test whose code waits on
// a pipe fails instead of hanging.
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qmtest {

class PipeWatch {
public:
    PipeWatch(std::vector<std::filesystem::path> pipes, std::chrono::milliseconds limit)
        : m_pipes(std::move(pipes)), m_thread([this, limit] { Watch(limit); }) {}
    ~PipeWatch() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    // Whether the watch stood in for a writer. The watch opens a pipe and notes it under its lock, so
    // a reader it let go finds the note made once it asks.
    bool Released() const {
        std::lock_guard lock(m_mutex);
        return m_released;
    }

private:
    void Watch(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_done; }))
            return;
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; }))
            for (const std::filesystem::path& pipe : m_pipes) {
                // Opens only while a reader has the pipe open, so the watch itself never waits.
                const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_released = true;
                    ::close(fd);
                }
            }
    }

    std::vector<std::filesystem::path> m_pipes;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_released = false;
    std::thread m_thread;
};

} // namespace qmtest
