// The editor program: qm530-rhythm-editor [--drive DIR]...
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "foundation/IniProfile.h"
#include "foundation/MountTable.h"

#ifndef QM_VERSION
// This is the fallback used when the build does not define a version.
#define QM_VERSION "1.0.0.0"
#endif

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    std::vector<std::string> arguments;
    const QStringList left = QCoreApplication::arguments();
    // Starting at 1 skips the program name.
    for (qsizetype i = 1; i < left.size(); ++i)
        arguments.push_back(left[i].toStdString());
    std::vector<std::string> drives;
    std::string error;
    // A bad command line prints the error and the usage, then exits with status 2 before anything
    // else is set up.
    if (!ParseCommandLine(arguments, drives, error)) {
        std::fprintf(stderr, "%s\nusage: qm530-rhythm-editor [--drive DIR]...\n", error.c_str());
        return 2;
    }
    GT::SetDriveFolders(drives);
    GT::SetExecutableVersionString("FileVersion", QM_VERSION);
    GT::SetExecutableVersionString("ProductVersion", QM_PRODUCT_VERSION);
    GT::SetExecutableVersionString("FileDescription", CApp::kAppName);
    GT::SetExecutableVersionString("LegalCopyright", "Copyright (C) 2026 Rhythm Editor Team");
    QApplication::setApplicationName(CApp::kAppName);
    // With this off, closing the last window does not end the Qt event loop, so the application
    // has to end it itself.
    QApplication::setQuitOnLastWindowClosed(false);

    CApp app;
    // When initialisation fails, ExitInstance still runs and its result becomes the exit status.
    if (!app.InitInstance())
        return app.ExitInstance();
    QApplication::exec();
    return app.ExitInstance();
}
