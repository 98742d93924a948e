#pragma once
// The arrangement editor's animated feedback: while a step is moved or lengthened, and while a pattern
// is dragged over the row, the blocks slide by an amount that grows from level 30 by 10 every 50 ms up
// to 100. One process-wide instance of each; a new target sets the level back to 30.
#include <cstdint>

#include "app/controls/TimerRateChanger.h"
#include "app/editors/FreeRectsControl.h"

// Moving and lengthening steps.
class CInnerItemFeedbacker : public U::CTimerRateChanger {
public:
    static CInnerItemFeedbacker& Instance();
    CInnerItemFeedbacker() : CTimerRateChanger(50, 10, 30) {}

    void Reset() override {
        CTimerRateChanger::Reset();
        m_changed = true;
    }
    // Forgets the gesture: delta, target, changed flag, operated rectangle and resize flag.
    void Clear() {
        m_lastDelta = 0;
        m_lastTarget = -1;
        m_changed = false;
        m_operatedRect = kEmptyItemRect;
        m_resize = false;
    }

    std::int32_t m_lastDelta = 0;
    std::int32_t m_lastTarget = -1;
    bool m_changed = false;
    COskRect m_operatedRect = kEmptyItemRect;
    bool m_resize = false;
};

// Dropping a pattern: the target block's id (0 none, 1 the end), its step's start (-1 none) and the
// mode (1 insert).
class CDragItemFeedbacker : public U::CTimerRateChanger {
public:
    static CDragItemFeedbacker& Instance();
    CDragItemFeedbacker() : CTimerRateChanger(50, 10, 30) {}

    void ClearTarget() {
        m_targetId = 0;
        m_targetStart = -1;
        m_mode = 0;
    }

    std::int32_t m_targetId = 0;
    std::int32_t m_targetStart = -1;
    std::uint8_t m_mode = 0;
};
