/*
 * Maps each timer id to a start tick and an interval. Every table reads one process-wide tick
 * source that tests may replace, and elapsed checks take a signed 32-bit difference from the
 * start.
 */
#include "framework/gui/OskTimerTable.h"

#include "foundation/TickTimerMap.h"

namespace {
COskTimerTable::TickSource& Source() {
    static COskTimerTable::TickSource source;
    return source;
}

// now - start taken modulo 2^32, as a signed difference.
std::int32_t Since(std::uint32_t start) {
    // Example: a start of FFFFFFF0 hex and a now of 10 hex give 20 hex, which is 32 ms.
    return static_cast<std::int32_t>(COskTimerTable::Now() - start);
}
} // namespace

std::uint32_t COskTimerTable::Now() {
    // An empty source function falls back to the tick map's clock.
    return Source() ? Source()() : GT::CTickTimerMap::Now();
}

void COskTimerTable::SetTickSource(TickSource source) {
    Source() = std::move(source);
}

void COskTimerTable::Set(std::int32_t id, std::int32_t intervalMs) {
    m_timers[id] = {Now(), intervalMs};
}

void COskTimerTable::Kill(std::int32_t id) {
    if (id == kAll)
        m_timers.clear();
    else
        m_timers.erase(id);
}

bool COskTimerTable::IsElapsed(std::int32_t id) const {
    const auto it = m_timers.find(id);
    return it == m_timers.end() || Since(it->second.start) >= it->second.interval;
}

std::int32_t COskTimerTable::ElapsedTime(std::int32_t id) const {
    const auto it = m_timers.find(id);
    return it == m_timers.end() ? 0 : Since(it->second.start);
}

void COskTimerTable::Restart(std::int32_t id) {
    const std::uint32_t now = Now();
    // An id without a timer is not created here; only Set adds one.
    for (auto& [key, timer] : m_timers) {
        if (id == kAll || key == id)
            timer.start = now;
    }
}
