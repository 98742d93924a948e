/*
 * Checks the file dialog wrapper and the about dialog. The filter text is built from descriptions
 * and patterns, separated by bars, and then converted to Qt name filters. The constructors'
 * defaults are checked, and in modal runs a driver callback works the QFileDialog while the
 * wrapper loads and stores its folder, filter index and file name in a profile. The fixture writes
 * to its own profile, removed first, and builds a folder path over 360 characters. The version
 * line is checked with and without the product numbers shown while Ctrl is held.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <filesystem>
#include <fstream>

#include "QtApp.h"
#include "foundation/IniProfile.h"
#include "shell/ul/AboutDialog.h"
#include "shell/ul/FileDialog.h"
#include "support/DialogDriver.h"
#include "support/TempDir.h"

namespace {

TEST(FileFilter, DescriptionsPatternsAndTheFilterText) {
    struct Case {
        const char* description;
        const char* pattern;
        const char* text;
    };
    // Traced: a pattern ".mid" is shown as "*.mid", and " Files" is added unless the description
    // already ends in "Files", compared case-sensitively, so "All files" gets "All files Files".
    const Case cases[] = {
        {"Standard MIDI", ".mid", "Standard MIDI Files (*.mid)|*.mid|"},
        {"Audio Files", "*.wav;*.aif;*.aiff", "Audio Files (*.wav;*.aif;*.aiff)|*.wav;*.aif;*.aiff|"},
        {"All files", "*.*", "All files Files (*.*)|*.*|"},  // the test is case-sensitive
    };
    for (const Case& c : cases)
        EXPECT_EQ(UL::CFileFilter(c.description, c.pattern).Text(), c.text);

    UL::CFileFilterList list;
    list.emplace_back("Audio Files", "*.wav;*.aif;*.aiff");
    list.emplace_back("All Files", "*.*");
    // The list joins the filters' texts and ends with one more '|'.
    EXPECT_EQ(list.Text(), "Audio Files (*.wav;*.aif;*.aiff)|*.wav;*.aif;*.aiff|All Files (*.*)|*.*||");
    UL::CFileDialogA dialog(true, "", "", 0, list, "");
    // Qt name filters drop the text after each '|' and separate patterns with spaces instead of
    // ';'.
    EXPECT_EQ(dialog.NameFilters(),
              (QStringList{QStringLiteral("Audio Files (*.wav *.aif *.aiff)"), QStringLiteral("All Files (*.*)")}));
}

TEST(FileDialog, DefaultsOfTheSetters) {
    // A leading dot is dropped from the default extension, the open title is "Open", and an empty
    // filter string becomes the all-files filter.
    UL::CFileDialogA open(true, ".mid", "", 0, std::string(), "");
    EXPECT_EQ(open.DefaultExtension(), "mid");
    EXPECT_EQ(open.Title(), "Open");
    EXPECT_EQ(open.FilterText(), "All Files (*.*)|*.*|");
    EXPECT_EQ(open.Flags(), UL::kOfnEnableSizing | UL::kOfnFileMustExist | UL::kOfnHideReadOnly | UL::kOfnExplorer |
                                UL::kOfnEnableHook);
    // The save form is titled "Save As" and adds the overwrite prompt.
    UL::CFileDialogA save(false, "mid", "beat.mid", 0, "", "");
    EXPECT_EQ(save.DefaultExtension(), "mid");
    EXPECT_EQ(save.Title(), "Save As");
    EXPECT_EQ(save.FileName(), "beat.mid");
    EXPECT_TRUE(save.Flags() & UL::kOfnOverwritePrompt);
}

class FileDialogRun : public ::testing::Test {
protected:
    FileDialogRun() {
        // The profile is given a test name and its file is deleted, so no keys from an earlier run
        // reach the dialog.
        qmtest::QtApp();
        GT::ProfileSetApplicationName("file-dialog-test");
        std::filesystem::remove(GT::ProfileFilePath());
        // A folder whose path is far longer than 260 characters.
        folder = temp.Path();
        for (int i = 0; i < 6; ++i)
            folder /= std::string(60, static_cast<char>('a' + i));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "beat.mid") << "MThd";
    }
    // Resets the application name so later tests do not write to this test's profile.
    ~FileDialogRun() override { GT::ProfileSetApplicationName(""); }

    qmtest::TempDir temp;
    std::filesystem::path folder;
};

TEST_F(FileDialogRun, LongPathsComeBackWholeAndTheKeysAreWritten) {
    ASSERT_GT(folder.string().size(), 360u);
    // The stored filter index 2 selects the second filter when the dialog opens.
    GT::ProfileWriteString("MIDI", "InitialDirectory", folder.string());
    GT::ProfileWriteInt("MIDI", "InitialFilterIndex", 2);
    UL::CFileFilterList filters;
    filters.emplace_back("Standard MIDI", ".mid");
    filters.emplace_back("All Files", "*.*");
    UL::CFileDialogA dialog(true, "*.mid", "", 0, filters, "");
    dialog.LoadInitialDirectory("MIDI", "InitialDirectory", "");
    dialog.LoadFilterIndex("MIDI", "InitialFilterIndex", 0);
    dialog.LoadFileName("MIDI", "InitialFileName", "");
    std::string caption;
    QString filter;
    QString suffix;
    // The driver picks the first filter, types the full path to beat.mid and accepts.
    qmtest::DialogDriver driver([&](QFileDialog& d) {
        caption = d.windowTitle().toStdString();
        filter = d.selectedNameFilter();
        suffix = d.defaultSuffix();
        d.selectNameFilter(d.nameFilters().value(0));
        qmtest::TypeName(d, (folder / "beat.mid").string());
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(dialog.DoModal(), UL::kIdOk);
    EXPECT_TRUE(driver.acted);
    // The caption is the title, " - " and the initial folder with a trailing '/'.
    EXPECT_EQ(caption, "Open - " + folder.string() + "/");
    EXPECT_EQ(filter, QStringLiteral("All Files (*.*)")) << "filter index 2 is the second entry";
    EXPECT_EQ(suffix, QStringLiteral("mid")) << "a typed name gets the pattern's extension";
    EXPECT_EQ(dialog.PathName(), (folder / "beat.mid").string());
    EXPECT_EQ(GT::ProfileReadString("MIDI", "InitialDirectory", ""), folder.string());
    // The first filter was picked, and the index is stored counting from 1.
    EXPECT_EQ(GT::ProfileReadInt("MIDI", "InitialFilterIndex", 0), 1);
    EXPECT_EQ(GT::ProfileReadString("MIDI", "InitialFileName", ""), "beat.mid");
}

TEST_F(FileDialogRun, CancelStoresTheFolderAndFilterButNoFileName) {
    UL::CFileFilterList filters;
    filters.emplace_back("Audio Files", "*.wav;*.aif;*.aiff");
    filters.emplace_back("All Files", "*.*");
    UL::CFileDialogA dialog(false, "", "", 0, filters, "");
    // With no profile keys, LoadInitialDirectory falls back to its default, the same parent
    // folder.
    dialog.SetInitialDirectory(folder.parent_path().string());
    dialog.LoadFilterIndex("WAV", "InitialFilterIndex", 0);
    dialog.LoadFileName("WAV", "InitialFileName", "untitled.wav");
    dialog.LoadInitialDirectory("WAV", "InitialDirectory", folder.parent_path().string());
    std::string caption;
    qmtest::DialogDriver driver([&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(folder.string()));
        // The signal is emitted by hand so that the dialog sees the folder change that the caption
        // check relies on.
        emit d.directoryEntered(QString::fromStdString(folder.string()));
        caption = d.windowTitle().toStdString();
        d.selectNameFilter(d.nameFilters().value(1));
        d.reject();
    });
    EXPECT_EQ(dialog.DoModal(), UL::kIdCancel);
    EXPECT_TRUE(driver.acted);
    EXPECT_EQ(caption, "Save As - " + folder.string() + "/") << "the caption follows the folder entered";
    EXPECT_EQ(GT::ProfileReadString("WAV", "InitialDirectory", ""), folder.string());
    // The second filter was picked and is stored as 2; cancel leaves the file name key unwritten,
    // so the default "none" comes back.
    EXPECT_EQ(GT::ProfileReadInt("WAV", "InitialFilterIndex", 0), 2);
    EXPECT_EQ(GT::ProfileReadString("WAV", "InitialFileName", "none"), "none");
}

TEST(AboutDialog, VersionLineWithAndWithoutTheProductNumbers) {
    struct Case {
        const char* product;
        bool ctrl;
        const char* line;
    };
    const Case cases[] = {
        {"1, 0, 2, 3", false, "Version 1.0.2.3"},
        {"1, 0, 2, 3", true, "Version 1.0.2.3 (1023)"},
        {"4,5", true, "Version 1.0.2.3 (4500)"},
        {"", true, "Version 1.0.2.3 (0000)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UL::CAboutDialog::VersionLine("1.0.2.3", c.product, c.ctrl), c.line) << c.product;
}

TEST(AboutDialog, OpensWithTheProgramsVersionTexts) {
    qmtest::QtApp();
    GT::SetExecutableVersionString("FileDescription", "QM-530 Rhythm Editor");
    GT::SetExecutableVersionString("FileVersion", "1.2.0.0");
    GT::SetExecutableVersionString("ProductVersion", "1, 2, 0, 7");
    GT::SetExecutableVersionString("LegalCopyright", "Copyright (C) VESK");
    // Overrides IsControlDown so each pass can show the version line with and without the product
    // numbers.
    struct CtrlHeld : UL::CAboutDialogA {
        using UL::CAboutDialogA::CAboutDialogA;
        bool ctrl = false;
        bool IsControlDown() const override { return ctrl; }
    };
    for (const bool ctrl : {false, true}) {
        CtrlHeld about(3072, 32867, 65535, 32825, 32826, 32866);
        about.ctrl = ctrl;
        about.show();
        // Labels are found by object names equal to the numeric ids passed to the constructor.
        auto text = [&about](const char* id) { return about.findChild<QLabel*>(id)->text().toStdString(); };
        EXPECT_EQ(about.windowTitle().toStdString(), "About QM-530 Rhythm Editor");
        EXPECT_EQ(text("32825"), "QM-530 Rhythm Editor");
        // The ProductVersion "1, 2, 0, 7" gives 1207 when Ctrl is held.
        EXPECT_EQ(text("32826"), ctrl ? "Version 1.2.0.0 (1207)" : "Version 1.2.0.0");
        EXPECT_EQ(text("32866"), "Copyright (C) VESK");
    }
}

} // namespace
