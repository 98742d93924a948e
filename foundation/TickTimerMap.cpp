/*
 * Keeps each timer as a start tick and a duration in one ordered map. Every query reads the clock
 * again through Now(), so the results change between calls without any update step.
 */
#include "foundation/TickTimerMap.h"

#include <chrono>

namespace GT {

std::uint32_t CTickTimerMap::Now() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // The cast keeps only the low 32 bits, and the steady clock's epoch is unspecified, so only
    // differences between two Now() values carry meaning.
    return static_cast<std::uint32_t>(ms.count());
}

void CTickTimerMap::Start(std::int32_t id, std::uint32_t durationMs) {
    m_timers[id] = CTimer{Now(), durationMs};
}

std::uint32_t CTickTimerMap::Elapsed(std::int32_t id) const {
    const auto it = m_timers.find(id);
    return it == m_timers.end() ? 0 : Now() - it->second.start;
}

std::int32_t CTickTimerMap::Remaining(std::int32_t id) const {
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return 0;
    // Example across the wrap: start 4294967000, duration 1000 and now 200. The sum 4294968000
    // wraps to 704, and 704 - 200 leaves 504 ms.
    return static_cast<std::int32_t>(it->second.start + it->second.duration - Now());
}

void CTickTimerMap::Restart(std::int32_t id) {
    const std::uint32_t now = Now();
    if (id == kAll) {
        for (auto& entry : m_timers)
            entry.second.start = now;
    } else if (const auto it = m_timers.find(id); it != m_timers.end()) {
        it->second.start = now;
    }
}

void CTickTimerMap::Stop(std::int32_t id) {
    if (id == kAll)
        m_timers.clear();
    else
        m_timers.erase(id);
}

} // namespace GT
