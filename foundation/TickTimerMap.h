#pragma once
// Millisecond timers by id over a monotonic 32-bit tick count; differences are taken modulo 2^32,
// so a timer keeps working across the wrap of the count.
#include <cstdint>
#include <map>

namespace GT {

class CTickTimerMap {
public:
    static constexpr std::int32_t kAll = -1;

    // Sets (now, duration) for the id, adding it when absent.
    void Start(std::int32_t id, std::uint32_t durationMs);
    // Milliseconds since the start; 0 for an unknown id.
    std::uint32_t Elapsed(std::int32_t id) const;
    // start + duration - now, negative once passed; 0 for an unknown id.
    std::int32_t Remaining(std::int32_t id) const;
    // Remaining < 1, so an unknown id counts as expired.
    bool IsExpired(std::int32_t id) const { return Remaining(id) < 1; }
    // Restarts that timer, or every timer for kAll.
    void Restart(std::int32_t id);
    // Removes that timer, or every timer for kAll.
    void Stop(std::int32_t id);

    // The tick count the timers use: milliseconds of the monotonic clock, modulo 2^32.
    static std::uint32_t Now();

private:
    struct CTimer {
        std::uint32_t start;
        std::uint32_t duration;
    };
    std::map<std::int32_t, CTimer> m_timers;
};

} // namespace GT
