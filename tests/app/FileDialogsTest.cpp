// The open dialogs of pattern import and tone loading: filters, the remembered folder and filter
// per kind, the default extension, and a real Qt file dialog driven offscreen.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "AppFixture.h"
#include "app/FileDialogs.h"

namespace {

class FileDialogs : public ::testing::Test {
protected:
    FileDialogs() {
        SetFileDialogRunner([this](const CFileDialogRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    ~FileDialogs() override { SetFileDialogRunner(nullptr); }

    apptest::PrivateFolders folders;
    std::vector<CFileDialogRequest> requests;
    CFileDialogAnswer answer;
};

TEST_F(FileDialogs, EachKindHasItsFiltersAndExtension) {
    std::string path = "untouched";
    EXPECT_FALSE(ShowMidiFileDialog(true, path));
    EXPECT_FALSE(ShowAudioFileDialog(true, path));
    EXPECT_EQ(path, "untouched");
    ASSERT_EQ(requests.size(), 2u);
    using Filters = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(requests[0].filters, (Filters{{"Standard MIDI Files", "*.mid"}, {"All Files", "*.*"}}));
    EXPECT_EQ(requests[1].filters, (Filters{{"Audio Files", "*.wav;*.aif;*.aiff"}, {"All Files", "*.*"}}));
    // A typed name without an extension gets a real one, not the pattern.
    EXPECT_EQ(requests[0].defaultSuffix, "mid");
    EXPECT_EQ(requests[1].defaultSuffix, "wav");
    for (const CFileDialogRequest& request : requests) {
        EXPECT_TRUE(request.open);
        EXPECT_EQ(request.initialDirectory, "");
        EXPECT_EQ(request.fileName, "");
        EXPECT_EQ(request.filterIndex, 0);
    }
    // A save dialog starts on the kind's default name.
    ShowMidiFileDialog(false, path);
    EXPECT_FALSE(requests.back().open);
    EXPECT_EQ(requests.back().fileName, "untitled.mid");
}

TEST_F(FileDialogs, FolderIsRememberedAfterOkFilterAlwaysEachKindApart) {
    answer = {true, "/home/user/Music/beat.mid", 1};
    std::string path;
    ASSERT_TRUE(ShowMidiFileDialog(true, path));
    EXPECT_EQ(path, "/home/user/Music/beat.mid");

    answer = {false, "", 0};
    ShowMidiFileDialog(true, path);
    EXPECT_EQ(requests.back().initialDirectory, "/home/user/Music/");
    EXPECT_EQ(requests.back().filterIndex, 1);
    // The audio dialog keeps its own folder and filter.
    ShowAudioFileDialog(true, path);
    EXPECT_EQ(requests.back().initialDirectory, "");
    EXPECT_EQ(requests.back().filterIndex, 0);

    // Cancel: the filter shown at the end is kept, the folder is not.
    answer = {false, "/elsewhere/x.mid", 0};
    EXPECT_FALSE(ShowMidiFileDialog(true, path));
    EXPECT_EQ(path, "/home/user/Music/beat.mid");
    ShowMidiFileDialog(true, path);
    EXPECT_EQ(requests.back().initialDirectory, "/home/user/Music/");
    EXPECT_EQ(requests.back().filterIndex, 0);
    // A backslash is part of a file name here, not a separator.
    answer = {true, "/tmp/a\\b.mid", 0};
    ASSERT_TRUE(ShowMidiFileDialog(true, path));
    EXPECT_EQ(path, "/tmp/a\\b.mid");
}

TEST_F(FileDialogs, QtDialogAppendsTheDefaultExtensionToATypedName) {
    apptest::QtApp();
    qmtest::TempDir music;
    qmtest::WriteFile(music / "beat.mid", std::string("MThd"));
    SetFileDialogRunner(nullptr);
    GT::ProfileWriteString("MIDI", "InitialDirectory", music.Path().string() + "/");
    // Types the bare name into the dialog once it shows, then confirms.
    bool typed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || typed)
            return;
        typed = true;
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), music.Path().string());
        EXPECT_EQ(dialog->nameFilters().front().toStdString(), "Standard MIDI Files (*.mid)");
        dialog->selectFile("beat");
        static_cast<QDialog*>(dialog)->accept();
    });
    timer.start(10);
    std::string path;
    ASSERT_TRUE(ShowMidiFileDialog(true, path));
    EXPECT_TRUE(typed);
    EXPECT_EQ(path, (music / "beat.mid").string());
}

} // namespace
