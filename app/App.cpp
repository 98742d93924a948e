/*
 * Runs the editor's start-up and shutdown. InitInstance shows the splash, takes the one-per-user
 * guard, points the script location at the program folder and calls CreateMainWindow.
 * CreateMainWindow wires the framework's output channels and folders, loads the script,
 * initialises the model before the managers build controls, opens the root panel as the main
 * window with its menu and close filter, restores the audio output and starts the domain.
 * ExitInstance chooses a full close or a discard by the running flag that start-up sets last. Menu
 * actions and wake-ups from later starts end in OnCommand and BringToFront.
 */
#include "app/App.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QSocketNotifier>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <utility>

#include "app/AudioDeviceDialog.h"
#include "app/AudioOutputSettings.h"
#include "app/DriveWatch.h"
#include "app/LayerWiring.h"
#include "domain/DeviceChangeHandler.h"
#include "domain/Domain.h"
#include "domain/Model.h"
#include "foundation/FileOperation.h"
#include "foundation/IniProfile.h"
#include "foundation/InstanceManager.h"
#include "foundation/MessageTable.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskFunctorRegistry.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/gui/OskGuiViewManager.h"
#include "shell/Cursor.h"
#include "shell/RootPanel.h"
#include "shell/ScriptLocation.h"
#include "shell/SplashScreen.h"
#include "shell/TextOutBox.h"
#include "shell/ul/AboutDialog.h"

namespace {

// Shows the splash for the length of the start-up and closes it on every way out.
class CSplashScope {
public:
    // The scope lives on InitInstance's stack, so the destructor's Close runs on each of its
    // returns, the successful one included.
    explicit CSplashScope(const std::string& picture) { CSplashScreen::Instance().Show(picture, 0); }
    ~CSplashScope() { CSplashScreen::Instance().Close(); }
    // Copying is deleted so that only one scope ever closes the splash.
    CSplashScope(const CSplashScope&) = delete;
    CSplashScope& operator=(const CSplashScope&) = delete;
};

// The main window's close: the version is kept, then the domain may refuse; otherwise the frame
// turns the close into closing the panel "main".
class CCloseFilter : public QObject {
public:
    // The application owns this filter through m_closeFilter, so the reference is held for no
    // longer than the application exists.
    explicit CCloseFilter(CApp& app) : m_app(app) {}

protected:
    // Every event other than a close goes to the base filter unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        // Written before the domain is asked, so the version is kept even when the user then
        // refuses the quit.
        GT::SaveFileVersionToProfile();
        // Returning false lets the close event go on to the window.
        if (m_app.SaveAllModified())
            return false;
        // ignore() tells Qt the close is refused, and returning true keeps the window from seeing
        // the event at all.
        event->ignore();
        return true;
    }

private:
    CApp& m_app;
};

// A menu caption in both languages; the ampersand marks the mnemonic letter as Qt reads it.
struct CMenuText {
    const char* english;
    const char* japanese;
};

// popup indexes kPopups (0 File, 1 Setup, 2 Help); command is the id that OnCommand dispatches.
struct CMenuEntry {
    int popup;
    int command;
    CMenuText text;
};

// BuildMenu adds the menus in this order, and CMenuEntry::popup refers to these indices.
constexpr CMenuText kPopups[] = {
    {"&File", "ファイル(&F)"},
    {"&Setup", "設定(&S)"},
    {"&Help", "ヘルプ(&H)"},
};

// Entries are added in this order within their popup, so Help lists the manual before About.
constexpr CMenuEntry kMenu[] = {
    {0, CApp::kCommandExit, {"E&xit", "終了(&X)"}},
    {1, CApp::kCommandSetUpAudioDevice, {"&Set Up Audio Device...", "オーディオ機器の設定(&S)..."}},
    {2, CApp::kCommandManual, {"QM-530 Rhythm Editor &Manual", "QM-530 Rhythm Editor の使いかた(&M)"}},
    {2, CApp::kCommandAbout, {"&About QM-530 Rhythm Editor...", "QM-530 Rhythm Editor のバージョン情報(&A)..."}},
};

// Cursor kinds and their resources, in the order they are set.
constexpr std::pair<std::int32_t, std::int32_t> kCursorTable[] = {
    {1, 3079},  {2, 1037},  {3, 3101},  {4, 3102},  {9, 3090},  {11, 3088},
    {12, 3091}, {10, 3089}, {15, 3098}, {14, 3097}, {13, 3096}, {6, 3087},
};

// Resource and control ids handed unchanged to the about dialog.
constexpr int kIconId = 3072;
constexpr int kAboutDialogId = 32867;
constexpr int kAboutIconControlId = 0xFFFF;
constexpr int kAboutDescriptionControlId = 32825;
constexpr int kAboutVersionControlId = 32826;
constexpr int kAboutCopyrightControlId = 32866;

// Both captions are UTF-8 literals, hence fromUtf8; the Japanese one is used only when asked for.
QString MenuText(const CMenuText& text, bool japanese) { return QString::fromUtf8(japanese ? text.japanese : text.english); }

} // namespace

// The program folder starts as the executable's folder; SetProgramFolder can replace it before
// InitInstance builds the splash and script paths from it.
CApp::CApp() : CEditorApp(kAppName), m_programFolder(GT::ExecutableFolder()) {
    // The domain exists before anything can reach it; it also becomes the previews' stopper.
    CDomain::Instance();
}

CApp::~CApp() = default;

// Called between start-up steps to give the splash a chance to repaint.
void CApp::RefreshSplash() { CSplashScreen::Instance().Refresh(); }

// The exit code is set here because InitInstance itself only returns 0 on failure.
void CApp::FailStart(const std::string& text) {
    m_exitCode = kExitStartFailed;
    // The box would otherwise open under the splash, which stays on top.
    CSplashScreen::Instance().Close();
    DoMessageBox(text, kMbOk);
}

// Returns 1 to run the event loop and 0 to end. Example: with program folder /opt/editor the
// splash picture is /opt/editor/Script/QMX/Splash.bmp.
int CApp::InitInstance() {
    CSplashScope splash(m_programFolder + "/" + kScriptFolder + kSplashPicture);
    // A failed base start-up returns before anything of this class is built; this function leaves
    // the exit code untouched.
    if (!CEditorApp::InitInstance())
        return 0;
    RefreshSplash();
    std::unique_ptr<GT::CInstanceManager> guard;
    // Building the instance manager can throw; the error goes both to stderr and, through
    // FailStart, to a message box.
    try {
        guard = std::make_unique<GT::CInstanceManager>(AppName());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: unable to start: %s\n", AppName().c_str(), error.what());
        FailStart(std::string("Unable to start: ") + error.what());
        return 0;
    }
    // A second instance returns 0 with the exit code still at kExitOk.
    if (!guard->IsFirstInstance())
        return 0;
    RefreshSplash();
    // Set before CreateMainWindow, whose audio settings are read through the profile.
    GT::ProfileSetApplicationName(AppName());
    CScriptLocation& location = CScriptLocation::Instance();
    // The same folder the splash picture came from; CreateMainWindow reads it back from the
    // location for the framework and the bitmaps.
    location.SetFolder(m_programFolder + "/" + kScriptFolder);
    location.SetFileName(kScriptFile);
    RefreshSplash();
    // Failures inside CreateMainWindow already went through FailStart; setting the code here keeps
    // it set for every false it returns.
    if (!CreateMainWindow()) {
        m_exitCode = kExitStartFailed;
        return 0;
    }
    RefreshSplash();
    RefreshSplash();
    // From now on a later start brings this window forward.
    guard->Publish();
    // Watching starts only once the main window exists, since a wake-up raises a window.
    WatchActivations();
    return 1;
}

bool CApp::CreateMainWindow() {
    COskFramework& framework = COskFramework::Instance();
    InstallServices(framework);
    RefreshSplash();
    COskFunctorRegistry::Instance().RegisterStandardFunctors();

    // Three channels: messages in a box, reports in a buffer, and the log in a string stream.
    // m_log only points at the log so that LogText can put what the log collected in front of
    // start-up failure texts. It is set back to null at shutdown.
    framework.SetMessageOut(CreateMessageOut());
    framework.SetReportOut(new COskTextOutBuffer);
    m_log = new COskTextOutStringStream;
    framework.SetLogOut(m_log);
    // The clipboard as dump channel, the tip bar, the progress dialog and the popup menu came with
    // the shell's services.

    const std::string scriptFolder = CScriptLocation::Instance().Folder();
    // One folder serves the framework's scripts, the bitmaps and the icon. Example: the icon is
    // that folder followed by Icon.png.
    framework.SetScriptFolder(scriptFolder);
    SetBitmapFolder(scriptFolder);
    // The icon of every frame and of the about box.
    QApplication::setWindowIcon(QIcon(QString::fromStdString(scriptFolder + kIconPicture)));
    // Owner-only: the preferences and window positions read back at start live here.
    const std::string userFolder = GT::UserFolder();
    framework.SetUserFolder(userFolder);
    GT::CreateFolderPath(userFolder, false);

    // The box shows what the loader logged, followed by the reason.
    if (!CScriptLocation::Instance().Load(framework)) {
        FailStart(LogText() + "Unable to open script.");
        return false;
    }
    RefreshSplash();
    // Initialising the model empties its listener list, so it comes before the managers build the
    // controls that register with it; the domain's start-up later finds it initialised.
    CModel& model = CModel::Instance();
    // The check keeps a model that is already initialised from being initialised again, which
    // would empty its listener list.
    if (!model.IsInitialized())
        model.Initialize();
    if (!framework.CreateManagers()) {
        FailStart(LogText() + "Unable to create.\n");
        return false;
    }
    // Positions are loaded only after the managers exist; CloseMainWindow saves them again, but
    // DiscardMainWindow does not.
    framework.LoadWindowPositions();
    RefreshSplash();
    // The shell's services made the cursor the framework's; here its kinds get their resources.
    for (const auto& [kind, resource] : kCursorTable)
        CCursor::Instance().SetCursorResource(kind, resource);

    // Registered before the drive watch starts, because the watch hands every change to the
    // installed device-change handler.
    CDeviceChangeHandler::Register();
    m_driveWatch = std::make_unique<CDriveWatch>();
    RefreshSplash();
    // The panel is looked up before it is opened so its frame can be checked afterwards. A view
    // manager of another kind, no panel "main", a refused open, no frame or no main window all
    // fail start-up the same way.
    auto* views = dynamic_cast<COskGuiViewManager*>(&framework.ViewManager());
    auto* panel = views ? dynamic_cast<CRootPanel*>(views->FindRootPanel(kMainPanel)) : nullptr;
    if (!panel || !views->OpenRootPanel(kMainPanel) || !panel->FrameWindow() || !MainWindow()) {
        FailStart(LogText() + "Unable to open main panel.\n");
        return false;
    }
    QWidget* window = MainWindow();
    // The menu is built only when the main window is a QMainWindow; any other window runs without
    // a menu bar.
    if (auto* frame = qobject_cast<QMainWindow*>(window))
        BuildMenu(*frame);
    // installEventFilter does not take ownership, so the filter is kept in m_closeFilter.
    m_closeFilter = std::make_unique<CCloseFilter>(*this);
    window->installEventFilter(m_closeFilter.get());
    // Destroying the main window ends the event loop.
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    UpdateTitle();
    RefreshSplash();
    window->raise();
    RefreshSplash();

    // Audio settings load only when an audio output exists; PlayerAudioOutput answers null when
    // the player or its PortAudio facade is unavailable.
    if (IAudioOutput* output = AudioOutput())
        LoadAudioOutputSettings(*output);
    // The message language follows the locale and is set before the domain starts.
    CMessageTable::Instance().SetLanguage(CMessageTable::LanguageOfLocale());
    CDomain::Instance().Initialize();
    RefreshSplash();
    // Set last: ExitInstance reads this flag to choose between a full close and discarding a
    // failed start.
    SetRunning(true);
    return true;
}

void CApp::InstallServices(COskFramework& framework) { InstallApplicationLayers(framework); }

COskTextOut* CApp::CreateMessageOut() { return new CTextOutBox; }

IAudioOutput* CApp::AudioOutput() { return PlayerAudioOutput(); }

bool CApp::RunAudioDeviceDialog(IAudioOutput& output) {
    CAudioDeviceDialog dialog(output, MessageBoxOwner());
    return dialog.exec() == QDialog::Accepted;
}

// Empty before the log channel exists and after shutdown has set m_log to null.
std::string CApp::LogText() const { return m_log ? m_log->Text() : std::string(); }

// Tears down after a failed start. The domain is not terminated and no positions are saved,
// because every failure path returns before the domain's Initialize.
void CApp::DiscardMainWindow() {
    SetRunning(false);
    m_driveWatch.reset();
    COskFramework::Instance().DestroyManagers();
    m_log = nullptr;
}

// The drive watch and the activation notifier go first so none of their callbacks reaches a
// closing application. Then the domain terminates, and positions are saved while the managers
// still exist, before they are destroyed.
void CApp::CloseMainWindow() {
    SetRunning(false);
    m_driveWatch.reset();
    m_activation.reset();
    CDomain::Instance().Terminate();
    COskFramework& framework = COskFramework::Instance();
    framework.SaveWindowPositions();
    framework.DestroyManagers();
    m_log = nullptr;
}

int CApp::ExitInstance() {
    if (IsRunning())
        CloseMainWindow();
    else
        DiscardMainWindow(); // what a failed start built goes before the exit handlers run
    // Answers whatever start-up set: kExitOk unless FailStart or a failed CreateMainWindow changed
    // it.
    return m_exitCode;
}

// False keeps the main window open through the close filter.
bool CApp::SaveAllModified() { return CDomain::Instance().ConfirmQuit(); }

std::string CApp::Title() const { return CDomain::Instance().Title(); }

void CApp::BuildMenu(QMainWindow& window) {
    // The language is taken from the locale directly; start-up later sets the message table from
    // the same locale.
    const bool japanese = CMessageTable::LanguageOfLocale() == CMessageTable::kJapanese;
    QMenuBar* bar = window.menuBar();
    // Clearing first removes earlier menus, so a second call does not duplicate them.
    bar->clear();
    // One menu per kPopups entry, kept by index so each entry can find its popup.
    QMenu* popups[std::size(kPopups)];
    for (std::size_t i = 0; i < std::size(kPopups); ++i)
        popups[i] = bar->addMenu(MenuText(kPopups[i], japanese));
    for (const CMenuEntry& entry : kMenu) {
        QAction* action = popups[entry.popup]->addAction(MenuText(entry.text, japanese));
        action->setData(entry.command);
        const int command = entry.command;
        // The lambda copies the command id. The menu bar is the connection's context, so the
        // connection ends when the bar is destroyed.
        QObject::connect(action, &QAction::triggered, bar, [this, command] { OnCommand(command); });
    }
}

// False for any id other than the four menu commands, so a caller can route it elsewhere.
bool CApp::OnCommand(int id) {
    switch (id) {
    case kCommandExit: OnAppExit(); return true;
    case kCommandSetUpAudioDevice: OnSetUpAudioDevice(); return true;
    case kCommandManual: OnManual(); return true;
    case kCommandAbout: OnAbout(); return true;
    default: return false;
    }
}

// Goes through the normal close, so the close filter still keeps the version and asks the domain.
void CApp::OnAppExit() {
    if (QWidget* window = MainWindow())
        window->close();
}

// Previews stop before the dialog opens. The player is restarted even after Cancel or with no
// audio output, and a failed restart shows a message.
void CApp::OnSetUpAudioDevice() {
    CDomain::Instance().StopPreviews();
    if (IAudioOutput* output = AudioOutput())
        RunAudioDeviceDialog(*output);
    RestartPlayerAfterSetup();
}

void CApp::OnManual() { OpenLocalizedFile(kManualMessage); }

void CApp::OnAbout() {
    // Previews stop before the modal about box opens.
    CDomain::Instance().StopPreviews();
    UL::CAboutDialogA about(kIconId, kAboutDialogId, kAboutIconControlId, kAboutDescriptionControlId,
                            kAboutVersionControlId, kAboutCopyrightControlId);
    about.exec();
}

// With a negative descriptor nothing is watched, and later starts do not bring this window
// forward.
void CApp::WatchActivations() {
    const int fd = GT::CInstanceManager::ActivationFileDescriptor(AppName());
    if (fd < 0)
        return;
    m_activation = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // Each wake-up takes the pending activations; only a positive count raises the window.
    QObject::connect(m_activation.get(), &QSocketNotifier::activated, m_activation.get(), [this] {
        if (GT::CInstanceManager::TakeActivations(AppName()) > 0)
            BringToFront();
    });
}

void CApp::BringToFront() {
    // An open modal dialog is raised instead of the main window, so the user lands on the window
    // that takes input.
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = MainWindow();
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

// Every argument must be a --drive option, so the caller passes the arguments without the
// program's name. Example: {"--drive", "mnt/card/"} run from /home/u yields "/home/u/mnt/card".
// Duplicates are kept in order.
bool ParseCommandLine(const std::vector<std::string>& arguments, std::vector<std::string>& drives, std::string& error) {
    static const std::string kOption = "--drive";
    drives.clear();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string folder;
        if (argument == kOption) {
            // A trailing --drive with nothing after it fails.
            if (i + 1 >= arguments.size()) {
                error = "--drive needs a folder";
                return false;
            }
            // The pre-increment consumes the folder so the loop does not read it as an option.
            folder = arguments[++i];
        } else if (argument.rfind(kOption + "=", 0) == 0) {
            // Everything after "--drive=" is the folder; "--drive=" alone gives an empty folder,
            // which is rejected below.
            folder = argument.substr(kOption.size() + 1);
        } else {
            error = "unknown argument: " + argument;
            return false;
        }
        if (folder.empty()) {
            error = "--drive needs a folder";
            return false;
        }
        std::error_code ec;
        // If absolute() fails the folder is kept as typed. Otherwise it is made absolute and
        // lexically normalised, which resolves dot and dot-dot segments without touching the disk.
        const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
        std::string drive = ec ? folder : absolute.lexically_normal().string();
        // Trailing slashes are stripped but a lone "/" is kept. Example: "/media/x//" normalises
        // to "/media/x/", then becomes "/media/x".
        while (drive.size() > 1 && drive.back() == '/')
            drive.pop_back();
        drives.push_back(drive);
    }
    return true;
}
