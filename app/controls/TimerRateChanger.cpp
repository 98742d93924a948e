/*
 * Steps the level from elapsed ticks, and moves the last tick only when at least one interval is
 * consumed.
 */
#include "app/controls/TimerRateChanger.h"

#include <algorithm>

#include "foundation/TickTimerMap.h"
#include "framework/gui/OskView.h"

namespace U {

CTimerRateChanger::CTimerRateChanger(std::int32_t interval, std::int32_t step, std::int32_t initialLevel)
    : m_interval(interval), m_step(step), m_initialLevel(initialLevel), m_level(initialLevel) {}

void CTimerRateChanger::Reset() {
    m_level = m_initialLevel;
}

void CTimerRateChanger::Update(COskView& control) {
    Update(control, GT::CTickTimerMap::Now());
}

void CTimerRateChanger::Update(COskView& control, std::uint32_t now) {
    const std::uint32_t passed = now - m_lastTick;
    // Nothing happens for a non-positive interval, or until more than one interval has passed; the
    // unsigned subtraction survives tick wraparound.
    if (m_interval <= 0 || static_cast<std::int64_t>(passed) <= m_interval)
        return;
    const std::int64_t intervals = passed / static_cast<std::uint32_t>(m_interval);
    // The leftover part of an interval is dropped: with interval 100, step 5 and level 20, a gap
    // of 250 gives level 30 and the next count starts from now.
    m_lastTick = now;
    const std::int32_t level =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(m_level + intervals * m_step, 0, 100));
    if (level == m_level)
        return;
    m_level = level;
    control.Invalidate();
    if (m_level == 100)
        OnLimit();
}

} // namespace U
