/*
 * Runs the application side of the editor. Initialize binds the value table, loads messages and
 * presets, registers the seven panel functors, connects to a card, applies preferences and starts
 * the player; Terminate stops the player and saves preferences. Card state lives in m_driveRoot,
 * which CloseConnection clears. When a card disappears with unsaved edits, m_keptSong remembers
 * their song, so the next Connect can read it again through ReadSongForKeptEdits. Script commands
 * reach ExecuteCommand, which checks the model and opens a panel; that panel's functor later
 * closes it and performs the write. Most entry points stop previews first.
 */
#include "domain/Domain.h"

#include "domain/BufferAccessor.h"
#include "domain/BufferChanges.h"
#include "domain/Messages.h"
#include "domain/Model.h"
#include "domain/PreviewAudio.h"

#include "foundation/AtomicFile.h"
#include "foundation/MessageTable.h"
#include "foundation/MountTable.h"
#include "foundation/TagValueStreamer.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskWaitCursor.h"
#include "model/Card.h"
#include "model/DecodedToneStore.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace {

// Null until a front end installs dialogs. While null, the tone-load and pattern-import commands
// do nothing.
std::atomic<IFileDialogs*> g_fileDialogs{nullptr};

// Never destroyed at exit: other process-wide objects it touches may be gone by then.
CDomain*& InstanceSlot() {
    // Created on demand by Instance. ResetInstance deletes it and creates a fresh one.
    static CDomain* instance = nullptr;
    return instance;
}

// "The card was removed. ..." with the edits kept.
constexpr std::int32_t kMessageCardRemoved = 40;
// What became of the song the kept edits came from, at a connection: not on the card, there with
// files the edits rely on changed, there but unreadable.
constexpr std::int32_t kMessageKeptSongNotOnCard = 46;
constexpr std::int32_t kMessageKeptSongChanged = 47;
constexpr std::int32_t kMessageKeptSongUnreadable = 48;
// What was read instead: the card's current song; nothing, as the current song could not be read;
// nothing, as the kept song is the current song.
constexpr std::int32_t kMessageCurrentSongRead = 41;
constexpr std::int32_t kMessageCurrentSongUnreadable = 44;
constexpr std::int32_t kMessageKeptSongIsCurrent = 49;

// Paired by index with the functor members listed in Initialize and in the destructor, so all
// three lists must keep the same order.
constexpr const char* kFunctorNames[] = {"ReadSong",      "WriteDrumKit", "ToneCopy",     "WritePattern",
                                         "ExportPattern", "WriteArrange", "ExportArrange"};

// The panel value (1 open, 0 closed) is flushed at once so the panel shows or hides without
// waiting.
void SetPanel(COskValue* panel, int open) {
    SetBufferValue(panel, open, nullptr, false, true);
}

} // namespace

IFileDialogs* IFileDialogs::Installed() {
    return g_fileDialogs.load();
}

void IFileDialogs::Install(IFileDialogs* dialogs) {
    g_fileDialogs.store(dialogs);
}

CDomain& CDomain::Instance() {
    auto& instance = InstanceSlot();
    if (!instance)
        instance = new CDomain;
    return *instance;
}

void CDomain::ResetInstance() {
    // The old instance's destructor uninstalls it as stopper and unregisters its functors. The new
    // instance installs itself as stopper, but its functors are registered only when Initialize
    // runs again.
    delete InstanceSlot();
    InstanceSlot() = nullptr;
    Instance();
}

CDomain::CDomain() {
    IPreviewStopper::Install(this);
}

CDomain::~CDomain() {
    // Cleared only while this object is still the installed stopper, so a stopper installed since
    // then is left alone.
    if (IPreviewStopper::Installed() == this)
        IPreviewStopper::Install(nullptr);
    const IOskFunctor* own[] = {&m_readSong,      &m_writeDrumKit, &m_toneCopy,     &m_writePattern,
                                &m_exportPattern, &m_writeArrange, &m_exportArrange};
    COskFunctorRegistry& registry = COskFunctorRegistry::Instance();
    // A name is unregistered only if it still maps to this object's functor.
    for (std::size_t i = 0; i < std::size(kFunctorNames); ++i)
        if (registry.Find(kFunctorNames[i]) == own[i])
            registry.Unregister(kFunctorNames[i]);
}

bool& CDomain::StopPressed() {
    // A function-local static, so it is shared by every instance and survives ResetInstance.
    static bool pressed = false;
    return pressed;
}

CDomain::CChoices& CDomain::Choices() {
    // Also survives ResetInstance, so panel choices outlast a reset.
    static CChoices choices;
    return choices;
}

void CDomain::LoadMessages() {
    CMessageTable& table = CMessageTable::Instance();
    // Cleared first, so a reload leaves no message from an earlier load.
    table.Clear();
    for (const auto& entry : CMessageTable::BuiltInMessages()) {
        table.SetMessage(CMessageTable::kEnglish, entry.number, entry.english);
        table.SetMessage(CMessageTable::kJapanese, entry.number, entry.japanese);
    }
}

bool CDomain::Initialize() {
    COskFramework& framework = OskFramework();
    CBufferAccessor& values = Values();
    // Attached first, because every value write below goes through the table.
    values.AttachManager(&framework.BufferManager());
    LoadMessages();
    CModel& model = CModel::Instance();
    if (!model.IsInitialized())
        model.Initialize();
    std::string scriptFolder;
    AppendSlash(scriptFolder, framework.ScriptFolder());
    // A preset failure ends start-up here: no functors are registered, no card is connected and no
    // player is started, and m_initialized stays false.
    if (!model.LoadPresets(scriptFolder + kPresetWaveData))
        return false;

    // The song name is shown as eight blanks until a song is read.
    SetBufferText(values.SongName(), "        ", 8);
    RefreshAndFlushBuffer(values.DrumKitBank());
    RefreshAndFlushBuffer(values.DrumKitNumber());
    // Refreshed through a lookup by name rather than through the cached slot.
    RefreshBufferByName(CBufferAccessor::SlotName(CBufferAccessor::kDrumKitNoteNumber));

    IOskFunctor* functors[] = {&m_readSong,      &m_writeDrumKit, &m_toneCopy,     &m_writePattern,
                               &m_exportPattern, &m_writeArrange, &m_exportArrange};
    COskFunctorRegistry& registry = COskFunctorRegistry::Instance();
    for (std::size_t i = 0; i < std::size(kFunctorNames); ++i)
        registry.Register(kFunctorNames[i], functors[i]);

    std::string userFolder;
    AppendSlash(userFolder, framework.UserFolder());
    // SavePreferences returns false while this path is empty, so nothing is saved if start-up
    // stopped before this point.
    m_preferencesPath = userFolder + kPreferencesFile;
    // Quiet: when no single card is found, a message is shown, the user is not asked to choose,
    // and no card is connected.
    Connect(true);
    LoadPreferences();

    // The selection is reset with 1 when a song is loaded, and with 0 otherwise.
    model.ResetSelectionsQuietly(model.IsSongLoaded() ? 1 : 0, true);
    model.RestoreModifiedFlags();
    model.Notify(CModelEvent::kInitialized);
    // Set only after the start-up notifications, so WarnIfEditingWithoutSong stays silent during
    // start-up.
    m_initialized = true;

    // Whatever stops the player (format or stream refused, nothing to play), the user hears nothing.
    int status = 0;
    if (!IPreviewAudio::Installed().StartPlayer(status))
        ShowMessage(36);

    // The debug section and the debug panel are closed at every start.
    SetBufferValue(FindBuffer("vs.panel.debugSection"), 0);
    SetBufferValue(FindBuffer("vs.panel.debugPanel"), 0);
    FlushBufferChanges();
    return true;
}

void CDomain::Terminate() {
    // Cleared first, so the editing-without-song warning cannot appear while shutting down.
    m_initialized = false;
    IPreviewAudio::Installed().StopPlayer();
    SavePreferences();
    CBufferedWaveSamples::Instance().Clear();
    // The values go with the framework's managers; a later start binds them again.
    Values().AttachManager(nullptr);
}

std::string CDomain::CardFolder() const {
    // Empty while no card is connected.
    return IsConnected() ? CardFolderOf(m_driveRoot) : std::string();
}

std::string CDomain::Title() const {
    std::string title = kTitle;
    if (IsConnected())
        title += " - " + CardFolder();
    return title;
}

bool CDomain::Connect(bool quiet) {
    StopPreviews();
    COskWaitCursor wait;
    GT::DriveList candidates;
    // When the first search finds no drive, a second search runs with the same candidate list.
    std::string drive = FindCardDrive(candidates);
    if (drive.empty())
        drive = FindCardDrive(candidates);
    if (drive.empty()) {
        // No candidates at all gives message 29. With candidates but quiet, message 30 is shown
        // without asking. Otherwise the user picks from a menu.
        if (candidates.empty()) {
            ShowMessage(29);
            return false;
        }
        if (quiet) {
            ShowMessage(30);
            return false;
        }
        COskPopupMenuItemList names;
        for (const auto& candidate : candidates)
            names.Append(candidate.second);
        COskPopupMenu* menu = OskFramework().PopupMenu();
        // A missing popup menu counts as a cancelled choice and leads to message 28.
        const int chosen = menu ? menu->TrackList(names, -1, nullptr, false) : -1;
        if (chosen < 0 || chosen >= static_cast<int>(candidates.size())) {
            ShowMessage(28);
            return false;
        }
        drive = candidates[static_cast<std::size_t>(chosen)].first;
    }
    // Recorded before the song list is read, because CardFolder builds the card's folder from this
    // root.
    m_driveRoot = drive;
    CModel& model = CModel::Instance();
    model.Notify(CModelEvent::kConnection);
    std::string song;
    model.ReadSongList(CardFolder(), song);
    // Kept edits are used only while the model is still edited; otherwise they are discarded on
    // the next line.
    if (m_keptSong && model.IsEdited())
        return ReadSongForKeptEdits(song);
    m_keptSong.reset();
    // A failed read disconnects without asking and without ejecting.
    const bool read = model.ReadSongByPath(song, true, !quiet, false);
    if (!read) {
        Disconnect(false, false);
        if (!quiet)
            ShowMessage(28);
    }
    return read;
}

// Example: the kept song is found and matches but fails to read, and the card's current song is
// another path. The model is then closed, the current song is read, and messages 48 and 41 are
// shown together.
bool CDomain::ReadSongForKeptEdits(const std::string& currentSong) {
    CModel& model = CModel::Instance();
    const CSongInfos& songs = model.SongList();
    const auto placed = std::find_if(songs.begin(), songs.end(),
                                     [&](const CSong::CInfo& info) { return m_keptSong->SamePlace(info); });
    std::int32_t keptSong = kMessageKeptSongNotOnCard;
    std::string keptPath;
    if (placed != songs.end()) {
        // A song in the same place counts only if the files the edits rely on still match.
        // Otherwise the outcome is message 47 and the kept song is not read.
        if (m_keptSong->Matches(*placed, model.SongFilesReliedOn(m_keptSong)))
            keptPath = placed->folderPath;
        else
            keptSong = kMessageKeptSongChanged;
    }
    if (!keptPath.empty()) {
        if (model.ReadSongQuietly(keptPath)) {
            m_keptSong.reset();
            return true;
        }
        // Closed without purging tones or resetting selections, so the edits survive for the
        // fallback below.
        model.CloseSong(false, false);
        keptSong = kMessageKeptSongUnreadable;
    }
    // Another song is read in its place; the edits' references still belong to their songs. The
    // message below says what failed, so the read itself says nothing.
    const bool keptIsCurrent = !keptPath.empty() && currentSong == keptPath;
    // When the failed kept song is the card's current song, it is not read a second time.
    if (!keptIsCurrent && model.ReadSongQuietly(currentSong)) {
        // The selections stop pointing into the song just read, because they belong to the kept
        // song.
        model.DetachSongSelections();
        TellKeptSong(keptSong, kMessageCurrentSongRead);
        return true;
    }
    // Selections are not reset, so the edits and m_keptSong remain for a later connection. The
    // warning is disarmed afterwards because CloseConnection re-arms it.
    CloseConnection(false, false, false);
    m_warnArmed = false;
    TellKeptSong(keptSong, keptIsCurrent ? kMessageKeptSongIsCurrent : kMessageCurrentSongUnreadable);
    return false;
}

void CDomain::TellKeptSong(std::int32_t keptSong, std::int32_t outcome) {
    const CMessageTable& messages = CMessageTable::Instance();
    // Both message texts appear in a single box, separated by a newline.
    AskText(kAskOk, messages.Message(keptSong) + "\n" + messages.Message(outcome), kIconWarning);
}

void CDomain::Disconnect(bool confirm, bool eject) {
    StopPreviews();
    // The question is message 11 with unsaved edits and message 10 without. Cancelling leaves the
    // card connected.
    if (confirm && !ConfirmOkCancel(CModel::Instance().IsEdited() ? 11 : 10))
        return;
    CloseConnection(true, eject);
}

void CDomain::CloseConnection(bool purgeTones, bool eject, bool resetSelections) {
    StopPreviews();
    CModel& model = CModel::Instance();
    {
        COskWaitCursor wait;
        // Disarmed while the song closes, so closing does not raise the editing-without-song
        // warning, and re-armed afterwards.
        m_warnArmed = false;
        model.CloseSong(purgeTones, resetSelections);
        m_warnArmed = true;
    }
    // m_keptSong is dropped only when selections are reset, so a close that keeps selections also
    // keeps it.
    if (resetSelections)
        m_keptSong.reset();
    // Ejected before m_driveRoot is cleared, since the root names the drive.
    if (eject)
        GT::EjectRemovableDrive(m_driveRoot);
    m_driveRoot.clear();
    model.Notify(CModelEvent::kConnection);
}

bool CDomain::OnDriveRemoved(const std::string& drive) {
    // A removal while not connected, or of another drive, is ignored and returns false.
    if (!IsConnected() || drive != m_driveRoot)
        return false;
    // The card is gone and its path may already be another card's: delete nothing there, and
    // there is nothing left to eject. Unsaved edits are kept for a card connected later.
    CModel& model = CModel::Instance();
    const bool keepEdits = model.IsEdited();
    // A song kept from an earlier removal is not replaced, so the edits keep pointing at their
    // first song.
    if (keepEdits && !m_keptSong)
        m_keptSong = model.LoadedSong();
    // Selections are reset only when no edits are kept.
    CloseConnection(false, false, !keepEdits);
    if (keepEdits) {
        // Told here, so the notice about editing without a song would only repeat it.
        m_warnArmed = false;
        // Shown only when edits are kept. A removal without edits closes silently.
        AskMessage(kAskOk, kMessageCardRemoved, kIconWarning);
    }
    return true;
}

bool CDomain::ConfirmQuit() {
    StopPreviews();
    // Without unsaved edits, quitting proceeds without a question.
    return !CModel::Instance().IsEdited() || ConfirmOkCancel(12);
}

void CDomain::WarnIfEditingWithoutSong() {
    CModel& model = CModel::Instance();
    // A one-shot warning: after it fires it stays disarmed until CloseConnection re-arms it.
    if (!m_initialized || !m_warnArmed || !model.IsEdited() || model.IsSongLoaded())
        return;
    m_warnArmed = false;
    AskMessage(kAskOk, 17, kIconWarning);
}

void CDomain::ExecuteCommand(const std::string& name) {
    // Any name not in this set is ignored.
    static const std::set<std::string> kCommands = {
        "ReadSongPanel",     "ToneLoad",          "ToneCopyPanel",     "ClearPattern",
        "ImportPattern",     "ClearArrange",      "Connect",           "WriteDrumKitPanel",
        "WritePatternPanel", "WriteArrangePanel", "ToneToNoAssign"};
    if (!kCommands.count(name))
        return;
    // Clearing a pad's tone leaves running previews alone. Every other command stops them.
    if (name != "ToneToNoAssign")
        StopPreviews();
    CModel& model = CModel::Instance();
    CChoices& choices = Choices();
    const CBufferAccessor& values = Values();
    if (name == "ReadSongPanel") {
        COskWaitCursor wait;
        if (!IsConnected()) {
            ShowMessage(28);
            return;
        }
        std::string currentSong;
        // Message 27 when the card's song list cannot be read.
        if (!model.ReadSongList(CardFolder(), currentSong)) {
            ShowMessage(27);
            return;
        }
        if (!model.CheckSongList(true))
            return;
        // The panel opens with the last song read preselected.
        choices.song = model.LastReadSong();
        SetPanel(values.ReadSongPanel(), 1);
    } else if (name == "ToneLoad") {
        if (!model.RequireSong())
            return;
        std::string path;
        IFileDialogs* dialogs = IFileDialogs::Installed();
        // Without installed dialogs, or when the dialog is cancelled, nothing is imported.
        if (dialogs && dialogs->ShowAudioFileDialog(1, path))
            model.ImportTone(path);
    } else if (name == "ToneCopyPanel") {
        SetPanel(values.ToneCopyPanel(), 1);
    } else if (name == "ClearPattern") {
        if (ConfirmOkCancel(10))
            model.ClearPattern(false);
    } else if (name == "ImportPattern") {
        std::string path;
        IFileDialogs* dialogs = IFileDialogs::Installed();
        if (dialogs && dialogs->ShowMidiFileDialog(1, path))
            model.ImportPattern(path);
    } else if (name == "ClearArrange") {
        // The tempo returns to the default, clamped to its range, only when ClearArrange reports
        // success.
        if (ConfirmOkCancel(10) && model.ClearArrange(false))
            SetBufferValue(values.Tempo(), CModel::kDefaultTempo, nullptr, true, true);
    } else if (name == "Connect") {
        // Toggles the connection: disconnecting asks for confirmation and ejects the card.
        if (IsConnected())
            Disconnect(true, true);
        else
            Connect(false);
    } else if (name == "WriteDrumKitPanel") {
        if (!model.CanWriteDrumKit(true))
            return;
        // The panel opens with the slot last written preselected. The two write commands below do
        // the same.
        choices.drumKitSlot = model.LastWrittenDrumKit();
        SetPanel(values.WriteDrumKitPanel(), 1);
    } else if (name == "WritePatternPanel") {
        if (!model.CanWritePattern(true))
            return;
        choices.patternSlot = model.LastWrittenPattern();
        SetPanel(values.WritePatternPanel(), 1);
    } else if (name == "WriteArrangePanel") {
        if (!model.CanWriteArrange(true))
            return;
        choices.arrangeSlot = model.LastWrittenArrange();
        SetPanel(values.WriteArrangePanel(), 1);
    } else if (name == "ToneToNoAssign") {
        // Closes the tone-copy panel before clearing the pad's tone.
        SetPanel(values.ToneCopyPanel(), 0);
        model.ClearPadTone();
    }
}

void CDomain::ReadSelectedSong() {
    StopPreviews();
    COskWaitCursor wait;
    if (!IsConnected()) {
        ShowMessage(28);
        return;
    }
    // A failed read disconnects without asking and without ejecting.
    if (!CModel::Instance().ReadSong(Choices().song, false, false, true))
        Disconnect(false, false);
    else
        m_keptSong.reset(); // the edit copies are the song's items now
}

void CDomain::WriteCurrentPatternToSong() {
    CModel& model = CModel::Instance();
    // A write-protected song needs confirmation through message 15. The arrangement and drum-kit
    // writes below follow the same rule.
    if (model.Song().Info().writeProtected && !ConfirmOkCancel(15))
        return;
    model.WritePattern(Choices().patternSlot);
}

void CDomain::WriteCurrentArrangeToSong() {
    CModel& model = CModel::Instance();
    if (model.Song().Info().writeProtected && !ConfirmOkCancel(15))
        return;
    model.WriteArrange(Choices().arrangeSlot);
}

void CDomain::WriteCurrentDrumKitToSong() {
    CModel& model = CModel::Instance();
    if (model.Song().Info().writeProtected && !ConfirmOkCancel(15))
        return;
    model.WriteDrumKit(Choices().drumKitSlot);
}

std::string CDomain::CFunctor::CReadSong::Invoke(const std::string&) {
    // The panel is closed before the work starts. The other functors below do the same.
    SetPanel(Values().ReadSongPanel(), 0);
    m_domain.ReadSelectedSong();
    return {};
}

std::string CDomain::CFunctor::CWriteDrumKit::Invoke(const std::string&) {
    SetPanel(Values().WriteDrumKitPanel(), 0);
    m_domain.StopPreviews();
    m_domain.WriteCurrentDrumKitToSong();
    return {};
}

std::string CDomain::CFunctor::CToneCopy::Invoke(const std::string&) {
    SetPanel(Values().ToneCopyPanel(), 0);
    m_domain.StopPreviews();
    CModel::Instance().ToneCopy(Choices().sourceKit);
    return {};
}

std::string CDomain::CFunctor::CWritePattern::Invoke(const std::string&) {
    SetPanel(Values().WritePatternPanel(), 0);
    m_domain.StopPreviews();
    m_domain.WriteCurrentPatternToSong();
    return {};
}

std::string CDomain::CFunctor::CExportPattern::Invoke(const std::string&) {
    // The export functors only stop previews and return an empty result.
    m_domain.StopPreviews();
    return {};
}

std::string CDomain::CFunctor::CWriteArrange::Invoke(const std::string&) {
    SetPanel(Values().WriteArrangePanel(), 0);
    m_domain.StopPreviews();
    m_domain.WriteCurrentArrangeToSong();
    return {};
}

std::string CDomain::CFunctor::CExportArrange::Invoke(const std::string&) {
    m_domain.StopPreviews();
    return {};
}

// Preferences.

bool CDomain::LoadPreferences() {
    // A missing or unreadable file returns false and leaves every setting as it is.
    std::ifstream in(m_preferencesPath, std::ios::binary);
    if (!in)
        return false;
    // A value still at -1 after reading leaves its setting unchanged.
    std::int32_t volume = -1;
    std::int32_t cellWidth = -1;
    std::string songPath;
    U::CLongTagStreamer(volume, in, "volume", "%d").Stream();
    U::CLongTagStreamer(cellWidth, in, "arrangeItemCellWidth", "%d").Stream();
    U::CTextTagStreamer(songPath, in, "songPath", "%s").Stream();
    std::string terminator;
    // Reads the remaining line, which is not used.
    std::getline(in, terminator);
    // Stored even when empty.
    m_preferredSongPath = songPath;
    // A hand-edited file may hold anything: both values are kept inside their ranges.
    if (volume != -1)
        SetBufferValue(Values().Volume(), volume, nullptr, true, true);
    if (cellWidth != -1)
        SetBufferValue(Values().ArrangeCellWidth(), cellWidth, nullptr, true, true);
    return true;
}

bool CDomain::SavePreferences() const {
    if (m_preferencesPath.empty())
        return false;
    std::int32_t volume = BufferInteger(Values().Volume());
    std::int32_t cellWidth = BufferInteger(Values().ArrangeCellWidth());
    const CSong& song = CModel::Instance().Song();
    // A song without a name is saved as an empty path.
    std::string songPath = song.Name().empty() ? std::string() : song.Info().folderPath;
    std::ostringstream out;
    U::CLongTagStreamer(volume, out, "volume", "%d").Stream();
    U::CLongTagStreamer(cellWidth, out, "arrangeItemCellWidth", "%d").Stream();
    U::CTextTagStreamer(songPath, out, "songPath", "%s").Stream();
    // The closing line that the loader reads and discards.
    out << "--\n";
    // The file is given mode 0600, so only its owner can read or write it.
    return GT::ReplaceFileContents(m_preferencesPath, out.str(), 0600);
}
