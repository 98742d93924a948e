/*
 * Implements the stepping rules of CLoopFrameIterator and the mirroring of CMirrorFrameIterator.
 * The constructor picks a rule once from the mode and loop bounds, then seeks; Translate maps a
 * position straight to its frame and, under the alternating rule, sets the step the next
 * StepForward takes. The mirror iterator folds positions before its mirror start onto later ones
 * and seeks its inner iterator there.
 */
#include "sample/base/LoopFrameIterator.h"

#include <algorithm>

namespace SL {

namespace {

// x mod m in [0, m) for m > 0.
std::int64_t PositiveMod(std::int64_t x, std::int64_t m) {
    // C++ division truncates toward zero, so a negative x leaves a negative remainder: -3 mod 5 is
    // -3, lifted to 2.
    const std::int64_t r = x % m;
    return r < 0 ? r + m : r;
}

std::int64_t FloorDiv(std::int64_t x, std::int64_t m) {
    const std::int64_t q = x / m;
    // Truncation is moved down for negative inexact quotients: -3 / 5 gives 0, corrected to -1.
    return (x % m != 0 && x < 0) ? q - 1 : q;
}

std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

CLoopFrameIterator::CLoopFrameIterator(std::int32_t position, CLoopMode mode, std::int32_t loopStart,
                                       std::int32_t loopEnd, std::int32_t direction)
    : m_mode(mode), m_loopStart(loopStart), m_loopEnd(loopEnd), m_direction(direction) {
    InstallRule();
    Seek(position);
}

CLoopFrameIterator::CLoopFrameIterator(const CLoopFrameIterator& other)
    : m_mode(other.m_mode), m_loopStart(other.m_loopStart), m_loopEnd(other.m_loopEnd),
      m_direction(other.m_direction) {
    // Frame and step are not copied but rebuilt by installing the rule and seeking to the copied
    // position.
    InstallRule();
    Seek(other.m_position);
}

CLoopFrameIterator& CLoopFrameIterator::operator=(const CLoopFrameIterator& other) {
    if (this != &other) {
        CLoopFrameIterator copy(other);
        swap(copy);
    }
    return *this;
}

void CLoopFrameIterator::swap(CLoopFrameIterator& other) noexcept {
    std::swap(m_mode, other.m_mode);
    std::swap(m_loopStart, other.m_loopStart);
    std::swap(m_loopEnd, other.m_loopEnd);
    std::swap(m_direction, other.m_direction);
    std::swap(m_rule, other.m_rule);
    std::swap(m_position, other.m_position);
    std::swap(m_frame, other.m_frame);
    std::swap(m_step, other.m_step);
}

void CLoopFrameIterator::InstallRule() {
    m_rule = ERule::kStraight;
    m_step = +1;
    // A loop without a body (E <= S) has nothing to repeat.
    if (m_loopEnd <= m_loopStart)
        return;
    switch (m_mode.Value()) {
    case CLoopMode::kForward:
        m_rule = ERule::kForward;
        break;
    case CLoopMode::kAlternate:
    case CLoopMode::kAlternateMinus:
        m_rule = ERule::kAlternate;
        break;
    default:
        break;
    }
}

std::int32_t CLoopFrameIterator::Translate(std::int32_t a) {
    const std::int64_t s = m_loopStart;
    const std::int64_t length = std::int64_t{m_loopEnd} - s;
    switch (m_rule) {
    case ERule::kStraight:
        return a;
    case ERule::kForward:
        if (!InTranslateZone(a))
            return a;
        // With S 10 and E 20, positions 21 to 30 give frames 11 to 20 and 31 starts again at 11;
        // with C >= 0, positions up to 20 pass through.
        return Clamp32(s + 1 + PositiveMod(a - s - 1, length));
    case ERule::kAlternate: {
        if (!InTranslateZone(a)) {
            // Outside the zone the frame follows the position, so the step is forced upward.
            m_step = +1;
            return a;
        }
        // k counts whole passes over the body from S and r the offset in the current one; even
        // passes climb from S, odd ones descend from E. With S 10 and E 20, position 25 gives k 1,
        // r 5, frame 15 and step -1; at a turning point (r 0) the step points outward so
        // StepForward folds it back.
        const std::int64_t k = FloorDiv(a - s, length);
        const std::int64_t r = PositiveMod(a - s, length);
        if (k % 2 == 0) {
            m_step = r == 0 ? -1 : +1;
            return Clamp32(s + r);
        }
        m_step = r == 0 ? +1 : -1;
        return Clamp32(m_loopEnd - r);
    }
    }
    return a;
}

void CLoopFrameIterator::StepBackward() {
    // Looping rules have no backward step of their own, so the frame is recomputed from the new
    // position.
    m_position = Previous(m_position);
    if (m_rule == ERule::kStraight)
        m_frame = Previous(m_frame);
    else
        m_frame = Translate(m_position);
}

CMirrorFrameIterator::CMirrorFrameIterator(std::int32_t position, std::int32_t mirrorStart, CLoopMode mode,
                                           std::int32_t loopStart, std::int32_t loopEnd)
    : m_mode(mode), m_mirrorStart(mirrorStart), m_inner(position, mode, loopStart, loopEnd, +1) {
    Seek(position);
}

CMirrorFrameIterator::CMirrorFrameIterator(const CMirrorFrameIterator& other)
    : m_mode(other.m_mode), m_mirrorStart(other.m_mirrorStart), m_inner(other.m_inner) {
    Seek(other.m_position);
}

CMirrorFrameIterator& CMirrorFrameIterator::operator=(const CMirrorFrameIterator& other) {
    if (this != &other) {
        CMirrorFrameIterator copy(other);
        swap(copy);
    }
    return *this;
}

void CMirrorFrameIterator::swap(CMirrorFrameIterator& other) noexcept {
    std::swap(m_mode, other.m_mode);
    std::swap(m_mirrorStart, other.m_mirrorStart);
    m_inner.swap(other.m_inner);
    std::swap(m_position, other.m_position);
    std::swap(m_direction, other.m_direction);
}

std::int32_t CMirrorFrameIterator::Mirror(std::int32_t a) {
    const std::int64_t m = m_mirrorStart;
    const bool looped = m_mode.Value() == CLoopMode::kForward || m_mode.Value() == CLoopMode::kAlternate ||
                        m_mode.Value() == CLoopMode::kAlternateMinus;
    if (looped) {
        // Looping modes mirror around the gap between M - 1 and M: with M 100, position 99 reads
        // 100 and 90 reads 109.
        if (a < m) {
            m_direction = -1;
            return Clamp32(2 * m - a - 1);
        }
        m_direction = +1;
        return a;
    }
    // "1SHOT" and the modes without stepping rules: the frame just before M has no mirror image.
    if (a < m - 1) {
        m_direction = -1;
        return Clamp32(2 * m - a - 2);
    }
    if (a == m - 1) {
        m_direction = 0;
        // That position gets direction 0 and INT32_MIN, which Seek passes on to the inner
        // iterator.
        return INT32_MIN;
    }
    m_direction = +1;
    return a;
}

std::int32_t CMirrorFrameIterator::Seek(std::int32_t position) {
    m_position = position;
    return m_inner.Seek(Mirror(position));
}

} // namespace SL
