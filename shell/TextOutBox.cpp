/*
 * Turns framework text output into modal QMessageBoxes. Ask maps the framework's type and icon
 * codes to Qt buttons and an icon, runs the box, and maps the pressed button back to a framework
 * answer. WriteRaw hands plain text to the application's message box, or shows its own OK box when
 * there is no application.
 */
#include "shell/TextOutBox.h"

#include <QApplication>

#include "shell/EditorApp.h"
#include "shell/SplashScreen.h"

namespace {

// The application's choice (the active panel's window, else the main window) when there is one.
QWidget* Owner() {
    if (CEditorApp* app = CEditorApp::Instance())
        return app->MessageBoxOwner();
    return QApplication::activeWindow();
}

QString Title() { return QApplication::applicationDisplayName(); }

// The splash stays on top: it goes before a box comes.
int Run(QMessageBox& box) {
    CSplashScreen::Instance().Close();
    return box.exec();
}

} // namespace

QMessageBox::StandardButtons CTextOutBox::ButtonsFor(int type) {
    switch (type) {
    case 1:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case 2:
        return QMessageBox::Yes | QMessageBox::No;
    case 3:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon CTextOutBox::IconFor(int icon) {
    // Icon 1, like any value other than 0 and 2, gives a warning.
    return icon == 0 ? QMessageBox::Question : icon == 2 ? QMessageBox::Critical : QMessageBox::Warning;
}

int CTextOutBox::AnswerFor(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return kAnswerOk;
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    default:
        // exec returns the pressed standard button; Cancel and any button other than OK, Yes and
        // No land here.
        return kAnswerCancel;
    }
}

int CTextOutBox::Ask(int type, const std::string& text, int icon) {
    QMessageBox box(IconFor(icon), Title(), QString::fromStdString(text), ButtonsFor(type), Owner());
    return AnswerFor(Run(box));
}

void CTextOutBox::WriteRaw(const std::string& text) {
    // With an application, the text goes through its DoMessageBox with an OK button.
    if (CEditorApp* app = CEditorApp::Instance()) {
        app->DoMessageBox(text, CEditorApp::kMbOk);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Title(), QString::fromStdString(text), QMessageBox::Ok, Owner());
    Run(box);
}
