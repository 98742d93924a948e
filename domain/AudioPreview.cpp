/*
 * Forwards each IPreviewAudio call to one of four process-wide back ends: the pattern previewer,
 * the arrangement previewer, the CPreview scheduler, or the player's synthesizer generator.
 * PreviewerOf picks the previewer on each call. Patterns, arrangements, drum kits and pattern
 * collections are copied into shared pointers to const before they are handed over, so later edits
 * to the caller's objects do not reach the previews. Every player call asks Player() first. When
 * that gives null, voice and gain calls do nothing, StartPlayer fails and TriggerPad answers
 * false. The object holds no state of its own.
 */
#include "domain/AudioPreview.h"

#include "audio/Player.h"
#include "audio/Preview.h"
#include "audio/Previewer.h"
#include "model/Collection.h"
#include "model/DrumKit.h"

#include <exception>
#include <memory>

namespace {

// Any value other than kPattern selects the arrangement previewer, so an unexpected value acts on
// the arrangement.
APreviewer& PreviewerOf(IPreviewAudio::Previewer previewer) {
    if (previewer == IPreviewAudio::kPattern)
        return CPatternPreviewer::Instance();
    return CArrangePreviewer::Instance();
}

// The player's synthesizer, or null when the player cannot be made.
CPlayer* Player() {
    try {
        // Exceptions from APlayer::Instance() become null. The pointer form of dynamic_cast also
        // gives null when the instance is not a CPlayer, so callers test one pointer for both
        // cases.
        return dynamic_cast<CPlayer*>(&APlayer::Instance());
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<const CPatterns> PatternsOf(const CQMCollection* collection) {
    // Copies the collection's patterns. A null collection passes null on, not an empty set.
    return collection ? std::make_shared<const CPatterns>(collection->Patterns()) : nullptr;
}

} // namespace

CAudioPreview& CAudioPreview::Instance() {
    static CAudioPreview instance;
    return instance;
}

bool CAudioPreview::IsPlaying(Previewer previewer) const {
    return PreviewerOf(previewer).IsPlaying();
}

void CAudioPreview::Start(Previewer previewer, std::int32_t tempo) {
    PreviewerOf(previewer).Start(tempo);
}

void CAudioPreview::Stop(Previewer previewer) {
    PreviewerOf(previewer).Stop();
}

std::int64_t CAudioPreview::PlayPosition(Previewer previewer) const {
    return PreviewerOf(previewer).PlayPosition();
}

std::int64_t CAudioPreview::SampleTimeToTick(std::int64_t frames) const {
    // The frame count is narrowed to int for the scheduler.
    return CPreview::Instance().SampleTimeToTick(static_cast<int>(frames));
}

bool CAudioPreview::PatternLoops() const {
    return CPatternPreviewer::Instance().IsLoop();
}

std::int64_t CAudioPreview::PatternTickOffset() const {
    return CPatternPreviewer::Instance().ChunkStart();
}

void CAudioPreview::SetPatternLoop(bool loop) {
    CPatternPreviewer::Instance().SetLoop(loop);
}

void CAudioPreview::SetPatternRange(std::uint32_t startTick, std::uint32_t endTick) {
    CPatternPreviewer& previewer = CPatternPreviewer::Instance();
    previewer.SetStartTick(startTick);
    previewer.SetEndTick(endTick);
}

bool CAudioPreview::ArrangePlayEvent(std::int32_t& step, std::int32_t& offset) const {
    // Both outputs start at -1, so any output the previewer leaves unwritten reads as -1. The
    // answer is whether CurrentEvent returned nonzero. The third output is not asked for.
    step = -1;
    offset = -1;
    return CArrangePreviewer::Instance().CurrentEvent(&step, &offset, nullptr) != 0;
}

void CAudioPreview::SetArrangeStartStep(std::int32_t step) {
    CArrangePreviewer::Instance().SetStartStep(step);
}

void CAudioPreview::SetPattern(const CPattern& pattern) {
    CPatternPreviewer::Instance().SetPattern(std::make_shared<const CPattern>(pattern));
}

void CAudioPreview::SetArrange(const CArrange& arrange, const CQMCollection* presets, const CQMCollection* song) {
    CArrangePreviewer& previewer = CArrangePreviewer::Instance();
    previewer.SetArrangement(std::make_shared<const CArrange>(arrange));
    // Each collection is snapshotted on its own, and either may be null.
    previewer.SetPatternCollections(PatternsOf(presets), PatternsOf(song));
}

void CAudioPreview::SetDrumKit(const CDrumKit& kit) {
    CPreview::Instance().SetDrumKit(std::make_shared<const CDrumKit>(kit));
}

void CAudioPreview::SilenceVoices() {
    if (CPlayer* player = Player()) {
        // Voice changes go through a modifier built on the generator, and Reset is called before
        // any voices are removed.
        CSynthesizeGenerator::CModifier modifier(player->Generator());
        modifier.Reset();
        modifier.RemoveAllVoices();
    }
}

void CAudioPreview::RemoveVoices(const std::string& name) {
    if (CPlayer* player = Player()) {
        CSynthesizeGenerator::CModifier modifier(player->Generator());
        modifier.Reset();
        modifier.RemoveVoices({name});
    }
}

bool CAudioPreview::StartPlayer(int& status) {
    CPlayer* player = Player();
    if (!player) {
        // Without a player nothing is attempted, and the status reports a refused format.
        status = CPlayer::kFormatRefused;
        return false;
    }
    return player->Start(&status);
}

void CAudioPreview::StopPlayer() {
    if (CPlayer* player = Player())
        player->Stop();
}

void CAudioPreview::SetTempo(std::int32_t tempo) {
    // Both previewers receive the tempo, whichever of them plays next.
    CPatternPreviewer::Instance().SetTempo(tempo);
    CArrangePreviewer::Instance().SetTempo(tempo);
}

void CAudioPreview::SetMasterGain(double gain) {
    if (CPlayer* player = Player()) {
        CSynthesizeGenerator::CModifier modifier(player->Generator());
        modifier.SetMasterGain(gain);
    }
}

std::shared_ptr<const CDrumKit> CAudioPreview::DrumKit() const {
    return CPreview::Instance().DrumKit();
}

bool CAudioPreview::TriggerPad(const CDrumPad& pad, int startMode) {
    CPlayer* player = Player();
    // Short-circuits: with no player, TriggerDrumPad is never called and the answer is false.
    return player && TriggerDrumPad(player->Generator(), pad, startMode);
}
