#pragma once
// The editor's application base: initialises the process for a framework editor, keeps the main
// window's caption, runs the framework's idle work (tip bar, pending report, due delayed calls) each
// time the event queue empties, shows message boxes owned by the active panel's window, and declares
// the hooks through which the concrete application builds and tears down its windows.
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

class QTranslator;
class QUrl;

class CEditorApp {
public:
    // Message box kinds and icons, as callers pass them, and the answers.
    enum : unsigned {
        kMbOk = 0x0,
        kMbOkCancel = 0x1,
        kMbYesNoCancel = 0x3,
        kMbYesNo = 0x4,
        kMbIconError = 0x10,
        kMbIconQuestion = 0x20,
        kMbIconWarning = 0x30,
        kMbIconInformation = 0x40,
    };
    enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

    // A QApplication must exist; the application becomes Instance.
    explicit CEditorApp(std::string appName);
    virtual ~CEditorApp();
    CEditorApp(const CEditorApp&) = delete;
    CEditorApp& operator=(const CEditorApp&) = delete;

    static CEditorApp* Instance();

    // The character classification of the user's locale; the idle work joins the event loop; 1.
    virtual int InitInstance();
    // Title, tip bar, pending report, due delayed calls; answers whether more idle calls are wanted.
    virtual bool OnIdle(long count);
    // A modal message box with the application name as caption (a splash still up goes first);
    // answers kIdOk, kIdCancel, kIdYes or kIdNo.
    virtual int DoMessageBox(const std::string& text, unsigned type, unsigned helpId = 0);
    // Nothing opens documents in this program.
    virtual bool OpenDocument(const std::string& path);
    virtual bool CreateMainWindow() = 0;
    virtual void DiscardMainWindow() = 0;
    virtual void CloseMainWindow() = 0;
    // The main window's caption: the name, " - ", "Untitled".
    virtual std::string Title() const;

    // Sets the caption only when it differs.
    void UpdateTitle();
    // The file of the program's folder opened with the desktop's application; false when it cannot.
    bool ShellOpenProgramFile(const std::string& relativePath);
    // ShellOpenProgramFile of the message table's text of that number.
    bool OpenLocalizedFile(std::int32_t messageId);
    // The window a message box belongs to: the active root panel's frame, else the main window.
    QWidget* MessageBoxOwner() const;

    const std::string& AppName() const { return m_appName; }
    QWidget* MainWindow() const { return m_mainWindow; }
    void SetMainWindow(QWidget* window) { m_mainWindow = window; }
    bool IsRunning() const { return m_running; }
    void SetRunning(bool running) { m_running = running; }

private:
    std::string m_appName;
    QPointer<QWidget> m_mainWindow;
    QMetaObject::Connection m_idleConnection;
    std::unique_ptr<QTranslator> m_qtTranslator; // Qt's own texts in the messages' language
    long m_idleCount = 0;
    bool m_running = false;
};

// The URL the program file opens as: always a local file, whatever characters the path holds.
QUrl ProgramFileUrl(const std::string& relativePath);
