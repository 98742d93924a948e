// Preview control: the play and stop commands and the pattern preview states.
#include "domain/Domain.h"

#include "domain/BufferAccessor.h"
#include "domain/BufferChanges.h"
#include "domain/Model.h"
#include "domain/PreviewAudio.h"

namespace {

// Playing is allowed when a song is loaded, or when neither the edit arrangement nor the edit kit
// refers to song data, so a preview does not have to resolve steps, kit or tones against a song
// that is absent.
bool MayPlay() {
    const CModel& model = CModel::Instance();
    return model.IsSongLoaded() || !model.UsesSongData();
}

// The buffer's tempo value, with the model's default tempo as the fallback passed to
// BufferInteger.
std::int32_t Tempo() {
    return BufferInteger(Values().Tempo(), CModel::kDefaultTempo);
}

} // namespace

// The state is stored before listeners are told, so a listener that reads PreviewState during the
// notification already sees the new one.
void CDomain::SetPreviewState(int state, std::int32_t a, std::int32_t b) {
    m_previewState = state;
    CModel::Instance().Notify(state, a, b);
}

// With onlyIfPlaying this only refreshes a pattern preview that is already running; otherwise it
// starts one. A playing arrangement is stopped first, so these two commands do not leave both
// previews sounding.
void CDomain::PlayPattern(bool onlyIfPlaying) {
    IPreviewAudio& audio = IPreviewAudio::Installed();
    if (!MayPlay() || (onlyIfPlaying && !audio.IsPlaying(IPreviewAudio::kPattern)))
        return;
    if (audio.IsPlaying(IPreviewAudio::kArrange))
        StopArrangePreview();
    StartPatternPreview();
}

void CDomain::PlayArrange(bool onlyIfPlaying) {
    IPreviewAudio& audio = IPreviewAudio::Installed();
    if (!MayPlay() || (onlyIfPlaying && !audio.IsPlaying(IPreviewAudio::kArrange)))
        return;
    if (audio.IsPlaying(IPreviewAudio::kPattern))
        StopPatternPreview();
    StartArrangePreview();
}

// The started state is set and announced even when the pattern already plays; in that case only
// the pattern copy is replaced, while the kit and tempo stay those of the original start.
void CDomain::StartPatternPreview() {
    SetPreviewState(CModelEvent::kPatternPreviewStarted, -1, -1);
    IPreviewAudio& audio = IPreviewAudio::Installed();
    // The previews play copies, never the document itself; a playing preview goes on with a new
    // copy of the pattern.
    const CModel& model = CModel::Instance();
    audio.SetPattern(model.EditPattern());
    if (audio.IsPlaying(IPreviewAudio::kPattern))
        return;
    audio.SetDrumKit(model.EditDrumKit());
    audio.Start(IPreviewAudio::kPattern, Tempo());
}

// Unlike the pattern preview, a running arrangement is left as it is, so changes reach it only
// after a stop and a new start. The presets and the song are handed over for its steps to play
// from.
void CDomain::StartArrangePreview() {
    IPreviewAudio& audio = IPreviewAudio::Installed();
    if (audio.IsPlaying(IPreviewAudio::kArrange))
        return;
    CModel& model = CModel::Instance();
    audio.SetDrumKit(model.EditDrumKit());
    audio.SetArrange(model.EditArrange(), &model.Presets(), &model.Song());
    audio.Start(IPreviewAudio::kArrange, Tempo());
}

// From the started state the stop position is reported in ticks, plus the pattern's tick offset
// when it loops: a position of tick 96 with an offset of 384 reports 480. Later stops advance to
// StoppedTwice and then stay in StoppedAgain, but only while StopPressed is set; other states stay
// unchanged.
void CDomain::StopPatternPreview() {
    IPreviewAudio& audio = IPreviewAudio::Installed();
    switch (m_previewState) {
    case CModelEvent::kPatternPreviewStarted: {
        std::int64_t position = audio.SampleTimeToTick(audio.PlayPosition(IPreviewAudio::kPattern));
        if (audio.PatternLoops())
            position += audio.PatternTickOffset();
        SetPreviewState(CModelEvent::kPatternPreviewStopped, static_cast<std::int32_t>(position), -1);
        break;
    }
    case CModelEvent::kPatternPreviewStopped:
        if (StopPressed())
            SetPreviewState(CModelEvent::kPatternPreviewStoppedTwice, -1, -1);
        break;
    case CModelEvent::kPatternPreviewStoppedTwice:
    case CModelEvent::kPatternPreviewStoppedAgain:
        if (StopPressed())
            SetPreviewState(CModelEvent::kPatternPreviewStoppedAgain, -1, -1);
        break;
    default:
        break;
    }
    // The audio stops after the state change, so the position above was read while the pattern
    // still played.
    audio.Stop(IPreviewAudio::kPattern);
}

void CDomain::StopArrangePreview() {
    IPreviewAudio::Installed().Stop(IPreviewAudio::kArrange);
}

// Stray voices are silenced only when neither preview plays. The pattern stop runs in every case,
// so the stop-state sequence advances even when nothing is playing.
void CDomain::StopPattern(bool alsoArrange) {
    IPreviewAudio& audio = IPreviewAudio::Installed();
    const bool patternPlays = audio.IsPlaying(IPreviewAudio::kPattern);
    const bool arrangePlays = audio.IsPlaying(IPreviewAudio::kArrange);
    if (!patternPlays && !arrangePlays)
        audio.SilenceVoices();
    if (alsoArrange && arrangePlays)
        StopArrangePreview();
    StopPatternPreview();
}

// When no arrangement is playing, the stop becomes a rewind notification instead, so a second stop
// press rewinds the arrangement.
void CDomain::StopArrange(bool alsoPattern) {
    IPreviewAudio& audio = IPreviewAudio::Installed();
    if (!audio.IsPlaying(IPreviewAudio::kPattern) && !audio.IsPlaying(IPreviewAudio::kArrange))
        audio.SilenceVoices();
    if (alsoPattern && audio.IsPlaying(IPreviewAudio::kPattern))
        StopPatternPreview();
    if (audio.IsPlaying(IPreviewAudio::kArrange))
        StopArrangePreview();
    else
        CModel::Instance().Notify(CModelEvent::kArrangeRewind);
}

// Both previews stop, and voices are silenced even when neither preview was playing.
void CDomain::StopPreviews() {
    IPreviewAudio& audio = IPreviewAudio::Installed();
    if (audio.IsPlaying(IPreviewAudio::kArrange))
        StopArrangePreview();
    if (audio.IsPlaying(IPreviewAudio::kPattern))
        StopPatternPreview();
    audio.SilenceVoices();
}
