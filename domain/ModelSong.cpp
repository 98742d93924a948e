// Reading and writing the song, imports and pad tones.
#include "domain/Model.h"

#include "domain/BufferAccessor.h"
#include "domain/BufferChanges.h"
#include "domain/Messages.h"
#include "domain/PreviewAudio.h"
#include "domain/ToneImport.h"

#include "foundation/InputFile.h"
#include "foundation/SplitPath.h"
#include "framework/core/OskWaitCursor.h"
#include "midi/PatternImporter.h"
#include "model/PreviewStopper.h"
#include "model/QmFile.h"
#include "model/ToneFile.h"

namespace {

// Length limit for the song name that UpdateSongName writes to the buffer.
constexpr std::size_t kNameLength = 8;
// WritePattern refuses when the edit pattern's slots plus the song's count for the slot reach
// this: 3000 + 2000 passes, and 3000 + 2001 is refused.
constexpr std::int32_t kPatternSlotLimit = 5001;

// The last part of the path before its last '.'.
std::string BaseName(const std::string& path) {
    std::string name(GT::LastPathPart(path));
    // Only the last dot counts, so "a.b.mid" gives "a.b"; a name without a dot stays whole.
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

} // namespace

bool CModel::LoadPresets(const std::string& path) {
    CPresetWaveData waveData(m_presets);
    const bool loaded = waveData.Load(path);
    // This runs even when the load fails; the result only reports the load.
    m_editDrumKit.SetPresetTones(&m_presets.Tones());
    return loaded;
}

bool CModel::ReadSongList(const std::string& cardFolder, std::string& currentSongPath) {
    // Cleared first, so a failed scan leaves no old entries.
    m_songList.clear();
    ListSongs(cardFolder, m_songList, currentSongPath);
    return !m_songList.empty();
}

bool CModel::ReadSong(int index, bool noConfirm, bool keepSelection, bool purgeTones) {
    return ReadListedSong(index, noConfirm, keepSelection, purgeTones, true);
}

// Fails with the song untouched when the list check fails or index is out of range. The follow-up
// steps run after the modifier scope closes, and only on success.
bool CModel::ReadListedSong(int index, bool noConfirm, bool keepSelection, bool purgeTones, bool report) {
    if (!CheckSongList(false) || index < 0 || index >= static_cast<int>(m_songList.size()))
        return false;
    // The mode is kRefuseWithoutAsking only when noConfirm and keepSelection are both set, else
    // kAskWhenDue.
    CDisableConfirmScope confirmScope(noConfirm, noConfirm && keepSelection ? kRefuseWithoutAsking : kAskWhenDue,
                                      *this);
    // Still set when kSongRead is sent below.
    U::CFlagScope updating(s_songUpdating, true);
    // The previews must not play the tones that are about to be replaced.
    StopPreviews();
    bool read = false;
    {
        CSongModifier modifier(*this);
        CSong& song = modifier.Song();
        const CSong::CInfo info = m_songList[static_cast<std::size_t>(index)];
        // An entry with an empty folder path is never read and counts as a failure.
        if (!info.folderPath.empty()) {
            COskWaitCursor wait;
            if (purgeTones)
                song.FreeOrphanTones(true);
            read = song.Read(info);
        }
        if (!read && report)
            ShowMessage(22);
    }
    if (!read)
        return false;
    AdoptReferencesToLoadedSong();
    // Gives the kits the display names "SongKit1", "SongKit2" and so on.
    RenameSongKits(false);
    Notify(CModelEvent::kSongRead, index, -1);
    m_lastReadSong = index;
    if (!keepSelection)
        ResetSelections(1, true);
    UpdateSongName();
    return true;
}

// Matches the exact folder path and the first match wins; an unlisted path returns false with the
// song untouched.
bool CModel::ReadSongByPath(const std::string& path, bool noConfirm, bool keepSelection, bool purgeTones) {
    for (std::size_t i = 0; i < m_songList.size(); ++i)
        if (m_songList[i].folderPath == path)
            return ReadSong(static_cast<int>(i), noConfirm, keepSelection, purgeTones);
    return false;
}

bool CModel::ReadSongQuietly(const std::string& path) {
    for (std::size_t i = 0; i < m_songList.size(); ++i)
        if (m_songList[i].folderPath == path)
            return ReadListedSong(static_cast<int>(i), true, true, false, false);
    return false;
}

void CModel::CloseSong(bool purgeTones, bool resetSelections) {
    // A close started while one is already running returns at once.
    if (m_closingSong)
        return;
    U::CFlagScope guard(m_closingSong, true);
    COskWaitCursor wait;
    StopPreviews();
    if (purgeTones)
        m_song.FreeOrphanTones(true);
    // A fresh song bound to the presets replaces the current one.
    m_song = CSong(&m_presets);
    if (resetSelections) {
        // Confirmations are disabled for the reset, with the current m_confirmMode passed along.
        CDisableConfirmScope confirmScope(true, m_confirmMode, *this);
        ResetSelections(0, true);
    }
    UpdateSongName();
}

void CModel::WritePattern(int slot) {
    // The checks run in this order: slot limit, then name, then CanWriteSong. No message is shown
    // here when CanWriteSong refuses.
    const std::int32_t slots = m_editPattern.EventSlotUse() + m_song.Patterns().EventSlotsUsed(slot);
    if (slots >= kPatternSlotLimit) {
        ShowMessage(34);
        return;
    }
    if (m_editPattern.Name().empty()) {
        ShowMessage(31);
        return;
    }
    if (!CanWriteSong(false))
        return;
    bool written = false;
    {
        COskWaitCursor wait;
        written = m_song.WritePattern(slot, m_editPattern);
    }
    if (!written) {
        ShowMessage(23);
        return;
    }
    // Only after a successful write: the slot is remembered, the edit flag cleared and the slot
    // selected, and the arrangement's end steps are trimmed before the notification.
    m_lastWrittenPattern = slot;
    SetBufferValue(Values().PatternIsEdit(), 0);
    SelectPattern(1, slot, true, false);
    m_editArrange.TrimEndSteps();
    U::CFlagScope updating(s_songUpdating, true);
    Notify(CModelEvent::kPatternWritten, slot, -1);
}

void CModel::WriteArrange(int slot) {
    if (m_editArrange.Name().empty()) {
        ShowMessage(31);
        return;
    }
    // Besides a writable song, the arrangement must pass ArrangePlaysOwnPatterns; both refusals
    // return silently.
    if (!CanWriteSong(false) || !ArrangePlaysOwnPatterns())
        return;
    bool written = false;
    {
        COskWaitCursor wait;
        written = m_song.WriteArrange(slot, m_editArrange);
    }
    if (!written) {
        ShowMessage(23);
        return;
    }
    m_lastWrittenArrange = slot;
    SetBufferValue(Values().ArrangeIsEdit(), 0);
    SelectArrange(1, slot, true, false, true);
}

void CModel::WriteDrumKit(int slot) {
    if (m_editDrumKit.Name().empty()) {
        ShowMessage(31);
        return;
    }
    if (!CanWriteSong(false) || !KitPlaysOwnTones())
        return;
    StopPreviews();
    // The file gets every kit under its card name; the slot keeps its own.
    RenameSongKits(true);
    bool written = false;
    // A missing slot leaves written false and ends in the failure message. The copy takes the
    // slot's "SONG KIT n" name set above.
    if (const CDrumKit* target = m_song.DrumKit(slot)) {
        CDrumKit kit = m_editDrumKit;
        kit.SetRawName(target->Name());
        COskWaitCursor wait;
        written = m_song.WriteDrumKit(slot, kit);
    }
    // Runs whether or not the write worked, so the kits end with their display names.
    RenameSongKits(false);
    if (!written) {
        ShowMessage(23);
        return;
    }
    m_lastWrittenDrumKit = slot;
    SetBufferValue(Values().DrumKitIsEdit(), 0);
    SelectDrumKit(1, slot, true, false, true);
}

void CModel::ImportPattern(const std::string& path) {
    COskWaitCursor wait;
    // Saved first, because the name and the import both write into m_editPattern before success is
    // known.
    const CPattern kept = m_editPattern;
    const bool wasEdited = IsPatternEdited();
    bool imported = false;
    GT::CInputFile file(path, CPatternImporter::kMaxImageSize);
    if (file.IsOpen()) {
        m_editPattern.SetName(BaseName(path));
        imported = ImportPatternFromSmf(file.Stream(), m_editPattern);
    }
    if (imported) {
        CPatternModifier modifier(*this);
        modifier.Pattern().SetModified(true);
        PublishPatternValues(2, -1, true);
        return;
    }
    ShowMessage(19);
    m_editPattern = kept;
    PublishPatternValues(2, -1, true);
    if (wasEdited) {
        // The listeners of event 3 cleared the edited value; mark it again.
        CPatternModifier modifier(*this);
        modifier.Pattern();
    }
}

void CModel::ImportTone(const std::string& path) {
    COskWaitCursor wait;
    // Read before the modifier marks the kit edited, so a failure can restore the earlier state.
    const int note = NoteNumber();
    const bool wasEdited = IsDrumKitEdited();
    StopPreviews();
    bool imported = false;
    {
        CDrumKitModifier modifier(*this);
        imported = ImportToneFile(path, note, modifier.DrumKit(), m_song);
    }
    if (!imported) {
        ShowMessage(20);
        SetDrumKitEdited(wasEdited);
    } else if (const CDrumPad* pad = m_editDrumKit.FindPad(note)) {
        // ImportToneFile named the pad by SongVoiceName; voices of that name are dropped from the
        // previews.
        IPreviewAudio::Installed().RemoveVoices(pad->name);
    }
    // Before the refresh: the pads show the kit the previews hold.
    IPreviewAudio::Installed().SetDrumKit(m_editDrumKit);
    Notify(CModelEvent::kDrumKitChanged);
    RefreshBuffer(Values().DrumKitNoteNumber());
    FlushBufferChanges();
}

void CModel::ToneCopy(const CDrumKit* sourceKit) {
    COskWaitCursor wait;
    // A null source returns with nothing changed.
    if (!sourceKit)
        return;
    const int note = NoteNumber();
    {
        CDrumKitModifier modifier(*this);
        // A failed copy still hands the kit to the previews and refreshes the buffer.
        if (!modifier.DrumKit().CopyPadTone(*sourceKit, note))
            ShowMessage(21);
        IPreviewAudio::Installed().SetDrumKit(m_editDrumKit);
    }
    RefreshAndFlushBuffer(Values().DrumKitNoteNumber());
}

void CModel::ClearPadTone() {
    COskWaitCursor wait;
    {
        CDrumKitModifier modifier(*this);
        if (!modifier.DrumKit().ClearPadTone(NoteNumber()))
            ShowMessage(18);
        IPreviewAudio::Installed().SetDrumKit(m_editDrumKit);
    }
    RefreshAndFlushBuffer(Values().DrumKitNoteNumber());
}

bool CModel::SetPadPan(int pan, bool markChange) {
    // Refused when pads are locked or the note-number value tests false.
    if (m_padsLocked || !Values().DrumKitNoteNumber())
        return false;
    const int note = NoteNumber();
    // Receives the previous pan. The result is true when the pan read back differs from it: 64 to
    // 70 gives true, 64 to 64 gives false.
    int oldPan = -1;
    if (markChange) {
        CDrumKitModifier modifier(*this);
        modifier.DrumKit().SetPadPan(pan, note, &oldPan);
    } else {
        m_editDrumKit.SetPadPan(pan, note, &oldPan);
    }
    return PadPan(note) != oldPan;
}

void CModel::UpdateSongName() {
    SetBufferText(Values().SongName(), m_song.Name(), kNameLength);
    RefreshBuffer(Values().DrumKitNoteNumber());
    FlushBufferChanges();
}

void CModel::RenameSongKits(bool forFile) {
    // Numbered from 1 in kit order: "SONG KIT 1" for the file, "SongKit1" otherwise.
    const char* prefix = forFile ? "SONG KIT " : "SongKit";
    int index = 1;
    for (CDrumKit& kit : m_song.DrumKits())
        kit.SetRawName(prefix + std::to_string(index++));
}
