/*
 * Holds the editor's document state: the presets, the song, the edit copies of pattern,
 * arrangement and drum kit, and the listeners told of model events. Modifier objects, on
 * destruction after a change, mark their edit copy modified and set the matching edited flag in
 * the value buffer, from which the edited queries read. The queries resolve a source, 0 for
 * presets and 1 for the song, to a collection. The write checks show a numbered message and answer
 * false when a name is blank, no song is loaded, or the edits rely on another song's tones,
 * patterns or kit.
 */
#include "domain/Model.h"

#include "domain/BufferAccessor.h"
#include "domain/BufferChanges.h"
#include "domain/Messages.h"
#include "domain/PreviewAudio.h"

#include "foundation/MessageTable.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskValue.h"
#include "model/QmFile.h"
#include "model/ToneFile.h"

#include <algorithm>

namespace {

// Answers the model's presets and song to the steps and pads that resolve references. Made at
// start-up, so it is the registered reference before anything else can register one.
class CQMCollectionRef : public AQMCollectionRef {
public:
    CQMCollection* PresetCollection() const override { return &CModel::Instance().Presets(); }
    CQMCollection* SongCollection() const override { return &CModel::Instance().Song(); }
};

CQMCollectionRef g_collectionRef;

// Never destroyed at exit: other process-wide objects it touches may be gone by then.
CModel*& InstanceSlot() {
    static CModel* instance = nullptr;
    return instance;
}

// An empty name is blank too, since all_of holds on an empty range; so is one of spaces and NUL
// padding only.
bool IsBlankName(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// "The drum kit was not written: ..." and "The arrangement was not written: ...", each followed
// by the pads or steps that play another song's tones or patterns.
constexpr std::int32_t kMessageKitTonesMissing = 42;
constexpr std::int32_t kMessageArrangePatternsMissing = 43;
// "The arrangement was not written: its drum kit is a song kit of another song ..."
constexpr std::int32_t kMessageArrangeKitForeign = 45;

bool IsSongTone(const CDrumPad& pad) {
    return pad.toneSource == CDrumPad::kSongSource;
}

// True when nothing is missing; else the message with the missing items appended.
bool ReportMissing(std::int32_t message, const std::vector<int>& missing) {
    // Missing items {36, 38} give the message text followed by " 36, 38".
    if (missing.empty())
        return true;
    std::string text = CMessageTable::Instance().Message(message);
    for (std::size_t i = 0; i < missing.size(); ++i)
        text += (i == 0 ? " " : ", ") + std::to_string(missing[i]);
    ShowMessageText(text);
    return false;
}

} // namespace

bool CModel::s_patternSelectionResetting = false;
bool CModel::s_arrangeSelectionResetting = false;
bool CModel::s_songUpdating = false;

CModel& CModel::Instance() {
    auto& instance = InstanceSlot();
    if (!instance)
        instance = new CModel;
    return *instance;
}

// A new model is made at once, so Instance never answers with a deleted one; registrations with
// the old model find its lifetime expired and skip removal.
void CModel::ResetInstance() {
    delete InstanceSlot();
    InstanceSlot() = nullptr;
    Instance();
}

CModel::CModel() : m_song(&m_presets) {}

CModel::~CModel() = default;

bool CModel::PatternSelectionResetting() {
    return s_patternSelectionResetting;
}

bool CModel::ArrangeSelectionResetting() {
    return s_arrangeSelectionResetting;
}

bool CModel::SongUpdating() {
    return s_songUpdating;
}

// The result is the answer of the last listener told; earlier answers are discarded. Listeners
// added during the loop are told in the same pass, since the size is read on each turn.
bool CModel::NotifyListeners(const CModelEvent& event, std::int32_t a, std::int32_t b) {
    bool result = false;
    // By index: a listener may register another one while it is being told, or remove one (its
    // slot is emptied, never erased, until the outermost notification ends).
    ++m_notifying;
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        if (IModelEventListener* listener = m_listeners[i])
            result = listener->OnModelEvent(event, a, b);
    }
    // Emptied slots are erased only when the outermost notification ends, so the indices of
    // enclosing loops stay valid.
    if (--m_notifying == 0)
        std::erase(m_listeners, nullptr);
    return result;
}

// A listener that is null or not registered is ignored.
void CModel::RemoveListener(IModelEventListener* listener) {
    if (!listener)
        return;
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return;
    if (m_notifying > 0)
        *it = nullptr;
    else
        m_listeners.erase(it);
}

// The lifetime token is copied so the destructor can tell whether the model still exists before
// removing the listener.
CModelListenerRegistration::CModelListenerRegistration(IModelEventListener* listener, CModel& model)
    : m_listener(listener), m_model(&model), m_lifetime(model.m_lifetime) {
    model.AddListener(listener);
}

CModelListenerRegistration::~CModelListenerRegistration() {
    if (!m_lifetime.expired())
        m_model->RemoveListener(m_listener);
}

bool CModel::Notify(std::int32_t kind, std::int32_t a, std::int32_t b) {
    const CModelEvent event(kind);
    return NotifyListeners(event, a, b);
}

// Every listener is dropped here, so listeners must register after initialisation. The edit kit is
// then given the preset and song tone tables it plays from.
bool CModel::Initialize() {
    if (m_notifying > 0)
        std::fill(m_listeners.begin(), m_listeners.end(), nullptr);
    else
        m_listeners.clear();
    m_editDrumKit.SetPresetTones(&m_presets.Tones());
    m_editDrumKit.SetSongTones(&m_song.Tones());
    m_initialized = true;
    return true;
}

// Modifiers.

CModel::CSongModifier::~CSongModifier() {
    // A song change raises the pattern, arrangement and drum kit update flags together and flushes
    // the buffer changes once.
    if (!IsModified())
        return;
    SetBufferValue(Values().PatternUpdate(), 1);
    SetBufferValue(Values().ArrangeUpdate(), 1);
    SetBufferValue(Values().DrumKitUpdate(), 1);
    FlushBufferChanges();
}

CModel::CPatternModifier::~CPatternModifier() {
    if (!IsModified())
        return;
    m_model.m_editPattern.SetModified(true);
    SetPatternEdited(true);
    // The playing preview takes a copy of the edit, so it is heard from the next chunk on.
    IPreviewAudio& audio = IPreviewAudio::Installed();
    // A stopped preview takes the edit pattern again when it is next started.
    if (audio.IsPlaying(IPreviewAudio::kPattern))
        audio.SetPattern(m_model.m_editPattern);
}

CModel::CArrangeModifier::~CArrangeModifier() {
    if (!IsModified())
        return;
    m_model.m_editArrange.SetModified(true);
    SetArrangeEdited(true);
}

CModel::CDrumKitModifier::~CDrumKitModifier() {
    if (!IsModified())
        return;
    m_model.m_editDrumKit.SetModified(true);
    SetDrumKitEdited(true);
}

CModel::CDisableConfirmScope::CDisableConfirmScope(bool raise, int mode, CModel& model)
    : U::CFlagScope(model.m_confirmationsOff, raise), m_model(model) {
    // The destructor sets kAskWhenDue whatever the mode was before, so an inner scope does not
    // restore an outer scope's mode.
    m_model.m_confirmMode = mode;
}

CModel::CDisableConfirmScope::~CDisableConfirmScope() {
    m_model.m_confirmMode = kAskWhenDue;
}

void SetPatternEdited(bool flag) {
    SetBufferValue(Values().PatternIsEdit(), flag ? 1 : 0, nullptr, false, true);
}

void SetArrangeEdited(bool flag) {
    SetBufferValue(Values().ArrangeIsEdit(), flag ? 1 : 0, nullptr, false, true);
}

void SetDrumKitEdited(bool flag) {
    SetBufferValue(Values().DrumKitIsEdit(), flag ? 1 : 0, nullptr, false, true);
}

// Queries.

CQMCollection* CModel::Collection(int source, bool report) {
    // Source 1 is only available with a loaded song; with `report`, message 26 says so. Any other
    // source answers null without a message.
    if (source == 0)
        return &m_presets;
    if (source != 1)
        return nullptr;
    if (IsSongLoaded())
        return &m_song;
    if (report)
        ShowMessage(26);
    return nullptr;
}

CPattern* CModel::Pattern(int source, int number) {
    CQMCollection* collection = Collection(source, false);
    return collection ? collection->Pattern(number) : nullptr;
}

namespace {

// The number is clamped to the last item and written back: 9 with four items becomes 3 and the
// fourth item is returned. A negative number, an empty list or no collection answers null and
// leaves the number unchanged.
template <typename List>
typename List::value_type* ItemForSelection(CQMCollection* collection, List& (CQMCollection::*list)(),
                                            int& number) {
    if (!collection || number < 0)
        return nullptr;
    List& items = (collection->*list)();
    if (items.empty())
        return nullptr;
    if (number >= static_cast<int>(items.size()))
        number = static_cast<int>(items.size()) - 1;
    return &items[static_cast<std::size_t>(number)];
}

} // namespace

CPattern* CModel::PatternForSelection(int source, int& number) {
    return ItemForSelection<CPatterns>(Collection(source, true), &CQMCollection::Patterns, number);
}

CArrange* CModel::ArrangeForSelection(int source, int& number) {
    return ItemForSelection<CArranges>(Collection(source, true), &CQMCollection::Arranges, number);
}

CDrumKit* CModel::DrumKitForSelection(int source, int& number) {
    return ItemForSelection<CDrumKits>(Collection(source, true), &CQMCollection::DrumKits, number);
}

bool CModel::HasDrumKit(int source, int number) {
    CQMCollection* collection = Collection(source, true);
    return collection && collection->DrumKit(number);
}

// The edited state is read from the buffer flags, not from the edit copies' modified flags.
bool CModel::IsPatternEdited() const {
    return BufferInteger(Values().PatternIsEdit()) != 0;
}

bool CModel::IsDrumKitEdited() const {
    return BufferInteger(Values().DrumKitIsEdit()) != 0;
}

// With `withKit`, an edited drum kit also counts as an edited arrangement.
bool CModel::IsArrangeEdited(bool withKit) const {
    return BufferInteger(Values().ArrangeIsEdit()) != 0 || (withKit && IsDrumKitEdited());
}

bool CModel::IsEdited() const {
    return IsPatternEdited() || IsArrangeEdited(false) || IsDrumKitEdited();
}

// Nothing happens unless all three buffer values exist; otherwise the buffer flags are copied back
// to the edit copies.
void CModel::RestoreModifiedFlags() {
    const CBufferAccessor& values = Values();
    if (!values.PatternIsEdit() || !values.ArrangeIsEdit() || !values.DrumKitIsEdit())
        return;
    m_editPattern.SetModified(values.PatternIsEdit()->GetInteger() != 0);
    m_editArrange.SetModified(values.ArrangeIsEdit()->GetInteger() != 0);
    m_editDrumKit.SetModified(values.DrumKitIsEdit()->GetInteger() != 0);
}

bool CModel::UsesSongData() const {
    if (m_editArrange.KitGroup() != 0)
        return true;
    for (const auto& step : m_editArrange.Steps())
        if (step.source == 1)
            return true;
    for (const auto& pad : m_editDrumKit.Pads())
        if (pad.toneSource == CDrumPad::kSongSource)
            return true;
    return false;
}

// A null reference is never the loaded song.
bool CModel::IsLoadedSong(const CSongRef& song) const {
    return song && song == LoadedSong();
}

std::vector<int> CModel::PadsWithForeignTone() const {
    std::vector<int> notes;
    for (const auto& pad : m_editDrumKit.Pads())
        if (IsSongTone(pad) && !IsLoadedSong(pad.song))
            notes.push_back(pad.note);
    return notes;
}

// Measures are one-based: a step starting at 0 is reported as measure 1.
std::vector<int> CModel::StepsWithForeignPattern() const {
    std::vector<int> measures;
    for (const auto& step : m_editArrange.Steps())
        if (step.source != 0 && !IsLoadedSong(step.song))
            measures.push_back(step.start + 1);
    return measures;
}

bool CModel::ArrangeKitIsForeign() const {
    return m_editArrange.KitGroup() != 0 && !IsLoadedSong(m_editArrange.KitSong());
}

// Each song-tone pad of that song adds its tone file, skipping tone numbers at or beyond
// kToneCount. The pattern file is added once however many steps use the song, and the kit file
// when the arrangement's kit comes from it.
std::vector<std::string> CModel::SongFilesReliedOn(const CSongRef& song) const {
    std::vector<std::string> files;
    if (!song)
        return files;
    for (const auto& pad : m_editDrumKit.Pads())
        if (IsSongTone(pad) && pad.song == song && pad.toneNumber < CSong::kToneCount)
            files.push_back(ToneFileName(pad.toneNumber));
    const auto& steps = m_editArrange.Steps();
    if (std::any_of(steps.begin(), steps.end(),
                    [&](const CArrange::CStep& step) { return step.source != 0 && step.song == song; }))
        files.push_back(SongPatternFileName());
    if (m_editArrange.KitGroup() != 0 && m_editArrange.KitSong() == song)
        files.push_back(SongDrumKitFileName());
    return files;
}

// References to another song object move to the loaded song when SameFile says the file they rely
// on matches; all others keep their song. The kit song is changed through a copy and put back with
// SetKit.
void CModel::AdoptReferencesToLoadedSong() {
    const CSongRef loaded = LoadedSong();
    if (!loaded)
        return;
    const auto adopt = [&](CSongRef& song, const std::string& fileName) {
        if (song && song != loaded && song->SameFile(*loaded, fileName))
            song = loaded;
    };
    for (const CDrumPad& pad : m_editDrumKit.Pads())
        if (IsSongTone(pad))
            adopt(m_editDrumKit.FindPad(pad.note)->song, ToneFileName(pad.toneNumber));
    for (CArrange::CStep& step : m_editArrange.Steps())
        if (step.source != 0)
            adopt(step.song, SongPatternFileName());
    CSongRef kitSong = m_editArrange.KitSong();
    adopt(kitSong, SongDrumKitFileName());
    m_editArrange.SetKit(m_editArrange.KitGroup(), m_editArrange.KitNumber(), kitSong);
}

bool CModel::KitPlaysOwnTones() {
    return ReportMissing(kMessageKitTonesMissing, PadsWithForeignTone());
}

// Foreign patterns are checked first, so at most one of the two messages is shown.
bool CModel::ArrangePlaysOwnPatterns() {
    if (!ReportMissing(kMessageArrangePatternsMissing, StepsWithForeignPattern()))
        return false;
    if (!ArrangeKitIsForeign())
        return true;
    ShowMessage(kMessageArrangeKitForeign);
    return false;
}

bool CModel::RequireSong() {
    if (IsSongLoaded())
        return true;
    ShowMessage(26);
    return false;
}

bool CModel::CanWriteSong(bool ask) {
    if (!RequireSong())
        return false;
    if (m_song.Info().writeProtected && ask)
        return ConfirmOkCancel(14);
    return true;
}

bool CModel::CanWritePattern(bool ask) {
    if (IsBlankName(m_editPattern.Name())) {
        ShowMessage(31);
        return false;
    }
    return CanWriteSong(ask);
}

bool CModel::CanWriteArrange(bool ask) {
    if (IsBlankName(m_editArrange.Name())) {
        ShowMessage(31);
        return false;
    }
    // RequireSong comes first, so without a song message 26 is shown rather than a list of foreign
    // steps.
    return RequireSong() && ArrangePlaysOwnPatterns() && CanWriteSong(ask);
}

bool CModel::CanWriteDrumKit(bool ask) {
    if (IsBlankName(m_editDrumKit.Name())) {
        ShowMessage(31);
        return false;
    }
    return RequireSong() && KitPlaysOwnTones() && CanWriteSong(ask);
}

// An empty song list shows message 27; with `ask` and unsaved edits, message 13 must be confirmed.
bool CModel::CheckSongList(bool ask) {
    if (m_songList.empty()) {
        ShowMessage(27);
        return false;
    }
    if (ask && IsEdited())
        return ConfirmOkCancel(13);
    return true;
}

// OK/Cancel answers true only on OK, Yes/No only on Yes; Cancel, a closed box and No all give
// false.
bool CModel::Confirm(std::int32_t message, bool okCancel) {
    if (okCancel)
        return AskMessage(kAskOkCancel, message, kIconWarning) == COskTextOut::kAnswerOk;
    return AskMessage(kAskYesNo, message, kIconWarning) == COskTextOut::kAnswerYes;
}

// -1 when the pads are locked or no pad has this note.
int CModel::PadPan(int note) const {
    if (m_padsLocked)
        return -1;
    const CDrumPad* pad = m_editDrumKit.FindPad(note);
    return pad ? pad->pan : -1;
}

// -1 when the buffer gives no note number.
std::int32_t CModel::NoteNumber() const {
    return BufferInteger(Values().DrumKitNoteNumber(), -1);
}
