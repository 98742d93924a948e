#pragma once
// Turns a loop into the sequence of frames playback reads: position P counts how far playback has
// advanced, frame F is the frame to read for it. Stepping never allocates, locks or throws, so the
// synthesizer steps it on the audio thread.
//
// "FWD" repeats the body S+1 .. E once P has passed E; "ALT++" and "ALT+-" run up to E, down to S
// and up again. Every other mode (the "R" forms included) and every loop without a body (E <= S)
// plays straight on: F = P. Positions and frames saturate at the 32-bit limits instead of wrapping.
#include "sample/base/LoopMode.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace SL {

class CLoopFrameIterator {
public:
    // Mode "1SHOT", S = E = C = P = F = 0, D = +1.
    CLoopFrameIterator() = default;
    // C selects the zone where the loop takes over: > 0 past the loop end, < 0 at or before the
    // loop start, 0 both; the synthesizer passes +1.
    CLoopFrameIterator(std::int32_t position, CLoopMode mode, std::int32_t loopStart, std::int32_t loopEnd,
                       std::int32_t direction);
    CLoopFrameIterator(const CLoopFrameIterator& other);
    CLoopFrameIterator& operator=(const CLoopFrameIterator& other);
    void swap(CLoopFrameIterator& other) noexcept;

    // P = position; F = the frame for it. Returns F.
    std::int32_t Seek(std::int32_t position) {
        m_position = position;
        m_frame = Translate(position);
        return m_frame;
    }
    void StepForward() {
        switch (m_rule) {
        case ERule::kStraight:
            m_position = Next(m_position);
            m_frame = Next(m_frame);
            break;
        case ERule::kForward:
            m_position = Next(m_position);
            m_frame = Next(m_frame);
            if (InStepZone() && m_frame > m_loopEnd)
                m_frame = m_loopStart + 1;
            break;
        case ERule::kAlternate:
            m_frame = m_step > 0 ? Next(m_frame) : Previous(m_frame);
            m_position = Next(m_position);
            if (InStepZone()) {
                if (m_frame < m_loopStart) {
                    m_frame = m_loopStart + 1;
                    m_step = +1;
                } else if (m_frame > m_loopEnd) {
                    m_frame = m_loopEnd - 1;
                    m_step = -1;
                }
            }
            break;
        }
    }
    void StepBackward();
    // How many StepForward calls from here only add one to the position and the frame.
    std::int32_t PlainForwardSteps() const {
        if (m_direction <= 0 || m_step != 1)
            return 0;
        const std::int32_t room = INT32_MAX - 1 - std::max(m_position, m_frame);
        std::int64_t steps = room;
        const std::int64_t end = m_loopEnd;
        switch (m_rule) {
        case ERule::kStraight:
            break;
        case ERule::kForward:
            steps = std::max(end - m_position, end - m_frame);
            break;
        case ERule::kAlternate:
            if (m_position < m_loopEnd)
                steps = end - m_position;
            else
                steps = m_frame + 1 >= m_loopStart ? end - m_frame : 0;
            break;
        }
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(steps, 0, room));
    }
    // count StepForward calls, the first count - 1 of them plain (see PlainForwardSteps).
    void AdvanceForward(std::int32_t count) {
        m_position += count - 1;
        m_frame += count - 1;
        StepForward();
    }

    std::int32_t Position() const { return m_position; }
    std::int32_t Frame() const { return m_frame; }
    CLoopMode Mode() const { return m_mode; }
    std::int32_t LoopStart() const { return m_loopStart; }
    std::int32_t LoopEnd() const { return m_loopEnd; }
    bool IsConsistent() const { return m_step == 1 || m_step == -1; }

    // The frame for a position under this iterator's rules (sets D in the alternating modes).
    std::int32_t Translate(std::int32_t position);

private:
    enum class ERule { kStraight, kForward, kAlternate };

    static std::int32_t Next(std::int32_t v) { return v < INT32_MAX ? v + 1 : v; }
    static std::int32_t Previous(std::int32_t v) { return v > INT32_MIN ? v - 1 : v; }
    bool InTranslateZone(std::int32_t a) const {
        return (m_direction >= 0 && a > m_loopEnd) || (m_direction <= 0 && a <= m_loopStart);
    }
    bool InStepZone() const {
        return (m_direction >= 0 && m_position > m_loopEnd) ||
               (m_direction <= 0 && std::int64_t{m_position} <= std::int64_t{m_loopStart} + 1);
    }
    void InstallRule();

    CLoopMode m_mode;
    std::int32_t m_loopStart = 0;
    std::int32_t m_loopEnd = 0;
    std::int32_t m_direction = 0;
    ERule m_rule = ERule::kStraight;
    std::int32_t m_position = 0;
    std::int32_t m_frame = 0;
    std::int32_t m_step = +1;
};

// The synthesizer's name for the loop iterator.
using CLoopStepper = CLoopFrameIterator;

// A loop iterator with a mirror before the mirror start M: positions before M read the frames
// after it backwards.
class CMirrorFrameIterator {
public:
    CMirrorFrameIterator() = default;
    CMirrorFrameIterator(std::int32_t position, std::int32_t mirrorStart, CLoopMode mode,
                         std::int32_t loopStart, std::int32_t loopEnd);
    CMirrorFrameIterator(const CMirrorFrameIterator& other);
    CMirrorFrameIterator& operator=(const CMirrorFrameIterator& other);
    void swap(CMirrorFrameIterator& other) noexcept;

    // Mirrors the position into the inner iterator and seeks it there; returns the inner frame.
    std::int32_t Seek(std::int32_t position);

    std::int32_t Position() const { return m_position; }
    std::int32_t Direction() const { return m_direction; }
    std::int32_t Frame() const { return m_inner.Frame(); }
    const CLoopFrameIterator& Inner() const { return m_inner; }
    bool IsConsistent() const { return m_direction >= -1 && m_direction <= 1; }

private:
    std::int32_t Mirror(std::int32_t position);

    CLoopMode m_mode;
    std::int32_t m_mirrorStart = 0;
    CLoopFrameIterator m_inner;
    std::int32_t m_position = 0;
    std::int32_t m_direction = +1;
};

} // namespace SL
