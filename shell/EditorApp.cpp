/*
 * Runs the editor's application object, reachable through Instance while it lives. InitInstance
 * loads Qt's own translations when the messages are Japanese and hooks OnIdle to the dispatcher's
 * aboutToBlock signal. Each idle call then refreshes the caption and the tip bar, flushes the
 * buffered report and runs the framework's due calls. Message boxes turn the caller's type bits
 * into a QMessageBox owned by the active panel's window. Program files open through the desktop's
 * URL handler.
 */
#include "shell/EditorApp.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QUrl>
#include <clocale>

#include "foundation/FileOperation.h"
#include "foundation/MessageTable.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskFunctorRegistry.h"
#include "framework/core/OskTextOut.h"
#include "shell/RootPanel.h"
#include "shell/SplashScreen.h"

namespace {

// The pointer is a function-local static, so it exists and is null before any application is
// built.
CEditorApp*& Current() {
    static CEditorApp* app = nullptr;
    return app;
}

} // namespace

CEditorApp::CEditorApp(std::string appName) : m_appName(std::move(appName)) { Current() = this; }

CEditorApp::~CEditorApp() {
    QObject::disconnect(m_idleConnection);
    // Only the registered application clears the pointer, so a newer application that replaced it
    // stays reachable.
    if (Current() == this)
        Current() = nullptr;
}

CEditorApp* CEditorApp::Instance() { return Current(); }

int CEditorApp::InitInstance() {
    std::setlocale(LC_CTYPE, "");
    // Message box buttons and file dialogs speak the language the messages are shown in.
    if (!m_qtTranslator && CMessageTable::LanguageOfLocale() == CMessageTable::kJapanese) {
        // The translator is kept only when loading succeeds; otherwise nothing is installed and a
        // later InitInstance tries again.
        auto translator = std::make_unique<QTranslator>();
        if (translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            m_qtTranslator = std::move(translator);
        }
    }
    // Dropping any earlier connection first keeps a repeated InitInstance from running the idle
    // work twice per wait.
    QObject::disconnect(m_idleConnection);
    // The dispatcher is about to wait for events: the queue is empty, so it is idle time.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        m_idleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                            [this] { OnIdle(m_idleCount++); });
    return 1;
}

bool CEditorApp::OnIdle(long) {
    UpdateTitle();
    COskFramework& framework = COskFramework::Instance();
    if (COskTipBar* tipBar = framework.TipBar())
        tipBar->Update();
    // Only a buffering report output is flushed, and its pending text goes to the message output.
    if (auto* report = dynamic_cast<COskTextOutBuffer*>(framework.ReportOut()))
        report->FlushTo(framework.MessageOut());
    COskFunctorRegistry::Instance().RunDueCalls();
    // False asks for no more calls; the next idle call comes when the dispatcher is about to block
    // again.
    return false;
}

void CEditorApp::UpdateTitle() {
    if (!m_mainWindow)
        return;
    const QString title = QString::fromStdString(Title());
    if (m_mainWindow->windowTitle() != title)
        m_mainWindow->setWindowTitle(title);
}

std::string CEditorApp::Title() const { return m_appName + " - Untitled"; }

bool CEditorApp::OpenDocument(const std::string&) { return false; }

QWidget* CEditorApp::MessageBoxOwner() const {
    if (COskViewManager* views = COskViewManager::Current())
        if (auto* panel = dynamic_cast<CRootPanel*>(views->ActiveRootPanel()); panel && panel->FrameWindow())
            return panel->FrameWindow()->window();
    return m_mainWindow;
}

int CEditorApp::DoMessageBox(const std::string& text, unsigned type, unsigned) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The high nibble picks the icon and the low nibble the buttons, so 0x21 gives a question icon
    // with OK and Cancel.
    switch (type & 0xF0) {
    case kMbIconError: icon = QMessageBox::Critical; break;
    case kMbIconQuestion: icon = QMessageBox::Question; break;
    case kMbIconWarning: icon = QMessageBox::Warning; break;
    case kMbIconInformation: icon = QMessageBox::Information; break;
    default: break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (type & 0x0F) {
    case kMbOkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case kMbYesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case kMbYesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    default: break;
    }
    const unsigned kind = type & 0x0F;
    // Without an icon, the four known kinds get the warning icon, so 0x04 shows Yes and No with a
    // warning. An unknown kind such as 0x2 keeps OK only and no icon.
    if (icon == QMessageBox::NoIcon &&
        (kind == kMbOk || kind == kMbOkCancel || kind == kMbYesNo || kind == kMbYesNoCancel))
        icon = QMessageBox::Warning;
    QMessageBox box(icon, QString::fromStdString(m_appName), QString::fromStdString(text), buttons,
                    MessageBoxOwner());
    box.setWindowModality(Qt::ApplicationModal);
    // A box during start-up would open under the splash, which stays on top.
    CSplashScreen::Instance().Close();
    switch (box.exec()) {
    case QMessageBox::Ok: return kIdOk;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    // Any other answer, Cancel included, comes back as kIdCancel.
    default: return kIdCancel;
    }
}

QUrl ProgramFileUrl(const std::string& relativePath) {
    // fromLocalFile takes the path as it is, so characters such as '#' or '?' are not read as URL
    // syntax.
    return QUrl::fromLocalFile(QString::fromStdString(GT::ExecutableFolder() + "/" + relativePath));
}

bool CEditorApp::ShellOpenProgramFile(const std::string& relativePath) {
    // No shell is involved: the desktop opens the URL of the one file.
    return QDesktopServices::openUrl(ProgramFileUrl(relativePath));
}

bool CEditorApp::OpenLocalizedFile(std::int32_t messageId) {
    const std::string& name = CMessageTable::Instance().Message(messageId);
    // An empty message text opens nothing and answers false.
    return !name.empty() && ShellOpenProgramFile(name);
}
