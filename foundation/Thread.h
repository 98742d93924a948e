#pragma once
// A worker thread that runs a runnable once and is stopped by request: the body polls
// IsStopRequested and returns. Destroying a started thread waits for its body to end.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace GT {

class IRunnable {
public:
    virtual ~IRunnable() = default;
    virtual void Run() = 0;
};

class AThread : public IRunnable {
public:
    static constexpr std::int32_t kNormalPriority = 0;

    explicit AThread(IRunnable* runnable = nullptr) : m_runnable(runnable) {}

    // Runs the runnable when one is set.
    void Run() override;
    // Kept for the next Start; a running thread is not changed.
    virtual void SetPriority(std::int32_t priority) { m_priority = priority; }
    virtual bool IsRunning() const = 0;
    virtual std::int32_t Start() = 0;
    virtual bool IsCurrentThread() const = 0;
    virtual void RequestStop() { m_stopRequested.store(true); }
    virtual bool IsStopRequested() const { return m_stopRequested.load(); }

    std::int32_t Priority() const { return m_priority; }

protected:
    std::int32_t m_priority = kNormalPriority;
    IRunnable* m_runnable;
    std::atomic<bool> m_stopRequested{false};
};

class CThread : public AThread {
public:
    // A thread that will run `runnable` (not owned) once started.
    static std::unique_ptr<CThread> Create(IRunnable* runnable);

    explicit CThread(IRunnable* runnable = nullptr) : AThread(runnable) {}
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    ~CThread() override;

    bool IsRunning() const override { return m_running.load(); }
    // Starts the worker: 1 when it was started, -1 when it was already started or could not be.
    std::int32_t Start() override;
    bool IsCurrentThread() const override;

private:
    void Body();

    std::thread m_thread;
    std::atomic<std::thread::id> m_id{};
    std::atomic<bool> m_running{false};
};

// Suspends the calling thread.
void SleepMilliseconds(std::int32_t milliseconds);

} // namespace GT
