#pragma once
// The controller between the script's user interface and the document: start-up and shutdown,
// the commands of the script's buttons and the functors of its panels, connecting to the card
// and disconnecting, the preferences file, the window title and the preview control. It owns no
// document data. Every command that changes kits, tones or the song silences the previews first.
#include "framework/core/OskFunctorRegistry.h"
#include "model/PreviewStopper.h"
#include "model/SongRef.h"

#include <cstdint>
#include <string>
#include <vector>

class CDrumKit;
class COskValue;

// The platform's open dialogs for audio and MIDI files; the application installs them.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // Mode 1 opens; true and the chosen path (with '/' separators) when the user confirms.
    virtual bool ShowAudioFileDialog(int mode, std::string& path) = 0;
    virtual bool ShowMidiFileDialog(int mode, std::string& path) = 0;

    // Null when none is installed; not owned.
    static IFileDialogs* Installed();
    static void Install(IFileDialogs* dialogs);
};

class CDomain : private IPreviewStopper {
public:
    static constexpr const char* kTitle = "QM-530 Rhythm Editor";
    static constexpr const char* kCardFolder = "/MARVEK/QM0/";
    static constexpr const char* kPreferencesFile = "Pref.$$$";
    static constexpr const char* kPresetWaveData = "qm530wavE.dat";
    static constexpr int kNoPreviewState = 12;

    // The entries the panels' lists remember for their functors.
    struct CChoices {
        int song = -1;
        int patternSlot = -1;
        int arrangeSlot = -1;
        int drumKitSlot = -1;
        int toneCopyRow = -1;
        const CDrumKit* sourceKit = nullptr;
    };

    // The functors the panels' buttons invoke by name; the argument is ignored, the result empty.
    struct CFunctor {
        class CBase : public IOskFunctor {
        public:
            explicit CBase(CDomain& domain) : m_domain(domain) {}

        protected:
            CDomain& m_domain;
        };
#define QM_DOMAIN_FUNCTOR(Name)                                   \
    class Name : public CBase {                                   \
    public:                                                       \
        using CBase::CBase;                                       \
        std::string Invoke(const std::string& argument) override; \
    };
        QM_DOMAIN_FUNCTOR(CReadSong)
        QM_DOMAIN_FUNCTOR(CWriteDrumKit)
        QM_DOMAIN_FUNCTOR(CToneCopy)
        QM_DOMAIN_FUNCTOR(CWritePattern)
        QM_DOMAIN_FUNCTOR(CExportPattern)
        QM_DOMAIN_FUNCTOR(CWriteArrange)
        QM_DOMAIN_FUNCTOR(CExportArrange)
#undef QM_DOMAIN_FUNCTOR
    };

    static CDomain& Instance();
    // Replaces the instance by a new, uninitialised one.
    static void ResetInstance();

    CDomain();
    CDomain(const CDomain&) = delete;
    CDomain& operator=(const CDomain&) = delete;
    virtual ~CDomain();

    bool Initialize();
    void Terminate();
    void ExecuteCommand(const std::string& name);
    bool Connect(bool quiet);
    void Disconnect(bool confirm, bool eject);
    // When the drive is the connected card: the song is closed without deleting any file (the
    // drive's path may already belong to another card) and nothing is ejected. Unsaved edits stay
    // in the edit copies, and a message box says so; without edits the presets become current.
    // The next connection reads the song the kept edits came from when its card has that song
    // (the same folder and name, and the tone, pattern and kit files the edits rely on as they
    // were); otherwise, or when that song cannot be read, it reads the card's current song, the song
    // selections become edits, and a message box says what was tried. Song references keep their
    // own song throughout: only that song's read makes them its own again. When no song can be read
    // the editor stays disconnected with the edits.
    bool OnDriveRemoved(const std::string& drive);
    bool IsConnected() const { return !m_driveRoot.empty(); }
    std::string CardFolder() const;
    std::string Title() const;
    bool ConfirmQuit();
    void WarnIfEditingWithoutSong();
    void LoadMessages();

    bool LoadPreferences();
    bool SavePreferences() const;
    const std::string& PreferencesPath() const { return m_preferencesPath; }
    // The song path the preferences file gave; it plays no part in anything.
    const std::string& PreferredSongPath() const { return m_preferredSongPath; }

    // Preview control.
    void PlayPattern(bool onlyIfPlaying);
    void PlayArrange(bool onlyIfPlaying);
    void StopPattern(bool alsoArrange);
    void StopArrange(bool alsoPattern);
    void StopPreviews() override;
    void StartPatternPreview();
    void StopPatternPreview();
    void StartArrangePreview();
    void StopArrangePreview();
    void SetPreviewState(int state, std::int32_t a, std::int32_t b);
    int PreviewState() const { return m_previewState; }

    // Set by the play button while it runs the pattern stop command for the user.
    static bool& StopPressed();

    static CChoices& Choices();
    const std::string& DriveRoot() const { return m_driveRoot; }
    bool IsInitialized() const { return m_initialized; }

    // The panel functors' work.
    void ReadSelectedSong();
    void WriteCurrentPatternToSong();
    void WriteCurrentArrangeToSong();
    void WriteCurrentDrumKitToSong();

private:
    // Closes the song and forgets the drive; the tone files of free slots are deleted only when
    // `purgeTones`, and the presets replace the edit copies only when `resetSelections`.
    void CloseConnection(bool purgeTones, bool eject, bool resetSelections = true);
    // Connect's read when edits were kept from a song that is not loaded.
    bool ReadSongForKeptEdits(const std::string& currentSong);
    // Tells what became of the kept edits' song, then what was read in its place.
    void TellKeptSong(std::int32_t keptSong, std::int32_t outcome);

    CFunctor::CReadSong m_readSong{*this};
    CFunctor::CWriteDrumKit m_writeDrumKit{*this};
    CFunctor::CToneCopy m_toneCopy{*this};
    CFunctor::CWritePattern m_writePattern{*this};
    CFunctor::CExportPattern m_exportPattern{*this};
    CFunctor::CWriteArrange m_writeArrange{*this};
    CFunctor::CExportArrange m_exportArrange{*this};
    std::string m_driveRoot;
    std::string m_preferencesPath;
    bool m_initialized = false;
    int m_previewState = kNoPreviewState;
    bool m_warnArmed = true;
    // The song the kept edits came from while it is not the loaded one: taken when its card is
    // removed with edits, kept while other songs are read, emptied once the edits are its song's
    // again or given up.
    CSongRef m_keptSong;
    std::string m_preferredSongPath;
};
