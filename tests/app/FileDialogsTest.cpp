// The open dialogs of pattern import and tone loading, driven offscreen: filters, the folder and
// filter remembered per kind, and the default extension appended to a typed name.
#include <QFileDialog>

#include "AppFixture.h"
#include "app/FileDialogs.h"
#include "support/DialogDriver.h"

namespace {

using qmtest::DialogDriver;
using qmtest::TypeName;

// Copies the dialog's name filters in their order, so that one vector comparison checks both the
// texts and their order.
std::vector<std::string> Filters(const QFileDialog& dialog) {
    std::vector<std::string> filters;
    for (const QString& filter : dialog.nameFilters())
        filters.push_back(filter.toStdString());
    return filters;
}

class FileDialogs : public ::testing::Test {
protected:
    // QtApp must run before any dialog exists. The music folder holds one file of each kind the
    // tests open.
    FileDialogs() {
        apptest::QtApp();
        qmtest::WriteFile(music / "beat.mid", std::string("MThd"));
        qmtest::WriteFile(music / "tone.wav", std::string("RIFF"));
    }
    std::string Folder() const { return music.Path().string(); }
    static std::string Stored(const char* section, const char* entry) {
        return GT::ProfileReadString(section, entry, "<none>");
    }

    apptest::PrivateFolders folders;
    qmtest::TempDir music;
};

// The name is typed without an extension, and the expected path ends in ".mid", which comes from
// the selected filter. The stored folder ends with a slash. The filter index counts from 1: the
// first filter is stored as "1" and "All Files" as "2".
TEST_F(FileDialogs, ATypedNameGetsTheKindsExtensionAndTheFolderIsRemembered) {
    std::string path;
    // acted is checked after the dialog returns, so a callback that never ran cannot pass
    // silently.
    DialogDriver midi([&](QFileDialog& dialog) {
        EXPECT_EQ(Filters(dialog), (std::vector<std::string>{"Standard MIDI Files (*.mid)", "All Files (*.*)"}));
        EXPECT_EQ(dialog.selectedNameFilter().toStdString(), "Standard MIDI Files (*.mid)");
        dialog.setDirectory(QString::fromStdString(Folder()));
        TypeName(dialog, "beat");
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(ShowMidiFileDialog(true, path));
    EXPECT_TRUE(midi.acted);
    EXPECT_EQ(path, Folder() + "/beat.mid");
    EXPECT_EQ(Stored("MIDI", "InitialDirectory"), Folder() + "/");
    EXPECT_EQ(Stored("MIDI", "InitialFilterIndex"), "1");

    // This is checked before the audio dialog runs, so storing the MIDI folder must not have
    // written a WAV entry.
    EXPECT_EQ(Stored("WAV", "InitialDirectory"), "<none>") << "each kind has its own folder";
    DialogDriver audio([&](QFileDialog& dialog) {
        EXPECT_EQ(Filters(dialog), (std::vector<std::string>{"Audio Files (*.wav *.aif *.aiff)", "All Files (*.*)"}));
        dialog.setDirectory(QString::fromStdString(Folder()));
        TypeName(dialog, "tone");
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(ShowAudioFileDialog(true, path));
    EXPECT_EQ(path, Folder() + "/tone.wav");
}

TEST_F(FileDialogs, CancelKeepsThePathAndTheFolderButRemembersTheFilter) {
    GT::ProfileWriteString("MIDI", "InitialDirectory", Folder() + "/");
    std::string path = "untouched";
    // The callback moves to the temporary folder before cancelling. The stored folder still reads
    // Folder() + "/", which shows that the folder is stored only on accept, while the filter index
    // becomes "2" even on cancel.
    DialogDriver driver([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath().toStdString(), Folder());
        dialog.selectNameFilter("All Files (*.*)");
        dialog.setDirectory(QDir::tempPath());
        dialog.reject();
    });
    EXPECT_FALSE(ShowMidiFileDialog(true, path));
    EXPECT_TRUE(driver.acted);
    EXPECT_EQ(path, "untouched");
    EXPECT_EQ(Stored("MIDI", "InitialFilterIndex"), "2");
    EXPECT_EQ(Stored("MIDI", "InitialDirectory"), Folder() + "/");

    // The next one starts on the filter chosen last; a save dialog offers the kind's default name.
    DialogDriver save([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedNameFilter().toStdString(), "All Files (*.*)");
        EXPECT_EQ(QFileInfo(dialog.selectedFiles().value(0)).fileName().toStdString(), "untitled.mid");
        dialog.reject();
    });
    // Passing false opens the save form of the same kind, which reads the filter stored by the
    // cancelled dialog above.
    EXPECT_FALSE(ShowMidiFileDialog(false, path));
    EXPECT_TRUE(save.acted);
}

} // namespace
