// The audio output settings: what start-up restores, what OK stores, the device dialog's lists, and
// the message after a failed restart of the player.
#include <QComboBox>

#include "AppFixture.h"
#include "support/RecordingPreviewAudio.h"
#include "app/AudioDeviceDialog.h"
#include "domain/Domain.h"
#include "foundation/MessageTable.h"
#include "framework/core/OskFramework.h"

namespace {

using apptest::FakeAudioOutput;

class AudioSettings : public ::testing::Test {
protected:
    void Store(const std::string& driver, const std::string& device) {
        GT::ProfileWriteString(kAudioOutSection, kAudioOutDriverEntry, driver);
        GT::ProfileWriteString(kAudioOutSection, kAudioOutDeviceEntry, device);
    }
    std::string Stored(const char* entry) { return GT::ProfileReadString(kAudioOutSection, entry, "<none>"); }

    apptest::PrivateFolders folders;
    FakeAudioOutput output;
};

TEST_F(AudioSettings, StartUpRestoresTheStoredChoiceOnlyWhereItStillExists) {
    struct Case {
        const char* what;
        const char* driver; // nullptr: nothing stored
        const char* device;
        const char* preferred;
        const char* hostApi;
        const char* opened;
    };
    const Case cases[] = {
        {"first start: the preferred host API and its default", nullptr, nullptr, "ALSA", "ALSA", "default"},
        {"first start without the preferred host API", nullptr, nullptr, "", "JACK Audio Connection Kit", "system"},
        {"stored host API and device", "ALSA", "pulse", "ALSA", "ALSA", "pulse"},
        {"stored host API, empty device: its default", "ALSA", "", "ALSA", "ALSA", "default"},
        {"stored device gone from the host API", "ALSA", "hw:9", "ALSA", "ALSA", "default"},
        // The stored host API is gone: the current one stays and the device is not looked for there.
        {"stored host API gone", "ASIO", "pulse", "ALSA", "JACK Audio Connection Kit", "system"},
        {"host API without devices", "OSS", "pulse", "ALSA", "OSS", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAudioOutput fresh;
        fresh.preferred = c.preferred;
        if (c.driver)
            Store(c.driver, c.device);
        else
            Store("", "");
        LoadAudioOutputSettings(fresh);
        EXPECT_EQ(fresh.HostApiName(), c.hostApi);
        EXPECT_EQ(fresh.log, (std::vector<std::string>{std::string("device ") + c.opened}));
        // Nothing is written back until the user confirms the dialog.
        EXPECT_EQ(Stored(kAudioOutDriverEntry), c.driver ? c.driver : "");
    }
}

TEST_F(AudioSettings, NameSelectionTakesTheLastEqualEntryElseTheFirst) {
    const std::vector<std::string> names = {"a", "b", "a", "B"};
    EXPECT_EQ(NameSelectionIndex(names, "a"), 2);
    EXPECT_EQ(NameSelectionIndex(names, "B"), 3);
    EXPECT_EQ(NameSelectionIndex(names, "c"), 0);
    EXPECT_EQ(NameSelectionIndex(names, "A"), 0);
    EXPECT_EQ(NameSelectionIndex({}, "a"), -1);
}

TEST_F(AudioSettings, DialogShowsTheCurrentChoiceAndRefillsDevicesByDriver) {
    apptest::QtApp();
    output.current = "ALSA";
    output.device = "pulse";
    output.apis[1].devices = {"system", "default"};
    CAudioDeviceDialog dialog(output);
    QComboBox& driver = *dialog.DriverCombo();
    QComboBox& device = *dialog.DeviceCombo();
    ASSERT_EQ(driver.count(), 3);
    EXPECT_EQ(driver.currentText(), "ALSA");
    EXPECT_EQ(device.count(), 3);
    EXPECT_EQ(device.currentText(), "pulse");

    // No device of the shown name: the first one.
    driver.setCurrentIndex(1);
    dialog.OnDriverTypeChange();
    EXPECT_EQ(device.count(), 2);
    EXPECT_EQ(device.currentText(), "system");
    // A host API without devices shows nothing, and the shown name is then empty.
    driver.setCurrentIndex(2);
    dialog.OnDriverTypeChange();
    EXPECT_EQ(device.count(), 0);
    EXPECT_EQ(CAudioDeviceDialog::ControlText(device), "");
    // Back on ALSA nothing was shown: the first device. A name the new host API also has stays.
    driver.setCurrentIndex(0);
    dialog.OnDriverTypeChange();
    EXPECT_EQ(device.currentText(), "hw:0");
    device.setCurrentIndex(1);
    driver.setCurrentIndex(1);
    dialog.OnDriverTypeChange();
    EXPECT_EQ(device.currentText(), "default");
    EXPECT_EQ(device.currentIndex(), 1);
    // Nothing reached the output before OK.
    EXPECT_TRUE(output.log.empty());
    EXPECT_EQ(output.current, "ALSA");
}

TEST_F(AudioSettings, OkStopsAppliesAndStoresCancelLeavesEverything) {
    apptest::QtApp();
    {
        CAudioDeviceDialog dialog(output);
        dialog.reject();
    }
    EXPECT_TRUE(output.log.empty());
    EXPECT_EQ(Stored(kAudioOutDriverEntry), "<none>");

    CAudioDeviceDialog dialog(output);
    dialog.DriverCombo()->setCurrentIndex(0);
    dialog.OnDriverTypeChange();
    dialog.DeviceCombo()->setCurrentIndex(2);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(output.log, (std::vector<std::string>{"stop", "device pulse"}));
    EXPECT_EQ(output.current, "ALSA");
    EXPECT_EQ(Stored(kAudioOutDriverEntry), "ALSA");
    EXPECT_EQ(Stored(kAudioOutDeviceEntry), "pulse");

    // A host API without devices: an empty name goes to the player and is stored.
    ApplyAudioOutputChoice(output, "OSS", "");
    EXPECT_EQ(output.log.back(), "device ");
    EXPECT_EQ(Stored(kAudioOutDriverEntry), "OSS");
    EXPECT_EQ(Stored(kAudioOutDeviceEntry), "");
}

TEST_F(AudioSettings, EveryFailedRestartOfThePlayerIsReported) {
    COskFramework& framework = COskFramework::Instance();
    auto* report = new COskTextOutBuffer;
    framework.SetReportOut(report);
    CDomain::Instance().LoadMessages();
    CMessageTable::Instance().SetLanguage(CMessageTable::kEnglish);
    qmtest::RecordingPreviewAudio audio;
    IPreviewAudio::Install(&audio);
    const std::string unusable = CMessageTable::Instance().Message(36);
    ASSERT_EQ(unusable, "The audio device cannot be used.");
    for (int status : {0, 1, 2, 3}) {
        SCOPED_TRACE(status);
        report->FlushTo(nullptr);
        audio.startStatus = status;
        EXPECT_EQ(RestartPlayerAfterSetup(), status == 0);
        EXPECT_EQ(report->Pending(), status == 0 ? "" : unusable);
    }
    IPreviewAudio::Install(nullptr);
    framework.SetReportOut(nullptr);
}

} // namespace
