#pragma once
// Stands in for the missing side of a named pipe once a test has run for `limit`: code waiting in
// open() on one of the watched pipes, to read or to write, then goes on, and the watch says it had
// to. A reader it lets go reads nothing; a writer's bytes are taken until the watch stops, so it
// neither waits nor meets a broken pipe. So a test whose code waits on a pipe fails instead of
// hanging. A watched path that is not a named pipe is left alone.
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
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

    // Whether the watch stood in for either side of a pipe. It opens a pipe and notes it under its
    // lock, so code it let go finds the note made once it asks.
    bool Released() const {
        std::lock_guard lock(m_mutex);
        return m_released;
    }

private:
    void Watch(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_done; }))
            return;
        do {
            for (const std::filesystem::path& path : m_pipes) {
                struct stat info {};
                if (::stat(path.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode))
                    continue;
                LetReaderGo(path);
                if (!m_taken.count(path))
                    LetWriterGo(path);
            }
            TakeWrittenBytes();
        } while (!m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; }));
        for (const auto& [path, fd] : m_taken)
            ::close(fd);
    }

    // Opens for writing only while a reader has the pipe open, so the watch itself never waits.
    void LetReaderGo(const std::filesystem::path& pipe) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            m_released = true;
            ::close(fd);
        }
    }

    // Opening for reading never waits, and lets a writer waiting in open() go on. An empty pipe then
    // reads as its end only when no writer has it open; otherwise the watch keeps the read side.
    void LetWriterGo(const std::filesystem::path& pipe) {
        const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        char byte;
        if (::read(fd, &byte, 1) == 0) {
            ::close(fd);
            return;
        }
        m_released = true;
        m_taken[pipe] = fd;
    }

    // Empties the pipes whose writers the watch let go; one whose writer closed it is let go too.
    void TakeWrittenBytes() {
        for (auto it = m_taken.begin(); it != m_taken.end();) {
            char bytes[65536];
            ssize_t read = 0;
            while ((read = ::read(it->second, bytes, sizeof bytes)) > 0) {
            }
            if (read == 0) {
                ::close(it->second);
                it = m_taken.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<std::filesystem::path> m_pipes;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_released = false;
    std::map<std::filesystem::path, int> m_taken; // the read side held for each writer let go
    std::thread m_thread;
};

} // namespace qmtest
