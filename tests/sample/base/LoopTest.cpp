/*
 * Checks CLoop, which holds five frame values, two lengths, two factors, a loop mode and an extra
 * value. The tests cover its defaults, the bounds of indexed frame access, and Normalize repairing
 * each state that IsValid rejects. They also check derived lengths and rounding to whole frames
 * with 32-bit saturation, and Assign, Clone and IsEqual driven by entity selectors.
 */
#include "sample/base/Loop.h"
#include "sample/base/EntityCollection.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using SL::CLoop;

TEST(Loop, DefaultsAreValid) {
    const CLoop loop;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(loop.Frame(i), 0.0);
    EXPECT_EQ(loop.FirstLength(), 0.0);
    EXPECT_EQ(loop.SecondLength(), 0.0);
    EXPECT_EQ(loop.FirstFactor(), 0.5);
    EXPECT_EQ(loop.SecondFactor(), 0.5);
    EXPECT_EQ(loop.LoopMode().Value(), SL::CLoopMode::kOneShot);
    EXPECT_EQ(loop.ExtraValue(), 0.0);
    EXPECT_TRUE(loop.IsValid());
}

// SetFrame returns the index it was given, even when that index is out of range. Indices 0..4 map
// to PlayStart, SecondFrame, LoopStart, LoopEnd and FifthFrame.
TEST(Loop, FrameIndicesOutsideTheFiveDoNothing) {
    CLoop loop;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(loop.SetFrame(i, 10.0 + i), i);
    EXPECT_EQ(loop.PlayStart(), 10.0);
    EXPECT_EQ(loop.SecondFrame(), 11.0);
    EXPECT_EQ(loop.LoopStart(), 12.0);
    EXPECT_EQ(loop.LoopEnd(), 13.0);
    EXPECT_EQ(loop.FifthFrame(), 14.0);
    const CLoop before(loop);
    EXPECT_EQ(loop.SetFrame(7, 1.0), 7);
    EXPECT_EQ(loop.SetFrame(-1, 1.0), -1);
    EXPECT_EQ(loop.Frame(7), 0.0);
    EXPECT_TRUE(loop.IsEqual(&before));
}

TEST(Loop, NormalizeRepairsWhatIsValidRejects) {
    struct Case {
        const char* what;
        double play, second, start, end, firstLength, secondLength, firstFactor, secondFactor;
        double play2, second2, start2, end2, firstLength2, secondLength2, firstFactor2, secondFactor2;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row pairs a bad state with its repaired one. Swapped ends 100/50 become 50..100,
    // pulling play start and second frame from 80 down to 50. With loop 10..50, a first length of
    // 30 shrinks to 10 so the two lengths total the loop length of 40. A second frame is kept
    // between play start and loop start. Negatives become 0. NaN lengths become 0 and the whole
    // loop length.
    const Case cases[] = {
        {"swapped ends", 80, 80, 100, 50, 0, 0, 0.5, 0.5, 50, 50, 50, 100, 0, 0, 0.5, 0.5},
        {"lengths too long", 0, 0, 10, 50, 30, 30, 0.5, 0.5, 0, 0, 10, 50, 10, 30, 0.5, 0.5},
        {"second frame after loop start", 0, 20, 10, 50, 0, 0, 0.5, 0.5, 0, 10, 10, 50, 0, 0, 0.5, 0.5},
        {"second frame before play start", 5, 1, 10, 50, 0, 0, 0.5, 0.5, 5, 5, 10, 50, 0, 0, 0.5, 0.5},
        {"negative values", 0, 0, 0, 40, -3, -2, -1, -0.5, 0, 0, 0, 40, 0, 0, 0, 0},
        {"NaN lengths fill the loop", 0, 0, 0, 40, nan, nan, 0.5, 0.5, 0, 0, 0, 40, 0, 40, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoop loop;
        loop.SetPlayStart(c.play);
        loop.SetSecondFrame(c.second);
        loop.SetLoopStart(c.start);
        loop.SetLoopEnd(c.end);
        loop.SetFirstLength(c.firstLength);
        loop.SetSecondLength(c.secondLength);
        loop.SetFirstFactor(c.firstFactor);
        loop.SetSecondFactor(c.secondFactor);
        EXPECT_FALSE(loop.IsValid());
        loop.Normalize();
        EXPECT_EQ(loop.PlayStart(), c.play2);
        EXPECT_EQ(loop.SecondFrame(), c.second2);
        EXPECT_EQ(loop.LoopStart(), c.start2);
        EXPECT_EQ(loop.LoopEnd(), c.end2);
        EXPECT_EQ(loop.FirstLength(), c.firstLength2);
        EXPECT_EQ(loop.SecondLength(), c.secondLength2);
        EXPECT_EQ(loop.FirstFactor(), c.firstFactor2);
        EXPECT_EQ(loop.SecondFactor(), c.secondFactor2);
        EXPECT_TRUE(loop.IsValid());
    }
    // A NaN frame alone makes the loop invalid.
    CLoop nanFrame;
    nanFrame.SetLoopEnd(nan);
    EXPECT_FALSE(nanFrame.IsValid());
}

TEST(Loop, LengthsRangesAndWholeFrames) {
    CLoop loop;
    loop.SetPlayStart(-0.5);
    loop.SetSecondFrame(2.5);
    loop.SetLoopStart(10.49);
    loop.SetLoopEnd(99.5);
    loop.SetFifthFrame(7.7);
    // TotalLength is LoopEnd - PlayStart (100), HeadLength is SecondFrame - PlayStart (3) and
    // TailLength is LoopEnd - SecondFrame (97).
    EXPECT_EQ(loop.TotalLength(), 100.0);
    EXPECT_EQ(loop.LoopLength(), 89.01);
    EXPECT_EQ(loop.HeadLength(), 3.0);
    EXPECT_EQ(loop.TailLength(), 97.0);
    EXPECT_EQ(loop.LoopRange(), (std::pair{10.49, 99.5}));
    // Whole frames are the frames rounded: -0.5 to -1, 2.5 to 3, 10.49 to 10, 99.5 to 100. Whole
    // lengths are differences of these, for example 100 - (-1) = 101.
    EXPECT_EQ(loop.WholePlayStart(), -1);
    EXPECT_EQ(loop.WholeSecondFrame(), 3);
    EXPECT_EQ(loop.WholeLoopStart(), 10);
    EXPECT_EQ(loop.WholeLoopEnd(), 100);
    EXPECT_EQ(loop.WholeFifthFrame(), 8);
    EXPECT_EQ(loop.WholeTotalLength(), 101);
    EXPECT_EQ(loop.WholeLoopLength(), 90);
    EXPECT_EQ(loop.WholeHeadLength(), 4);
    EXPECT_EQ(loop.WholeTailLength(), 97);
    EXPECT_EQ(loop.WholeTailRange(), (std::pair{3, 100}));
    EXPECT_EQ(loop.PlayStartFrame(), -1);
    EXPECT_EQ(loop.LoopStartFrame(), 10);
    EXPECT_EQ(loop.LoopEndFrame(), 100);
    // SetLoopTranspose writes the same value that ExtraValue reads.
    loop.SetLoopTranspose(-12.0);
    EXPECT_EQ(loop.ExtraValue(), -12.0);
    EXPECT_EQ(loop.LoopTranspose(), -12.0);

    // Frames beyond the 32-bit range round to its limits; differences do not wrap.
    loop.SetPlayStart(-1e300);
    loop.SetLoopEnd(1e300);
    // -1e300 becomes -2147483647, not INT32_MIN. Then 2147483647 - (-2147483647) and 3 -
    // (-2147483647) exceed 32 bits, and the lengths saturate at INT32_MAX.
    EXPECT_EQ(loop.WholePlayStart(), -2147483647);
    EXPECT_EQ(loop.WholeLoopEnd(), 2147483647);
    EXPECT_EQ(loop.WholeTotalLength(), INT32_MAX);
    EXPECT_EQ(loop.WholeHeadLength(), INT32_MAX);

    CLoop snapped;
    snapped.SetPlayStart(1.4);
    snapped.SetSecondFrame(1.6);
    snapped.SetLoopStart(30.5);
    snapped.SetLoopEnd(20.2);
    // The reversed pair 30.5/20.2 comes out as 20..31, and play start 1.4 and second frame 1.6
    // round to 1 and 2.
    snapped.SnapToWholeFrames();
    EXPECT_EQ(snapped.PlayStart(), 1.0);
    EXPECT_EQ(snapped.SecondFrame(), 2.0);
    EXPECT_EQ(snapped.LoopStart(), 20.0);
    EXPECT_EQ(snapped.LoopEnd(), 31.0);
}

TEST(Loop, AssignCopiesTheWholeLoopOrNothing) {
    CLoop source;
    source.SetName("loop");
    source.SetPlayStart(1);
    source.SetLoopStart(5);
    source.SetLoopEnd(9);
    source.SetSecondLength(2);
    source.SetLoopMode(SL::CLoopMode::kAlternate);
    source.SetExtraValue(3.5);
    // An envelope selector and a selector for loop index 1 must both leave the target unchanged.
    for (auto build : {+[](SL::CEntityCollection& s) { s.SelectEnvelope(0); },
                       +[](SL::CEntityCollection& s) { s.SelectLoop(1); }}) {
        CLoop target;
        const CLoop before(target);
        SL::CEntityCollection selector;
        build(selector);
        target.Assign(&source, selector);
        EXPECT_TRUE(target.IsEqual(&before));
    }
    // An empty selector, loop 0 with only kChangeName, and loop -1 with kChangeLoopFrame each copy
    // the entire loop, frames included.
    for (auto build : {+[](SL::CEntityCollection&) {},
                       +[](SL::CEntityCollection& s) { s.SelectLoop(0).SetFlags(SL::kChangeName); },
                       +[](SL::CEntityCollection& s) { s.SelectLoop(-1).SetFlags(SL::kChangeLoopFrame); }}) {
        CLoop target;
        SL::CEntityCollection selector;
        build(selector);
        target.Assign(&source, selector);
        EXPECT_TRUE(target.IsEqual(&source));
    }
    std::unique_ptr<SL::ILoop> clone(source.Clone());
    EXPECT_TRUE(clone->IsEqual(&source));
    clone->SetExtraValue(0);
    EXPECT_FALSE(clone->IsEqual(&source));
    EXPECT_FALSE(source.IsEqual(nullptr));
}

} // namespace
