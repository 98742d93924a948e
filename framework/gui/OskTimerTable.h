#pragma once
// Named software timers over the millisecond tick count, polled from the views' timer ticks; they
// never call back. Elapsed time is the wrap-safe difference of 32-bit ticks, so timers keep working
// when the count passes 2^31 or 2^32. The tick source is replaceable for tests.
#include <cstdint>
#include <functional>
#include <map>

class COskTimerTable {
public:
    static constexpr std::int32_t kAll = -1;
    using TickSource = std::function<std::uint32_t()>;

    // Starts the timer now, replacing one of the same id.
    void Set(std::int32_t id, std::int32_t intervalMs);
    // Removes the timer; kAll removes every timer.
    void Kill(std::int32_t id);
    // True when there is no such timer or its interval has passed.
    bool IsElapsed(std::int32_t id) const;
    // Milliseconds since the start; 0 without such a timer.
    std::int32_t ElapsedTime(std::int32_t id) const;
    // Restarts the timer (kAll: every timer) now.
    void Restart(std::int32_t id);
    bool Has(std::int32_t id) const { return m_timers.count(id) != 0; }
    std::size_t Count() const { return m_timers.size(); }

    // The tick count every table reads; the monotonic clock's milliseconds by default.
    static std::uint32_t Now();
    // None restores the default.
    static void SetTickSource(TickSource source);

private:
    struct CTimer {
        std::uint32_t start;
        std::int32_t interval;
    };
    std::map<std::int32_t, CTimer> m_timers;
};
