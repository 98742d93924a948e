#pragma once
// The editor's single document: the presets, the song read from the card, the card's song list
// and the three edit copies (pattern, arrangement, drum kit) with the selection each came from.
// Every change goes through a scoped modifier that marks the entity modified and mirrors that into
// the bound values; listeners hear of each change synchronously, in registration order.
#include "domain/ModelEvent.h"
#include "model/Card.h"
#include "model/Presets.h"
#include "model/Song.h"
#include "model/SongIdentity.h"

#include "foundation/FlagScope.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class COskValue;

class CModel {
public:
    // Where an edit copy came from: bank 0 preset, 1 song; -1, -1 for none. The lock is held
    // while a refused selection puts its values back, and while the kit values are shown without
    // reloading the kit (CDrumKitSelectionLock).
    struct CSelection {
        bool locked = false;
        int bank = -1;
        int number = -1;
    };

    // Scoped write access to one entity. Reaching the entity through an active modifier marks it;
    // a modifier opened while the model loads an arrangement is inactive and marks nothing.
    class AModifier {
    public:
        virtual ~AModifier() = default;
        AModifier(const AModifier&) = delete;
        AModifier& operator=(const AModifier&) = delete;

        bool IsModified() const { return m_modified; }
        bool IsActive() const { return m_active; }

    protected:
        explicit AModifier(CModel& model) : m_model(model), m_active(!model.m_loading) {}
        void Touch() {
            if (m_active)
                m_modified = true;
        }

        CModel& m_model;

    private:
        bool m_modified = false;
        bool m_active;
    };

    // At its end, when modified, sets the three update values to 1 and flushes.
    class CSongModifier : public AModifier {
    public:
        explicit CSongModifier(CModel& model = Instance()) : AModifier(model) {}
        ~CSongModifier() override;
        CSong& Song() { Touch(); return m_model.m_song; }
        CSong* operator->() { return &Song(); }
    };

    // At its end, when modified, marks the edit pattern and sets "vs.patternEdit.isEdit" to 1.
    class CPatternModifier : public AModifier {
    public:
        explicit CPatternModifier(CModel& model = Instance()) : AModifier(model) {}
        ~CPatternModifier() override;
        CPattern& Pattern() { Touch(); return m_model.m_editPattern; }
        CPattern* operator->() { return &Pattern(); }
    };

    class CArrangeModifier : public AModifier {
    public:
        explicit CArrangeModifier(CModel& model = Instance()) : AModifier(model) {}
        ~CArrangeModifier() override;
        CArrange& Arrange() { Touch(); return m_model.m_editArrange; }
        CArrange* operator->() { return &Arrange(); }
    };

    class CDrumKitModifier : public AModifier {
    public:
        explicit CDrumKitModifier(CModel& model = Instance()) : AModifier(model) {}
        ~CDrumKitModifier() override;
        CDrumKit& DrumKit() { Touch(); return m_model.m_editDrumKit; }
        CDrumKit* operator->() { return &DrumKit(); }
    };

    // Raises "confirmations off" when asked and sets the confirm mode for its scope; at its end the
    // mode is -1 again and the flag as it was.
    class CDisableConfirmScope : public U::CFlagScope {
    public:
        CDisableConfirmScope(bool raise, int mode, CModel& model = Instance());
        ~CDisableConfirmScope() override;

    private:
        CModel& m_model;
    };

    // Holds the kit selection's lock for its scope when asked: kit values set and flushed meanwhile
    // leave the edit kit as it is.
    class CDrumKitSelectionLock : public U::CFlagScope {
    public:
        explicit CDrumKitSelectionLock(bool hold, CModel& model = Instance())
            : U::CFlagScope(model.m_drumKitSelection.locked, hold) {}
    };

    // Confirm modes.
    enum : int { kAskWhenDue = -1, kRefuseWithoutAsking = 3 };
    // Notes whose pads never keep a tone in the edit kit.
    static constexpr int kToneFreeNotes[] = {27, 35, 40, 75};
    // The preset pattern "Metro4/4" of a cleared arrangement's step.
    static constexpr int kClearedArrangePattern = 313;
    static constexpr int kDefaultTempo = 1200;

    static CModel& Instance();
    // Replaces the instance by a new, uninitialised one (a fresh document).
    static void ResetInstance();

    CModel();
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;
    virtual ~CModel();
    virtual void Hook() {}

    // Listeners are not owned; one added twice is called twice. Controls register through a
    // CModelListenerRegistration, which removes them again when they go.
    void AddListener(IModelEventListener* listener) { m_listeners.push_back(listener); }
    // Removes the first registration of the listener, keeping the order of the others; safe while
    // the listeners are being told (a removed listener that was not told yet is skipped).
    void RemoveListener(IModelEventListener* listener);
    bool NotifyListeners(const CModelEvent& event, std::int32_t a, std::int32_t b);
    bool Notify(std::int32_t kind, std::int32_t a = -1, std::int32_t b = -1);

    // Empties the listeners and binds the edit kit to the preset and song tones. Listeners registered
    // before it (controls of panels already open) are dropped, so start-up initialises the model
    // before it opens any panel.
    bool Initialize();
    bool IsInitialized() const { return m_initialized; }

    // Queries.
    bool IsSongLoaded() const { return !m_song.Name().empty(); }
    // Source 0 the presets, 1 the loaded song (message 26 when none and `report`), else null.
    CQMCollection* Collection(int source, bool report);
    CPattern* Pattern(int source, int number);
    // Null for a negative number; a number past the end becomes the last index.
    CPattern* PatternForSelection(int source, int& number);
    CArrange* ArrangeForSelection(int source, int& number);
    CDrumKit* DrumKitForSelection(int source, int& number);
    bool HasDrumKit(int source, int number);
    bool IsPatternEdited() const;
    bool IsDrumKitEdited() const;
    bool IsArrangeEdited(bool withKit) const;
    bool IsEdited() const;
    void RestoreModifiedFlags();
    bool UsesSongData() const;
    // The record of the loaded song, to which song references read or set now belong; null without
    // a song. A song reference of the edit copies is the loaded song's own exactly when its song is
    // this record; any other is another song's (kept edits, or set while another card was in).
    CSongRef LoadedSong() const { return m_song.Identity(); }
    // True for the loaded song's record; false for another's, and for none.
    bool IsLoadedSong(const CSongRef& song) const;
    // Notes of the edit kit's pads that play another song's song tone, and starting measures,
    // counted from 1, of the edit arrangement's steps that play another song's song pattern.
    std::vector<int> PadsWithForeignTone() const;
    std::vector<int> StepsWithForeignPattern() const;
    // True when the edit arrangement plays a song kit of another song.
    bool ArrangeKitIsForeign() const;
    // The names of the song's files that the edit copies' references to that song rely on: the tone
    // files of its pads' tones, the pattern file for its steps and the kit file for its song kit.
    std::vector<std::string> SongFilesReliedOn(const CSongRef& song) const;
    bool RequireSong();
    bool CanWriteSong(bool ask);
    bool CanWritePattern(bool ask);
    bool CanWriteArrange(bool ask);
    bool CanWriteDrumKit(bool ask);
    bool CheckSongList(bool ask);
    // OK/Cancel (true on OK) or Yes/No (true on Yes), with the warning icon.
    bool Confirm(std::int32_t message, bool okCancel);
    int PadPan(int note) const;

    // Selecting, clearing and resetting the edit copies.
    bool SelectPattern(int bank, int number, bool confirm, bool okCancel);
    bool SelectArrange(int bank, int number, bool confirm, bool okCancel, bool selectKit);
    bool SelectDrumKit(int bank, int number, bool confirm, bool okCancel, bool notify);
    bool ClearPattern(bool ask);
    bool ClearArrange(bool ask);
    void ResetSelections(int source, bool selectKit);
    void ResetSelectionsQuietly(int source, bool selectKit);
    // The edit copies came from another song than the loaded one: each selected from the song
    // bank becomes an edit, so no number names this song's item.
    void DetachSongSelections();
    void SetEditArrange(const CArrange* arrange, bool takeTempo, bool trim);
    void PublishPatternValues(int a, int b, bool notify);
    void PublishPatternName();
    void PublishArrangeName(bool selectKit);

    // The song, the card and outside files.
    bool LoadPresets(const std::string& path);
    bool ReadSongList(const std::string& cardFolder, std::string& currentSongPath);
    bool ReadSong(int index, bool noConfirm, bool keepSelection, bool purgeTones);
    bool ReadSongByPath(const std::string& path, bool noConfirm, bool keepSelection, bool purgeTones);
    // Reads the listed song of the path keeping the selections, as ReadSongByPath does without
    // confirmations, but says nothing when the read fails: the caller tells what that means.
    bool ReadSongQuietly(const std::string& path);
    void CloseSong(bool purgeTones, bool resetSelections);
    void WritePattern(int slot);
    void WriteArrange(int slot);
    void WriteDrumKit(int slot);
    void ImportPattern(const std::string& path);
    void ImportTone(const std::string& path);
    void ToneCopy(const CDrumKit* sourceKit);
    void ClearPadTone();
    bool SetPadPan(int pan, bool markChange);
    void UpdateSongName();
    void RenameSongKits(bool forFile);

    // State.
    CPreset& Presets() { return m_presets; }
    CSong& Song() { return m_song; }
    const CSong& Song() const { return m_song; }
    CSongInfos& SongList() { return m_songList; }
    const CPattern& EditPattern() const { return m_editPattern; }
    const CArrange& EditArrange() const { return m_editArrange; }
    const CDrumKit& EditDrumKit() const { return m_editDrumKit; }
    const CSelection& PatternSelection() const { return m_patternSelection; }
    const CSelection& ArrangeSelection() const { return m_arrangeSelection; }
    const CSelection& DrumKitSelection() const { return m_drumKitSelection; }
    int LastReadSong() const { return m_lastReadSong; }
    int LastWrittenPattern() const { return m_lastWrittenPattern; }
    int LastWrittenArrange() const { return m_lastWrittenArrange; }
    int LastWrittenDrumKit() const { return m_lastWrittenDrumKit; }
    bool ConfirmationsOff() const { return m_confirmationsOff; }
    int ConfirmMode() const { return m_confirmMode; }
    bool PadsLocked() const { return m_padsLocked; }
    // True while the song is being closed (on disconnect).
    bool IsClosingSong() const { return m_closingSong; }

    // Published for the selection controls, which ignore their own value changes meanwhile.
    static bool PatternSelectionResetting();
    static bool ArrangeSelectionResetting();
    static bool SongUpdating();

private:
    static bool s_patternSelectionResetting;
    static bool s_arrangeSelectionResetting;
    static bool s_songUpdating;

    // The discard check shared by the selections: true to go on.
    bool MayDiscard(bool edited, bool confirm, bool okCancel, CSelection& selection, COskValue* bankValue,
                    COskValue* numberValue);
    // ReadSong, with the failure reported or not.
    bool ReadListedSong(int index, bool noConfirm, bool keepSelection, bool purgeTones, bool report);
    // After a read: the edit copies' references to an earlier read of the same song, whose files they
    // rely on are unchanged, belong to the new record.
    void AdoptReferencesToLoadedSong();
    // True when the edit kit plays no other song's tone (the edit arrangement no other song's
    // pattern); else a message names the pads (steps) and nothing may be written.
    bool KitPlaysOwnTones();
    bool ArrangePlaysOwnPatterns();
    void ClearToneFreePads();
    std::int32_t NoteNumber() const;

    CSelection m_patternSelection;
    CSelection m_arrangeSelection;
    CSelection m_drumKitSelection;
    std::vector<IModelEventListener*> m_listeners;
    // Nested NotifyListeners calls under way; removals meanwhile leave a null slot behind.
    int m_notifying = 0;
    // Expires with the model, so registrations outliving it do not touch it.
    std::shared_ptr<const CModel*> m_lifetime = std::make_shared<const CModel*>(this);
    friend class CModelListenerRegistration;
    bool m_initialized = false;
    CPreset m_presets;
    CSong m_song;
    CSongInfos m_songList;
    CPattern m_editPattern;
    CArrange m_editArrange;
    CDrumKit m_editDrumKit;
    int m_lastReadSong = -1;
    int m_lastWrittenPattern = -1;
    int m_lastWrittenArrange = -1;
    int m_lastWrittenDrumKit = -1;
    bool m_kitFollowsArrange = false;
    bool m_loading = false;
    bool m_padsLocked = false;
    bool m_closingSong = false;
    bool m_clearingArrange = false;
    bool m_selectingPattern = false;
    bool m_selectingArrange = false;
    bool m_selectingDrumKit = false;
    bool m_confirmationsOff = false;
    int m_confirmMode = kAskWhenDue;
    bool m_arrangeLoading = false;
};

// A listener's place in a model's list for the registration's lifetime: added at construction,
// removed at destruction unless the model has gone first.
class CModelListenerRegistration {
public:
    explicit CModelListenerRegistration(IModelEventListener* listener, CModel& model = CModel::Instance());
    ~CModelListenerRegistration();
    CModelListenerRegistration(const CModelListenerRegistration&) = delete;
    CModelListenerRegistration& operator=(const CModelListenerRegistration&) = delete;

private:
    IModelEventListener* m_listener;
    CModel* m_model;
    std::weak_ptr<const CModel*> m_lifetime;
};

// The isEdit values: set to the flag through the framework's buffer manager, then flushed.
void SetPatternEdited(bool flag);
void SetArrangeEdited(bool flag);
void SetDrumKitEdited(bool flag);
