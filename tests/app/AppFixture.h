/*
 * Gives the application tests one shared offscreen QApplication, a way to run pending deferred
 * deletions, private XDG folders for each test, and a table-driven audio output. QtApp builds the
 * application on its first call, and every later call returns that same object, so tests call it
 * before they create any widget. PrivateFolders points the XDG variables at its own temporary root
 * in its constructor, so it must be constructed before any code that reads the profile, the user
 * folder or the instance lock. FakeAudioOutput answers every query from its apis table and writes
 * to log only in SelectDevice and Stop, so tests compare log to see what reached the output.
 */
#pragma once
// What the application tests share: one offscreen QApplication, private XDG folders per test (so
// the profile, the user folder and the instance lock start empty), and stand-ins for the audio
// output and the previews' player.
#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AudioOutputSettings.h"
#include "foundation/IniProfile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace apptest {

// argc and argv are static because QApplication requires them to stay valid for its whole life.
// The lambda runs only once, so the setenv call and the construction happen on the first call
// alone. Passing 0 as setenv's overwrite flag keeps any platform already chosen in the
// environment. The application object is never deleted.
inline QApplication& QtApp() {
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Objects passed to deleteLater are destroyed only when DeferredDelete events are dispatched.
// Sending those events directly and then processing the rest lets a test check that a window is
// gone right after it was closed.
inline void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Fresh $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_RUNTIME_DIR for the length of one test.
class PrivateFolders {
public:
    // The config and data homes are only named here and are not created. The runtime folder is
    // created and restricted to its owner, which is what XDG_RUNTIME_DIR is expected to be. The
    // application name is set after the variables and decides the profile file name that Config()
    // composes.
    PrivateFolders() {
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        std::filesystem::create_directory(root / "run");
        std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        GT::ProfileSetApplicationName("QM-530 Rhythm Editor");
    }
    // Config and UserFolder only build the paths the code under test is expected to use under
    // root; nothing here creates them.
    std::filesystem::path Config() const { return root / "config" / "Marvek" / "QM-530 Rhythm Editor.ini"; }
    std::filesystem::path UserFolder() const { return root / "data" / "VESK" / "QM-530 Rhythm Editor"; }

    // As a member, root is constructed before the constructor body runs, so the paths used there
    // exist. The environment variables keep pointing at it after this object is gone.
    qmtest::TempDir root;
};

// Host APIs and their devices as a table; records what is asked of it.
class FakeAudioOutput : public IAudioOutput {
public:
    // One row of the table. OutputDeviceNamesOf returns its devices, and DefaultOutputDeviceName
    // returns its defaultDevice while this row is current.
    struct HostApi {
        std::string name;
        std::vector<std::string> devices;
        std::string defaultDevice;
    };

    std::vector<std::string> HostApiNames() const override {
        std::vector<std::string> names;
        for (const HostApi& api : apis)
            names.push_back(api.name);
        return names;
    }
    std::string HostApiName() const override { return current; }
    // current changes only for a name found in apis, and nothing is logged. Tests therefore see
    // the host API choice through current and the device choices through log.
    bool SelectHostApi(const std::string& name) override {
        for (const HostApi& api : apis)
            if (api.name == name) {
                current = name;
                return true;
            }
        return false;
    }
    std::vector<std::string> OutputDeviceNamesOf(const std::string& hostApi) const override {
        for (const HostApi& api : apis)
            if (api.name == hostApi)
                return api.devices;
        return {};
    }
    // A current name with no row in apis gives an empty string. With current set to "OSS" the
    // result is also empty.
    std::string DefaultOutputDeviceName() const override {
        for (const HostApi& api : apis)
            if (api.name == current)
                return api.defaultDevice;
        return {};
    }
    std::string PreferredHostApiName() const override { return preferred; }
    std::string DeviceName() const override { return device; }
    // An entry is logged on every call, even for an empty name. An empty name gives "device ",
    // which the audio settings test expects.
    void SelectDevice(const std::string& name) override {
        log.push_back("device " + name);
        device = name;
    }
    void Stop() override { log.push_back("stop"); }

    // The preferred API is the first row, the current one is the second, and the third row has no
    // devices and an empty default.
    std::vector<HostApi> apis = {{"ALSA", {"hw:0", "default", "pulse"}, "default"},
                                 {"JACK Audio Connection Kit", {"system"}, "system"},
                                 {"OSS", {}, ""}};
    std::string preferred = "ALSA";
    std::string current = "JACK Audio Connection Kit";
    std::string device = "system";
    std::vector<std::string> log;
};

} // namespace apptest
