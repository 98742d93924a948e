// Selecting, clearing and resetting the edit copies.
#include "domain/Model.h"

#include "domain/BufferAccessor.h"
#include "domain/BufferChanges.h"
#include "domain/PreviewAudio.h"

#include "model/PreviewStopper.h"

namespace {

// The length every pattern and arrangement name is given when it is written into its text value.
constexpr std::size_t kNameLength = 8;

} // namespace

// Goes on without asking when nothing is edited, or when no confirmation is wanted and the mode is
// kAskWhenDue. In any other mode an edited copy is refused even with `confirm` false: edited with
// mode 3 (kRefuseWithoutAsking) skips both tests and puts the values back.
bool CModel::MayDiscard(bool edited, bool confirm, bool okCancel, CSelection& selection, COskValue* bankValue,
                        COskValue* numberValue) {
    if (!edited || (!confirm && m_confirmMode == kAskWhenDue))
        return true;
    if (m_confirmMode == kAskWhenDue && Confirm(16, okCancel))
        return true;
    // Refused: the controls show the remembered selection again.
    U::CFlagScope lock(selection.locked, true);
    // -1 means nothing was selected from that bank or number, so the control keeps whatever it
    // shows.
    if (selection.bank != -1)
        SetBufferValue(bankValue, selection.bank);
    if (selection.number != -1)
        SetBufferValue(numberValue, selection.number);
    FlushBufferChanges();
    return false;
}

bool CModel::SelectPattern(int bank, int number, bool confirm, bool okCancel) {
    // The selecting flag stays raised for the whole call, so a selection reached again through the
    // listeners or a flush returns false instead of recursing.
    if (m_patternSelection.locked || m_selectingPattern)
        return false;
    U::CFlagScope guard(m_selectingPattern, true);
    if (m_confirmationsOff)
        confirm = false;
    const CBufferAccessor& values = Values();
    if (!MayDiscard(IsPatternEdited(), confirm, okCancel, m_patternSelection, values.PatternBank(),
                    values.PatternNumber()))
        return false;
    // Without a song, the song bank has nothing to show: the edit copy is cleared instead.
    if (!IsSongLoaded() && bank == 1) {
        ClearPattern(false);
        return true;
    }
    SetBufferValue(values.PatternIsEdit(), 0);
    // The number may be clamped to the last index, for example 500 becomes 299 with 300 patterns.
    // The bound values and the selection take the clamped number, while the listeners get the
    // number as asked.
    int clamped = number;
    const CPattern* pattern = PatternForSelection(bank, clamped);
    if (!pattern)
        return false;
    m_editPattern = *pattern;
    m_patternSelection.bank = bank;
    m_patternSelection.number = clamped;
    SetBufferValue(values.PatternBank(), bank);
    SetBufferValue(values.PatternNumber(), clamped);
    PublishPatternValues(bank, number, true);
    // Cleared after publishing, so the new copy starts unedited.
    m_editPattern.SetModified(false);
    IPreviewAudio::Installed().SetPattern(m_editPattern);
    return true;
}

// Same path as SelectPattern, but the copy goes through SetEditArrange, which may take the first
// step's tempo. The kit can follow the arrangement's kit.
bool CModel::SelectArrange(int bank, int number, bool confirm, bool okCancel, bool selectKit) {
    if (m_arrangeSelection.locked || m_selectingArrange)
        return false;
    U::CFlagScope guard(m_selectingArrange, true);
    if (m_confirmationsOff)
        confirm = false;
    const CBufferAccessor& values = Values();
    if (!MayDiscard(IsArrangeEdited(selectKit), confirm, okCancel, m_arrangeSelection, values.ArrangeBank(),
                    values.ArrangeNumber()))
        return false;
    if (!IsSongLoaded() && bank == 1) {
        ClearArrange(false);
        return true;
    }
    // Cleared before the copy is loaded, so the arrangement is not shown as edited while the new
    // one is published.
    SetBufferValue(values.ArrangeIsEdit(), 0);
    int clamped = number;
    const CArrange* arrange = ArrangeForSelection(bank, clamped);
    if (!arrange)
        return false;
    SetEditArrange(arrange, true, true);
    m_arrangeSelection.bank = bank;
    m_arrangeSelection.number = clamped;
    SetBufferValue(values.ArrangeBank(), bank);
    SetBufferValue(values.ArrangeNumber(), clamped);
    SetBufferText(values.ArrangeName(), m_editArrange.Name(), kNameLength);
    m_editArrange.SetModified(false);
    {
        // With the follow flag raised, SelectDrumKit drops its confirmation, so the arrangement's
        // kit replaces an edited kit without asking.
        U::CFlagScope follow(m_kitFollowsArrange, true);
        Notify(CModelEvent::kArrangeReplaced, bank, number);
        FlushBufferChanges();
        IPreviewAudio::Installed().SetArrange(m_editArrange, &m_presets, &m_song);
        if (selectKit)
            SelectDrumKit(m_editArrange.KitGroup(), m_editArrange.KitNumber(), false, false, false);
    }
    // Cleared again after the block, so the copy counts as unedited whatever the listeners or the
    // kit selection did to it meanwhile.
    m_editArrange.SetModified(false);
    return true;
}

void CModel::SetEditArrange(const CArrange* arrange, bool takeTempo, bool trim) {
    // m_loading makes modifiers opened meanwhile inactive, and m_arrangeLoading makes
    // SelectDrumKit return false. Both are raised before the null check and drop when the call
    // returns.
    U::CFlagScope loading(m_loading, true);
    U::CFlagScope arrangeLoading(m_arrangeLoading, true);
    if (!arrange)
        return;
    const auto& steps = arrange->Steps();
    // Only a positive tempo on the first step is taken; an empty arrangement or a zero tempo
    // leaves the tempo value alone.
    if (takeTempo && !steps.empty() && steps.front().tempo > 0)
        SetBufferValue(Values().Tempo(), steps.front().tempo, nullptr, true, true);
    m_editArrange = *arrange;
    if (trim)
        m_editArrange.TrimEndSteps();
}

bool CModel::SelectDrumKit(int bank, int number, bool confirm, bool okCancel, bool notify) {
    // Confirmation is dropped before the re-entry checks, so a kit that follows its arrangement is
    // never asked about.
    if (m_confirmationsOff || m_kitFollowsArrange)
        confirm = false;
    if (m_arrangeLoading || m_drumKitSelection.locked || m_selectingDrumKit)
        return false;
    U::CFlagScope guard(m_selectingDrumKit, true);
    // Without a song, a song-bank kit falls back to the first preset kit instead of failing.
    if (!IsSongLoaded() && bank == 1) {
        bank = 0;
        number = 0;
    }
    const CBufferAccessor& values = Values();
    if (!MayDiscard(IsDrumKitEdited(), confirm, okCancel, m_drumKitSelection, values.DrumKitBank(),
                    values.DrumKitNumber()))
        return false;
    SetBufferValue(values.DrumKitIsEdit(), 0);
    // The selection records the bank and number the controls held at the call, not the arguments.
    m_drumKitSelection.bank = BufferInteger(values.DrumKitBank(), -1);
    m_drumKitSelection.number = BufferInteger(values.DrumKitNumber(), -1);
    int clamped = number;
    const CDrumKit* kit = DrumKitForSelection(bank, clamped);
    // Refused when the kit is missing or unnamed, or when a song kit has no song tones. Nothing
    // has been copied at this point.
    if (!kit || !kit->HasName() || (bank == 1 && !kit->SongTones()))
        return false;
    // The previews may still play the old kit's pads.
    StopPreviews();
    m_editDrumKit = *kit;
    // The copy is bound to this model's preset and song tones, whatever it was bound to before.
    m_editDrumKit.SetPresetTones(&m_presets.Tones());
    m_editDrumKit.SetSongTones(&m_song.Tones());
    ClearToneFreePads();
    SetBufferValue(values.DrumKitBank(), bank);
    SetBufferValue(values.DrumKitNumber(), clamped);
    RefreshBuffer(values.DrumKitNoteNumber());
    m_editDrumKit.SetModified(false);
    // Before the flush: the pads show the kit the previews hold.
    IPreviewAudio::Installed().SetDrumKit(m_editDrumKit);
    if (notify)
        Notify(CModelEvent::kDrumKitChanged, bank, number);
    FlushBufferChanges();
    return true;
}

// Pads of the four tone-free notes lose their tone and song reference; a note with no pad is
// skipped.
void CModel::ClearToneFreePads() {
    for (int note : kToneFreeNotes)
        if (CDrumPad* pad = m_editDrumKit.FindPad(note)) {
            pad->toneSource = CDrumPad::kNoTone;
            pad->toneNumber = CDrumPad::kNoTone;
            pad->song.reset();
        }
}

bool CModel::ClearPattern(bool ask) {
    if (!m_confirmationsOff && ask && !Confirm(16, true))
        return false;
    {
        // The modifier's scope closes before Notify, so the pattern is already marked edited when
        // the listeners hear of the clear. Inside SetEditArrange the modifier is inactive and
        // marks nothing.
        CPatternModifier modifier(*this);
        CPattern& pattern = modifier.Pattern();
        // Only the name survives the clear; it is put back raw.
        const std::string name = pattern.Name();
        pattern = CPattern();
        pattern.SetRawName(name);
    }
    Notify(CModelEvent::kPatternCleared);
    PublishPatternName();
    return true;
}

bool CModel::ClearArrange(bool ask) {
    // This guard stops a clear reached again through confirmation or the listeners.
    if (m_clearingArrange)
        return false;
    U::CFlagScope guard(m_clearingArrange, true);
    if (!m_confirmationsOff && ask && !Confirm(16, true))
        return false;
    {
        CArrangeModifier modifier(*this);
        CArrange& arrange = modifier.Arrange();
        const std::string name = arrange.Name();
        const std::uint8_t group = arrange.KitGroup();
        const std::uint8_t kit = arrange.KitNumber();
        // The kit group, number and song reference survive the clear, so a cleared arrangement
        // still plays the same kit.
        const CSongRef kitSong = arrange.KitSong();
        arrange = CArrange();
        arrange.SetRawName(name);
        arrange.SetKit(group, kit, kitSong);
        // The cleared arrangement has one step, which plays preset pattern 313 from start 0 for
        // length 1 at tempo 1200.
        CArrange::CStep step;
        step.start = 0;
        step.tempo = kDefaultTempo;
        step.source = 0;
        step.number = kClearedArrangePattern;
        step.length = 1;
        arrange.Steps().push_back(step);
        arrange.TrimEndSteps();
    }
    Notify(CModelEvent::kArrangeCleared);
    PublishArrangeName(false);
    return true;
}

// The values a and b reach only the listeners. The length, time signature and name are set before
// the one flush.
void CModel::PublishPatternValues(int a, int b, bool notify) {
    const CBufferAccessor& values = Values();
    SetBufferValue(values.PatternLength(), m_editPattern.MeasureCount());
    SetBufferValue(values.PatternTimeSig(), m_editPattern.TimeSignatureCode());
    SetBufferText(values.PatternName(), m_editPattern.Name(), kNameLength);
    if (notify)
        Notify(CModelEvent::kPatternReplaced, a, b);
    FlushBufferChanges();
}

void CModel::PublishPatternName() {
    SetBufferText(Values().PatternName(), m_editPattern.Name(), kNameLength);
    Notify(CModelEvent::kPatternReplaced);
    FlushBufferChanges();
}

void CModel::PublishArrangeName(bool selectKit) {
    SetBufferText(Values().ArrangeName(), m_editArrange.Name(), kNameLength);
    Notify(CModelEvent::kArrangeReplaced);
    FlushBufferChanges();
    // The kit is selected after the flush, with the follow flag raised, so no confirmation is
    // asked.
    if (selectKit) {
        U::CFlagScope follow(m_kitFollowsArrange, true);
        SelectDrumKit(m_editArrange.KitGroup(), m_editArrange.KitNumber(), false, false, false);
    }
}

// Source 0 or 1 selects item 0 of that bank, and any other source clears both copies. For example,
// source 1 without a song makes both Select calls clear their copies. The raised static flags let
// the selection controls ignore their own value changes. m_padsLocked stops a nested reset.
void CModel::ResetSelections(int source, bool selectKit) {
    if (m_padsLocked)
        return;
    U::CFlagScope pads(m_padsLocked, true);
    U::CFlagScope patternReset(s_patternSelectionResetting, true);
    U::CFlagScope arrangeReset(s_arrangeSelectionResetting, true);
    const CBufferAccessor& values = Values();
    if (source == 0 || source == 1) {
        if (source == 0) {
            SetBufferValue(values.PatternIsEdit(), 0);
            SetBufferValue(values.ArrangeIsEdit(), 0);
        }
        const bool patternSelected = SelectPattern(source, 0, false, false);
        const bool arrangeSelected = SelectArrange(source, 0, false, false, selectKit);
        // A refused or failed selection still republishes the current name, so the controls match
        // the copy that was kept.
        if (!patternSelected)
            PublishPatternName();
        if (!arrangeSelected)
            PublishArrangeName(selectKit);
    } else {
        ClearPattern(false);
        ClearArrange(false);
    }
    // All three isEdit values end at 0 whatever the source, then they are flushed once.
    SetBufferValue(values.DrumKitIsEdit(), 0);
    SetBufferValue(values.PatternIsEdit(), 0);
    SetBufferValue(values.ArrangeIsEdit(), 0);
    FlushBufferChanges();
}

// This reads the bank values rather than the selections. Each copy shown from bank 1 is marked
// modified and its isEdit value set.
void CModel::DetachSongSelections() {
    const CBufferAccessor& values = Values();
    if (BufferInteger(values.PatternBank()) == 1) {
        m_editPattern.SetModified(true);
        SetPatternEdited(true);
    }
    if (BufferInteger(values.ArrangeBank()) == 1) {
        m_editArrange.SetModified(true);
        SetArrangeEdited(true);
    }
    if (BufferInteger(values.DrumKitBank()) == 1) {
        m_editDrumKit.SetModified(true);
        SetDrumKitEdited(true);
    }
}

void CModel::ResetSelectionsQuietly(int source, bool selectKit) {
    // The update flag is raised for the whole reset, so the selection controls ignore its value
    // changes.
    U::CFlagScope updating(s_songUpdating, true);
    ResetSelections(source, selectKit);
}
