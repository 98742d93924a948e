#pragma once
// The editor's application object: start-up puts every layer together, reads the script, opens the
// root panel "main" as the main window with its menu (File, Setup, Help) and starts the domain;
// shutdown stops the domain, keeps the window positions and tears the framework down. One
// instance per user: a later start brings this one's window forward and ends.
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "shell/EditorApp.h"

class COskFramework;
class COskTextOut;
class COskTextOutStringStream;
class CDriveWatch;
class IAudioOutput;
class QMainWindow;
class QMenuBar;
class QSocketNotifier;

class CApp : public CEditorApp {
public:
    static constexpr const char* kAppName = "QM-530 Rhythm Editor";
    static constexpr const char* kScriptFolder = "Script/QMX/";
    static constexpr const char* kScriptFile = "Script.xml";
    // The start-up picture, in the script folder.
    static constexpr const char* kSplashPicture = "Splash.bmp";
    static constexpr const char* kIconPicture = "Icon.png";
    static constexpr const char* kMainPanel = "main";
    static constexpr std::int32_t kManualMessage = 9;

    // Menu commands.
    enum ECommand : int {
        kCommandExit = 32833,
        kCommandSetUpAudioDevice = 32857,
        kCommandManual = 32845,
        kCommandAbout = 32844,
    };

    // Start-up and shutdown results of the process.
    enum EExitCode : int { kExitOk = 0, kExitStartFailed = 1 };

    CApp();
    ~CApp() override;

    // 1: run the event loop; 0: end the process with ExitCode (ExitInstance still runs).
    int InitInstance() override;
    // Closes what a successful start-up opened, or discards what a failed one built; answers the
    // process's exit code.
    int ExitInstance();
    // The domain's confirmation before the main window goes.
    bool SaveAllModified();
    bool CreateMainWindow() override;
    void DiscardMainWindow() override;
    void CloseMainWindow() override;
    std::string Title() const override;

    // Runs a menu command; false for an id the application does not handle.
    bool OnCommand(int id);
    void OnAppExit();
    void OnSetUpAudioDevice();
    void OnManual();
    void OnAbout();
    // Brings the main window (or the modal window over it) to the front, restoring it if minimised.
    virtual void BringToFront();

    int ExitCode() const { return m_exitCode; }
    // The folder the script folder lies in; the program's own folder unless set.
    void SetProgramFolder(const std::string& folder) { m_programFolder = folder; }
    const std::string& ProgramFolder() const { return m_programFolder; }
    // Everything the log channel collected (empty before the channels exist).
    std::string LogText() const;

protected:
    // The layers, the resource factory and the frame resource id (InstallApplicationLayers).
    virtual void InstallServices(COskFramework& framework);
    virtual COskTextOut* CreateMessageOut();
    // The player as the audio settings see it; null without any audio output.
    virtual IAudioOutput* AudioOutput();
    // Runs the audio device dialog modally; true on OK.
    virtual bool RunAudioDeviceDialog(IAudioOutput& output);
    // A start-up failure: the splash closed, the text in a message box, the exit code set.
    void FailStart(const std::string& text);

private:
    void BuildMenu(QMainWindow& window);
    void WatchActivations();
    static void RefreshSplash();

    std::string m_programFolder;
    int m_exitCode = kExitOk;
    COskTextOutStringStream* m_log = nullptr;
    std::unique_ptr<CDriveWatch> m_driveWatch;
    std::unique_ptr<QSocketNotifier> m_activation;
    std::unique_ptr<QObject> m_closeFilter;
};

// The program's command line: every "--drive DIR" (also "--drive=DIR") in order. False, with the
// reason, for anything else.
bool ParseCommandLine(const std::vector<std::string>& arguments, std::vector<std::string>& drives, std::string& error);
