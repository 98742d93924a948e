#pragma once
// A level from 0 to 100 that rises by a step for every whole interval that passed, driven from a
// control's timer: each change invalidates the control, and reaching 100 calls OnLimit.
#include <cstdint>

class COskView;

namespace U {

class CTimerRateChanger {
public:
    CTimerRateChanger(std::int32_t interval, std::int32_t step, std::int32_t initialLevel);
    virtual ~CTimerRateChanger() = default;

    // The level back to the initial level.
    virtual void Reset();
    // Called when the level reaches 100.
    virtual void OnLimit() {}

    // Advances by the whole intervals passed since the last step, at the current tick count.
    void Update(COskView& control);
    // The same at a given tick count (milliseconds, compared modulo 2^32).
    void Update(COskView& control, std::uint32_t now);

    std::int32_t Level() const { return m_level; }
    void SetLastTick(std::uint32_t tick) { m_lastTick = tick; }

protected:
    std::int32_t m_interval;
    std::int32_t m_step;
    std::int32_t m_initialLevel;
    std::int32_t m_level;
    std::uint32_t m_lastTick = 0;
};

} // namespace U
