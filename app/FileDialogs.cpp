/*
 * Shows a file dialog with the kind's filter plus All Files. The last folder is restored from a
 * per-kind profile section, and a save dialog also proposes a file name. The chosen file's folder
 * is stored after OK. The MIDI and audio helpers fix the section, patterns and defaults, and
 * CFileDialogs forwards the domain's requests, mode 1 meaning open.
 */
#include "app/FileDialogs.h"

#include "foundation/IniProfile.h"
#include "foundation/SplitPath.h"
#include "shell/ul/FileDialog.h"

namespace {

constexpr const char* kInitialDirectory = "InitialDirectory";
constexpr const char* kInitialFilterIndex = "InitialFilterIndex";
constexpr const char* kInitialFileName = "InitialFileName";

} // namespace

bool ShowFileDialog(bool open, std::string& path, const std::string& description, const std::string& section,
                    const std::string& pattern, const std::string& defaultExtension,
                    const std::string& defaultFileName) {
    UL::CFileFilterList filters;
    filters.emplace_back(description, pattern);
    filters.emplace_back("All Files", "*.*");
    UL::CFileDialogA dialog(open, defaultExtension, "", 0, filters, "");
    dialog.SetInitialDirectory(GT::ProfileReadString(section, kInitialDirectory, ""));
    if (!open)
        dialog.SetFileName(GT::ProfileReadString(section, kInitialFileName, defaultFileName));
    dialog.LoadFilterIndex(section, kInitialFilterIndex, 0);
    // Cancel or an empty path returns false before anything is stored, leaving the path argument
    // as it was.
    if (dialog.DoModal() != UL::kIdOk || dialog.PathName().empty())
        return false;
    // The dialog answers in the file system's own form: a backslash is part of a name here.
    path = dialog.PathName();
    // Only the folder is kept, in the kind's section, for example "MIDI".
    GT::ProfileWriteString(section, kInitialDirectory, GT::CSplitPath(path).Folder());
    return true;
}

bool ShowMidiFileDialog(bool open, std::string& path) {
    return ShowFileDialog(open, path, "Standard MIDI Files", "MIDI", "*.mid", "mid", "untitled.mid");
}

bool ShowAudioFileDialog(bool open, std::string& path) {
    return ShowFileDialog(open, path, "Audio Files", "WAV", "*.wav;*.aif;*.aiff", "wav", "untitled.wav");
}

CFileDialogs& CFileDialogs::Instance() {
    static CFileDialogs dialogs;
    return dialogs;
}

// Any mode other than 1 shows a save dialog.
bool CFileDialogs::ShowAudioFileDialog(int mode, std::string& path) { return ::ShowAudioFileDialog(mode == 1, path); }

bool CFileDialogs::ShowMidiFileDialog(int mode, std::string& path) { return ::ShowMidiFileDialog(mode == 1, path); }
