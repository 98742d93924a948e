/*
 * Checks CLoopFrameIterator, which turns a playback position into a sample frame for a loop S..E
 * under a loop mode. It is compared against ReferenceFrame, an independent 64-bit formula.
 * Stepping forward, stepping backward and a fresh Seek must all give the same frame from any
 * start. Modes without looping rules, and loops with no body, play straight on. Loops at the ends
 * of the 32-bit range must neither overflow nor leave the loop. A final test covers
 * CMirrorFrameIterator, which mirrors positions lying before a given start.
 */
#include "sample/base/LoopFrameIterator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using SL::CLoopFrameIterator;
using SL::CLoopMode;

// The frames playback should read, written from the description of each mode rather than from the
// iterator's formulas: straight on until past E, then the body S+1..E over and over ("FWD"), or
// down to S and up to E again ("ALT"), each turning frame once per turn.
std::int64_t ReferenceFrame(CLoopMode::EId mode, std::int64_t s, std::int64_t e, std::int64_t p) {
    // 64-bit arithmetic lets a loop spanning the whole 32-bit range have a length without
    // overflow. A length of zero or less returns p, so no modulo by zero occurs.
    const std::int64_t length = e - s;
    if (p <= e || length <= 0)
        return p;
    if (mode == CLoopMode::kForward)
        return s + 1 + (p - e - 1) % length;
    if (mode == CLoopMode::kAlternate || mode == CLoopMode::kAlternateMinus) {
        // The period is two lengths counted from E: phases up to length fall back from E toward S,
        // and later phases climb again. For S 10, E 14: p 18 gives phase 4 and frame 10; p 19
        // gives phase 5 and frame 11.
        const std::int64_t phase = (p - e) % (2 * length);
        return phase <= length ? e - phase : s + (phase - length);
    }
    // One-shot and the R modes map every position to itself.
    return p;
}

// The iterator is taken by value, so the caller's iterator stays where it was. Tests rely on this
// when they call Frames on the same iterator twice or then Seek it.
std::vector<std::int32_t> Frames(CLoopFrameIterator it, int count) {
    std::vector<std::int32_t> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(it.Frame());
        it.StepForward();
    }
    return frames;
}

// These eight modes are what the random test indexes with round % 8.
const CLoopMode::EId kAllModes[] = {
    CLoopMode::kOneShot,  CLoopMode::kForward,  CLoopMode::kAlternate,  CLoopMode::kAlternateMinus,
    CLoopMode::kOneShotR, CLoopMode::kForwardR, CLoopMode::kAlternateR, CLoopMode::kAlternateMinusR};

// Forward over 9..19 plays 0..19 once, then 10..19 twice, 40 frames in all.
TEST(LoopFrameIterator, ForwardAndAlternateSequencesFromTheExamples) {
    CLoopFrameIterator forward(0, CLoopMode::kForward, 9, 19, +1);
    std::vector<std::int32_t> expected;
    for (int f = 0; f <= 19; ++f)
        expected.push_back(f);
    for (int turn = 0; turn < 2; ++turn)
        for (int f = 10; f <= 19; ++f)
            expected.push_back(f);
    EXPECT_EQ(Frames(forward, 40), expected);
    // Seek returns the frame and also moves the position.
    EXPECT_EQ(forward.Seek(25), 15);
    EXPECT_EQ(forward.Position(), 25);

    CLoopFrameIterator alternate(0, CLoopMode::kAlternate, 10, 14, +1);
    EXPECT_EQ(Frames(alternate, 25),
              (std::vector<std::int32_t>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                         13, 14, 13, 12, 11, 10, 11, 12, 13, 14, 13, 12}));
}

// Stepping from any start gives the reference frames, and agrees at every step with a fresh Seek to
// the same position (so a voice that seeks hears what a voice that steps hears).
TEST(LoopFrameIterator, EveryModeFollowsItsReferenceFromAnyStart) {
    struct Loop {
        std::int32_t s, e;
    };
    // 0..1, 100..101 and 7..8 have one-frame bodies that repeat a single frame; -5..3 crosses
    // zero.
    const Loop loops[] = {{9, 19}, {10, 14}, {0, 1}, {-5, 3}, {100, 101}, {7, 8}};
    for (CLoopMode::EId mode : kAllModes) {
        for (const Loop& loop : loops) {
            // Starts before, at and 37 frames past the loop force the constructor to work out the
            // phase, not just stepping from 0.
            for (std::int32_t start : {0, -20, loop.s, loop.s + 1, loop.e, loop.e + 1, loop.e + 37}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " loop " << loop.s << ".." << loop.e
                                                << " start " << start);
                CLoopFrameIterator it(start, mode, loop.s, loop.e, +1);
                for (int step = 0; step < 120; ++step) {
                    ASSERT_EQ(it.Position(), start + step);
                    ASSERT_EQ(it.Frame(), ReferenceFrame(mode, loop.s, loop.e, it.Position()));
                    // A new seeker each step proves Seek needs no earlier state.
                    CLoopFrameIterator seeker(0, mode, loop.s, loop.e, +1);
                    ASSERT_EQ(seeker.Seek(it.Position()), it.Frame());
                    ASSERT_TRUE(it.IsConsistent());
                    it.StepForward();
                }
            }
        }
    }
}

TEST(LoopFrameIterator, StepAndSeekAgreeInEveryZoneSelector) {
    for (CLoopMode::EId mode : {CLoopMode::kForward, CLoopMode::kAlternate}) {
        for (std::int32_t c : {-1, +1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " C " << c);
            // Starting at -30 covers positions well before the loop for both C values.
            CLoopFrameIterator it(-30, mode, 4, 11, c);
            for (int step = 0; step < 100; ++step) {
                CLoopFrameIterator seeker(0, mode, 4, 11, c);
                ASSERT_EQ(seeker.Seek(it.Position()), it.Frame()) << "position " << it.Position();
                it.StepForward();
            }
        }
    }
}

// Modes without stepping rules must never throw (they are built on the audio thread); they play
// straight on like "1SHOT", forwards and backwards.
TEST(LoopFrameIterator, ModesWithoutRulesPlayStraightOn) {
    for (CLoopMode::EId mode : {CLoopMode::kOneShot, CLoopMode::kOneShotR, CLoopMode::kForwardR,
                                CLoopMode::kAlternateR, CLoopMode::kAlternateMinusR}) {
        SCOPED_TRACE(mode);
        std::vector<std::int32_t> expected;
        for (int f = 15; f < 45; ++f)
            expected.push_back(f);
        // Seek to 30 and one step back must give 29 too, so backward steps also run straight.
        ASSERT_NO_THROW({
            CLoopFrameIterator it(15, mode, 10, 20, +1);
            EXPECT_EQ(Frames(it, 30), expected);
            it.Seek(30);
            it.StepBackward();
            EXPECT_EQ(it.Frame(), 29);
            EXPECT_EQ(it.Position(), 29);
        });
    }
}

// A loop without a body (E = S, or E < S before normalisation) repeats nothing: every mode plays
// straight on, forwards and backwards, with no division by its zero length.
TEST(LoopFrameIterator, LoopsWithoutBodyPlayStraightOn) {
    for (CLoopMode::EId mode : kAllModes) {
        // {20, 10} is the E < S case.
        for (auto [s, e] : {std::pair{10, 10}, std::pair{0, 0}, std::pair{20, 10}}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " loop " << s << ".." << e);
            CLoopFrameIterator it(0, mode, s, e, +1);
            for (int step = 0; step < 40; ++step) {
                ASSERT_EQ(it.Frame(), step);
                it.StepForward();
            }
            // The walk continues below zero to -4, and Seek must return each position unchanged.
            for (int step = 40; step > -5; --step) {
                ASSERT_EQ(it.Frame(), step);
                ASSERT_EQ(it.Seek(step), step);
                it.StepBackward();
            }
        }
    }
}

TEST(LoopFrameIterator, BackwardStepsRetraceTheForwardFrames) {
    for (CLoopMode::EId mode : {CLoopMode::kForward, CLoopMode::kAlternate}) {
        CLoopFrameIterator it(0, mode, 3, 9, +1);
        std::vector<std::int32_t> forward = Frames(it, 60);
        // Frames left it unmoved, so Seek places it at the last recorded position before stepping
        // back.
        it.Seek(59);
        for (int p = 59; p >= 0; --p) {
            ASSERT_EQ(it.Frame(), forward[static_cast<std::size_t>(p)])
                << "mode " << mode << " position " << p;
            it.StepBackward();
        }
    }
}

// Loops at the edges of the 32-bit frame range neither overflow nor leave the loop.
TEST(LoopFrameIterator, LoopsAtTheEdgesOfTheFrameRange) {
    const std::int32_t max = INT32_MAX, min = INT32_MIN;
    for (CLoopMode::EId mode : kAllModes) {
        SCOPED_TRACE(mode);
        // From max-10, 50 steps would pass INT32_MAX; the check below expects the position to stop
        // at INT32_MAX rather than wrap.
        CLoopFrameIterator high(max - 10, mode, max - 4, max, +1);
        for (int step = 0; step < 50; ++step) {
            const std::int32_t f = high.Frame();
            ASSERT_EQ(f, ReferenceFrame(mode, max - 4, max, high.Position()));
            high.StepForward();
        }
        EXPECT_EQ(high.Position(), max);

        CLoopFrameIterator wide(min, mode, min, max, +1);
        EXPECT_EQ(wide.Frame(), min);
        EXPECT_EQ(wide.Seek(max), max);
        wide.StepForward();
        EXPECT_EQ(wide.Position(), max);

        // Ten backward steps from min+2 must stop at INT32_MIN, not wrap to the top of the range.
        CLoopFrameIterator low(min + 2, mode, min, min + 3, -1);
        for (int step = 0; step < 10; ++step) {
            low.StepBackward();
            ASSERT_GE(low.Position(), min);
        }
    }
    // Far past a forward loop the frame still lies in its body.
    CLoopFrameIterator far(0, CLoopMode::kForward, -max, max - 1, +1);
    // The loop body here is nearly 2^32 frames long, so it fits only in 64-bit arithmetic.
    EXPECT_EQ(far.Seek(max), ReferenceFrame(CLoopMode::kForward, -max, max - 1, max));
}

// Random loops anywhere in the 32-bit range, any zone selector: no step overflows (the sanitizers
// would stop the test), looped frames stay inside the loop and stepping agrees with seeking.
TEST(LoopFrameIterator, RandomLoopsStayInRangeAndAgreeWithSeek) {
    // The fixed seed makes failures repeatable.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int> small(-50, 50);
    for (int round = 0; round < 3000; ++round) {
        const CLoopMode::EId mode = kAllModes[round % 8];
        std::int32_t s = any(rng), e = any(rng);
        // Every third round puts E within 50 of S, clamped to 32 bits, giving short, empty and
        // reversed loops.
        if (round % 3 == 0)
            e = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(std::int64_t{s} + small(rng), INT32_MIN, INT32_MAX));
        // C is -1 on multiples of 5, 0 on other multiples of 7 and +1 otherwise. The Seek
        // comparison below is skipped when C is 0.
        const std::int32_t c = round % 5 == 0 ? -1 : (round % 7 == 0 ? 0 : +1);
        // Odd rounds start anywhere; even rounds start at E.
        const std::int32_t start = round % 2 ? any(rng) : e;
        SCOPED_TRACE(testing::Message()
                     << "mode " << mode << " loop " << s << ".." << e << " C " << c << " start " << start);
        CLoopFrameIterator it(start, mode, s, e, c);
        const bool looped = e > s && (mode == CLoopMode::kForward || mode == CLoopMode::kAlternate ||
                                      mode == CLoopMode::kAlternateMinus);
        for (int step = 0; step < 40; ++step) {
            if (looped && c > 0 && it.Position() > e) {
                ASSERT_GE(it.Frame(), s);
                ASSERT_LE(it.Frame(), e);
            }
            if (c != 0) {
                CLoopFrameIterator seeker(0, mode, s, e, c);
                ASSERT_EQ(seeker.Seek(it.Position()), it.Frame()) << "step " << step;
            }
            it.StepForward();
        }
        // The final backward step checks that stepping back from wherever the forward run ended
        // does not overflow.
        it.StepBackward();
    }
}

TEST(LoopFrameIterator, CopiesContinueWhereTheSourceStood) {
    // Thirteen steps over 2..6 land inside the alternating part, so copies must carry the turn
    // direction, not just the position.
    CLoopFrameIterator it(0, CLoopMode::kAlternate, 2, 6, +1);
    for (int i = 0; i < 13; ++i)
        it.StepForward();
    CLoopFrameIterator copy(it);
    CLoopFrameIterator assigned;
    assigned = it;
    EXPECT_EQ(Frames(copy, 20), Frames(it, 20));
    EXPECT_EQ(Frames(assigned, 20), Frames(it, 20));
    CLoopFrameIterator fresh;
    EXPECT_EQ(fresh.Frame(), 0);
    EXPECT_EQ(fresh.Mode().Value(), CLoopMode::kOneShot);
    EXPECT_TRUE(fresh.IsConsistent());
}

TEST(MirrorFrameIterator, MirrorsPositionsBeforeTheMirrorStart) {
    struct Case {
        CLoopMode::EId mode;
        std::int32_t position;
        std::int32_t frame;
        std::int32_t direction;
    };
    const Case cases[] = {
        {CLoopMode::kOneShot, 5, 13, -1},          {CLoopMode::kOneShot, 9, INT32_MIN, 0},
        {CLoopMode::kOneShot, 10, 10, +1},         {CLoopMode::kOneShot, 12, 12, +1},
        {CLoopMode::kForward, 5, 14, -1},          {CLoopMode::kForward, 9, 10, -1},
        {CLoopMode::kForward, 10, 10, +1},         {CLoopMode::kAlternate, 0, 19, -1},
        {CLoopMode::kForward, 45, 25, +1},         {CLoopMode::kForwardR, 5, 13, -1},
        {CLoopMode::kAlternateMinusR, 12, 12, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " position " << c.position);
        // With mirror start 10 and loop 20..40, positions from 10 on play forward with direction
        // +1 and follow the loop (45 in forward mode gives 25). Earlier positions run with
        // direction -1, except position 9 in one-shot, which gives INT32_MIN and direction 0.
        SL::CMirrorFrameIterator it(c.position, 10, c.mode, 20, 40);
        EXPECT_EQ(it.Frame(), c.frame);
        EXPECT_EQ(it.Direction(), c.direction);
        EXPECT_EQ(it.Position(), c.position);
        EXPECT_TRUE(it.IsConsistent());
        SL::CMirrorFrameIterator copy(it);
        EXPECT_EQ(copy.Frame(), c.frame);
    }
    // The distance between position INT32_MIN and mirror start INT32_MAX spans the whole range,
    // yet the frame must match the forward loop at INT32_MAX.
    SL::CMirrorFrameIterator edge(INT32_MIN, INT32_MAX, CLoopMode::kForward, 0, 10);
    EXPECT_EQ(edge.Frame(), ReferenceFrame(CLoopMode::kForward, 0, 10, INT32_MAX));
}

} // namespace
