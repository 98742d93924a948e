/*
 * Implements ALoop's comparison, validity test, repair and indexed frame access, ILoop's
 * rounded-frame helpers and change-set assignment, and CLoop, which keeps an ALoop behind a
 * shared_ptr and adds the domain's loop description to normalising and validation. A copied CLoop
 * gets a record of its own, and assignment copies, then swaps.
 */
#include "sample/base/Loop.h"

#include "sample/base/Domain.h"
#include "sample/base/EntityCollection.h"
#include "sample/base/FrameMath.h"

#include <algorithm>

namespace SL {

namespace {

// v limited to [lo, hi]; a value that is not at most hi (NaN included) becomes hi.
double ClampOrHigh(double v, double lo, double hi) {
    // NaN fails v < lo and then v <= hi, so it ends as hi; when lo > hi, a value below lo still
    // returns lo.
    if (v < lo)
        return lo;
    if (!(v <= hi))
        return hi;
    return v;
}

std::int32_t ClampedDifference(std::int32_t a, std::int32_t b) {
    const std::int64_t d = std::int64_t{a} - b;
    // Computed in 64 bits so the difference cannot overflow: INT32_MAX minus -1 is 2147483648,
    // clamped to INT32_MAX.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, INT32_MIN, INT32_MAX));
}

} // namespace

std::string LoopChangesToString(std::int32_t mask) {
    // Suffixes follow the common text in a fixed order; mask 0x60 adds (LoopFrame)(JumpFrame).
    std::string text = EntityChangesToString(mask);
    if (mask & kChangeLoopFrame)
        text += "(LoopFrame)";
    if (mask & kChangeJumpFrame)
        text += "(JumpFrame)";
    if (mask & kChangeCurrentFrame)
        text += "(CurrentFrame)";
    return text;
}

bool ALoop::IsEqual(const ALoop& other) const {
    return playStart == other.playStart && secondFrame == other.secondFrame && loopStart == other.loopStart &&
           loopEnd == other.loopEnd && fifthFrame == other.fifthFrame && firstLength == other.firstLength &&
           firstFactor == other.firstFactor && secondLength == other.secondLength &&
           secondFactor == other.secondFactor && loopMode.Value() == other.loopMode.Value() &&
           extraValue == other.extraValue;
}

bool ALoop::IsValid() const {
    return playStart <= secondFrame && secondFrame <= loopStart && loopStart <= loopEnd &&
           secondLength >= 0 && firstLength >= 0 && loopEnd - loopStart >= secondLength + firstLength &&
           secondFactor >= 0 && firstFactor >= 0;
}

void ALoop::Normalize() {
    // Ordering comes first because every later clamp uses the ordered bounds: loop start 100 and
    // end 40 become 40 and 100, a length of 60.
    const double lo = std::min(loopStart, loopEnd);
    const double hi = std::max(loopStart, loopEnd);
    loopStart = lo;
    loopEnd = hi;
    playStart = std::min(playStart, lo);
    // Clamped after play start is lowered, so play start <= second frame <= loop start holds; play
    // start 70 and second frame 20 with the loop at 40 both become 40.
    secondFrame = ClampOrHigh(secondFrame, playStart, lo);
    const double length = hi - lo;
    secondLength = ClampOrHigh(secondLength, 0.0, length);
    // The second length is fitted first and the first length gets the rest: in a loop of 60,
    // second length 50 and first length 30 give first length 10.
    firstLength = ClampOrHigh(firstLength, 0.0, length - secondLength);
    if (firstFactor < 0)
        firstFactor = 0.0;
    if (secondFactor < 0)
        secondFactor = 0.0;
}

int ALoop::SetFrame(int index, double value) {
    switch (index) {
    case 0:
        playStart = value;
        break;
    case 1:
        secondFrame = value;
        break;
    case 2:
        loopStart = value;
        break;
    case 3:
        loopEnd = value;
        break;
    case 4:
        fifthFrame = value;
        break;
    default:
        break;
    }
    return index;
}

double ALoop::Frame(int index) const {
    switch (index) {
    case 0:
        return playStart;
    case 1:
        return secondFrame;
    case 2:
        return loopStart;
    case 3:
        return loopEnd;
    case 4:
        return fifthFrame;
    default:
        return 0.0;
    }
}

std::int32_t ILoop::WholePlayStart() const {
    return RoundToWholeFrame(PlayStart());
}
std::int32_t ILoop::WholeSecondFrame() const {
    return RoundToWholeFrame(SecondFrame());
}
std::int32_t ILoop::WholeLoopStart() const {
    return RoundToWholeFrame(LoopStart());
}
std::int32_t ILoop::WholeLoopEnd() const {
    return RoundToWholeFrame(LoopEnd());
}
std::int32_t ILoop::WholeFifthFrame() const {
    return RoundToWholeFrame(FifthFrame());
}
std::int32_t ILoop::WholeTotalLength() const {
    // Rounded before subtracting: frames 10.6 and 20.4 become 11 and 20, a length of 9, where
    // rounding 9.8 would give 10.
    return ClampedDifference(WholeLoopEnd(), WholePlayStart());
}
std::int32_t ILoop::WholeLoopLength() const {
    return ClampedDifference(WholeLoopEnd(), WholeLoopStart());
}
std::int32_t ILoop::WholeHeadLength() const {
    return ClampedDifference(WholeSecondFrame(), WholePlayStart());
}
std::int32_t ILoop::WholeTailLength() const {
    return ClampedDifference(WholeLoopEnd(), WholeSecondFrame());
}

void ILoop::SnapToWholeFrames() {
    // Frames go through the virtual setters; Normalize then refits the unrounded lengths, since a
    // loop from 10.6 to 20.4 becomes 11 to 20 and a first length of 9.8 no longer fits its 9
    // frames.
    SetPlayStart(WholePlayStart());
    SetSecondFrame(WholeSecondFrame());
    SetLoopStart(WholeLoopStart());
    SetLoopEnd(WholeLoopEnd());
    SetFifthFrame(WholeFifthFrame());
    Normalize();
}

void ILoop::Assign(const ILoop* source, const CEntityCollection& changeSet) {
    if (!source || source == this)
        return;
    CEntityCollection mine;
    mine.Append(kKindLoop, 0, 0);
    // The full entity set is narrowed to this loop's single entry; any other change set is
    // restricted to it.
    const CEntityCollection asked =
        changeSet.IsEqual(AllEntities()) ? mine : CEntityCollection::Restrict(changeSet, mine);
    if (asked.IsRootOnly())
        return;
    CEntityCollection whole;
    whole.Append(kKindLoop, 0, 0);
    whole.SetFlags(-1);
    // Values are copied only when the asked set matches the loop entry with all flags set (-1);
    // otherwise the loop is left unchanged.
    if (!asked.Matches(whole))
        return;
    AssignEntityAttributes(*source);
    // The setters store without normalising, so an inconsistent source stays inconsistent here.
    SetPlayStart(source->PlayStart());
    SetSecondFrame(source->SecondFrame());
    SetLoopStart(source->LoopStart());
    SetLoopEnd(source->LoopEnd());
    SetFifthFrame(source->FifthFrame());
    SetFirstLength(source->FirstLength());
    SetSecondLength(source->SecondLength());
    SetFirstFactor(source->FirstFactor());
    SetSecondFactor(source->SecondFactor());
    SetLoopMode(source->LoopMode());
    SetExtraValue(source->ExtraValue());
}

CLoop::CLoop() : m_loop(std::make_shared<ALoop>()) {
    m_loop->Normalize();
    GetDomain()->LoopDescription().Normalize(this);
}

CLoop::CLoop(const CLoop& other)
    : CEntityMixin<ILoop>(other), m_loop(std::make_shared<ALoop>(*other.m_loop)) {}

CLoop& CLoop::operator=(const CLoop& other) {
    if (this != &other) {
        // The copy allocates before this loop is touched, so a failing allocation leaves it
        // unchanged.
        CLoop copy(other);
        swap(copy);
    }
    return *this;
}

void CLoop::swap(CLoop& other) noexcept {
    SwapEntityRecord(other);
    m_loop.swap(other.m_loop);
}

bool CLoop::IsEqual(const CObject* other) const {
    const auto* loop = dynamic_cast<const CLoop*>(other);
    // A null or non-CLoop argument compares unequal.
    return loop && EntityRecord().IsEqual(loop->EntityRecord()) && m_loop->IsEqual(*loop->m_loop);
}

void CLoop::Normalize() {
    m_loop->Normalize();
    GetDomain()->LoopDescription().Normalize(this);
}

bool CLoop::IsValid() const {
    return m_loop->IsValid() && GetDomain()->LoopDescription().IsValid(this);
}

} // namespace SL
