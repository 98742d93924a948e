#pragma once
// A loop: where playback starts, which stretch of frames repeats and how, plus values that travel
// with the sound. Frames are doubles; the Whole forms round them half away from zero to 32-bit frames.
// Setters store without checks; IsValid reports an inconsistent loop and Normalize repairs it.
#include "sample/base/Entity.h"
#include "sample/base/LoopMode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace SL {

class CEntityCollection;

// Loop change bits besides the common ones.
enum ELoopChange : std::int32_t {
    kChangeJumpFrame = 0x20,
    kChangeLoopFrame = 0x40,
    kChangeCurrentFrame = 0x100,
};

// The common change text followed by "(LoopFrame)", "(JumpFrame)" and "(CurrentFrame)".
std::string LoopChangesToString(std::int32_t mask);

// The loop's own attributes.
class ALoop {
public:
    double playStart = 0.0;
    double secondFrame = 0.0;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    double fifthFrame = 0.0;
    double firstLength = 0.0;
    double firstFactor = 0.5;
    double secondLength = 0.0;
    double secondFactor = 0.5;
    CLoopMode loopMode;
    double extraValue = 0.0;

    bool IsEqual(const ALoop& other) const;
    // play start <= second frame <= loop start <= loop end, lengths fit the loop, factors >= 0;
    // NaN fails every test.
    bool IsValid() const;
    // Orders loop start and end, pulls play start and second frame in front of the loop, fits the
    // lengths into the loop and raises negative factors to 0.
    void Normalize();
    // Index 0 to 4: play start, second frame, loop start, loop end, fifth frame; other indices do
    // nothing (Frame gives 0.0).
    int SetFrame(int index, double value);
    double Frame(int index) const;
    void swap(ALoop& other) noexcept { std::swap(*this, other); }
};

class ILoop : public IEntity {
public:
    using CFramePair = std::pair<double, double>;
    using CWholePair = std::pair<std::int32_t, std::int32_t>;

    ILoop* Clone() const override = 0;

    virtual void SetPlayStart(double frame) = 0;
    virtual void SetSecondFrame(double frame) = 0;
    virtual void SetLoopStart(double frame) = 0;
    virtual void SetLoopEnd(double frame) = 0;
    virtual void SetFifthFrame(double frame) = 0;
    virtual int SetFrame(int index, double value) = 0;
    virtual double PlayStart() const = 0;
    virtual double SecondFrame() const = 0;
    virtual double LoopStart() const = 0;
    virtual double LoopEnd() const = 0;
    virtual double FifthFrame() const = 0;
    virtual double Frame(int index) const = 0;

    double TotalLength() const { return LoopEnd() - PlayStart(); }
    double LoopLength() const { return LoopEnd() - LoopStart(); }
    double HeadLength() const { return SecondFrame() - PlayStart(); }
    double TailLength() const { return LoopEnd() - SecondFrame(); }
    CFramePair TotalRange() const { return {PlayStart(), LoopEnd()}; }
    CFramePair LoopRange() const { return {LoopStart(), LoopEnd()}; }
    CFramePair HeadRange() const { return {PlayStart(), SecondFrame()}; }
    CFramePair TailRange() const { return {SecondFrame(), LoopEnd()}; }

    std::int32_t WholePlayStart() const;
    std::int32_t WholeSecondFrame() const;
    std::int32_t WholeLoopStart() const;
    std::int32_t WholeLoopEnd() const;
    std::int32_t WholeFifthFrame() const;
    // Differences of the rounded frames, clamped to 32 bits.
    std::int32_t WholeTotalLength() const;
    std::int32_t WholeLoopLength() const;
    std::int32_t WholeHeadLength() const;
    std::int32_t WholeTailLength() const;
    CWholePair WholeTotalRange() const { return {WholePlayStart(), WholeLoopEnd()}; }
    CWholePair WholeLoopRange() const { return {WholeLoopStart(), WholeLoopEnd()}; }
    CWholePair WholeHeadRange() const { return {WholePlayStart(), WholeSecondFrame()}; }
    CWholePair WholeTailRange() const { return {WholeSecondFrame(), WholeLoopEnd()}; }
    // The same rounded frames under the names the synthesizer uses.
    std::int32_t PlayStartFrame() const { return WholePlayStart(); }
    std::int32_t LoopStartFrame() const { return WholeLoopStart(); }
    std::int32_t LoopEndFrame() const { return WholeLoopEnd(); }
    // Rounds the five frames to whole frames, then normalises.
    void SnapToWholeFrames();

    virtual void SetFirstLength(double length) = 0;
    virtual void SetSecondLength(double length) = 0;
    virtual void SetFirstFactor(double factor) = 0;
    virtual void SetSecondFactor(double factor) = 0;
    virtual double FirstLength() const = 0;
    virtual double SecondLength() const = 0;
    virtual double FirstFactor() const = 0;
    virtual double SecondFactor() const = 0;
    virtual void SetLoopMode(CLoopMode mode) = 0;
    virtual CLoopMode LoopMode() const = 0;
    virtual void SetExtraValue(double value) = 0;
    virtual double ExtraValue() const = 0;
    // The extra value is the loop's transpose (semitones) where tone files carry one.
    void SetLoopTranspose(double semitones) { SetExtraValue(semitones); }
    double LoopTranspose() const { return ExtraValue(); }

    // Copies the whole loop, or nothing, as the change set asks.
    void Assign(const ILoop* source, const CEntityCollection& changeSet);
};

class CLoop : public CEntityMixin<ILoop> {
public:
    // Default attributes, normalised, then the domain's loop description normalises the loop.
    CLoop();
    CLoop(const CLoop& other);
    CLoop& operator=(const CLoop& other);
    void swap(CLoop& other) noexcept;
    // Takes the other loop's values into this loop's own record, without allocating.
    void CopyValues(const CLoop& other) { *m_loop = *other.m_loop; }

    CLoop* Clone() const override { return new CLoop(*this); }
    bool IsEqual(const CObject* other) const override;
    void Normalize() override;
    bool IsValid() const override;

    void SetPlayStart(double frame) override { m_loop->playStart = frame; }
    void SetSecondFrame(double frame) override { m_loop->secondFrame = frame; }
    void SetLoopStart(double frame) override { m_loop->loopStart = frame; }
    void SetLoopEnd(double frame) override { m_loop->loopEnd = frame; }
    void SetFifthFrame(double frame) override { m_loop->fifthFrame = frame; }
    int SetFrame(int index, double value) override { return m_loop->SetFrame(index, value); }
    double PlayStart() const override { return m_loop->playStart; }
    double SecondFrame() const override { return m_loop->secondFrame; }
    double LoopStart() const override { return m_loop->loopStart; }
    double LoopEnd() const override { return m_loop->loopEnd; }
    double FifthFrame() const override { return m_loop->fifthFrame; }
    double Frame(int index) const override { return m_loop->Frame(index); }
    void SetFirstLength(double length) override { m_loop->firstLength = length; }
    void SetSecondLength(double length) override { m_loop->secondLength = length; }
    void SetFirstFactor(double factor) override { m_loop->firstFactor = factor; }
    void SetSecondFactor(double factor) override { m_loop->secondFactor = factor; }
    double FirstLength() const override { return m_loop->firstLength; }
    double SecondLength() const override { return m_loop->secondLength; }
    double FirstFactor() const override { return m_loop->firstFactor; }
    double SecondFactor() const override { return m_loop->secondFactor; }
    void SetLoopMode(CLoopMode mode) override { m_loop->loopMode = mode; }
    CLoopMode LoopMode() const override { return m_loop->loopMode; }
    void SetExtraValue(double value) override { m_loop->extraValue = value; }
    double ExtraValue() const override { return m_loop->extraValue; }

private:
    std::shared_ptr<ALoop> m_loop;
};

} // namespace SL
