#include "QtApp.h"

#include <cstdlib>

// Qt's font and D-Bus libraries keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace qmtest {

QApplication& QtApp() {
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Profiles the windows write stay in the build folder.
        setenv("XDG_CONFIG_HOME", QM_BINARY_DIR "/tests/shell/config", 1);
        setenv("XDG_DATA_HOME", QM_BINARY_DIR "/tests/shell/data", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace qmtest
