#pragma once
// Named command objects that script buttons and the application call with an argument text, and
// the queue of delayed calls that the idle handler drains. Deadlines are 32-bit millisecond ticks
// compared wrap-safely; the tick source can be replaced so that a test drives the clock.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class IOskFunctor {
public:
    virtual ~IOskFunctor() = default;
    virtual std::string Invoke(const std::string& argument) = 0;
};

struct COskDelayedCall {
    std::uint32_t deadline = 0;
    IOskFunctor* functor = nullptr;
    std::string argument;
};

class COskFunctorRegistry {
public:
    using TickSource = std::function<std::uint32_t()>;

    static COskFunctorRegistry& Instance();

    // The functor is not owned and must outlive its registration. False when the name is taken.
    bool Register(const std::string& name, IOskFunctor* functor);
    bool Unregister(const std::string& name);
    // Empties the map (not the queue) and registers "RequestRq1Dt1", "SendDt1" and "SendRq1".
    void RegisterStandardFunctors();
    IOskFunctor* Find(const std::string& name) const;

    // An unknown name: empty text, nothing run. Delay -1: runs now and answers the result. Any other
    // delay queues the call for now + delay and answers an empty text.
    std::string Call(const std::string& name, const std::string& argument, std::int32_t delay);
    // Runs, in queue order, every queued call whose deadline lies before the current tick; calls
    // queued meanwhile are examined in the same pass.
    void RunDueCalls();
    std::size_t QueuedCount() const { return m_queue.size(); }

    // The monotonic millisecond clock modulo 2^32 by default; an empty source restores it.
    void SetTickSource(TickSource source);
    std::uint32_t Now() const;

    // Due when the deadline lies before `now` on the wrapping 32-bit clock.
    static bool IsDue(std::uint32_t deadline, std::uint32_t now) {
        return static_cast<std::int32_t>(deadline - now) < 0;
    }

private:
    std::map<std::string, IOskFunctor*> m_functors;
    std::vector<COskDelayedCall> m_queue;
    TickSource m_tickSource;
};
