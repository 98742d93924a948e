#include "app/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "foundation/IniProfile.h"
#include "foundation/SplitPath.h"
#include "shell/EditorApp.h"

namespace {

constexpr const char* kInitialDirectory = "InitialDirectory";
constexpr const char* kInitialFilterIndex = "InitialFilterIndex";
constexpr const char* kInitialFileName = "InitialFileName";

FileDialogRunner& Runner() {
    static FileDialogRunner runner;
    return runner;
}

QString FilterText(const std::pair<std::string, std::string>& filter) {
    QString patterns = QString::fromStdString(filter.second);
    patterns.replace(';', ' ');
    return QString::fromStdString(filter.first) + " (" + patterns + ")";
}

} // namespace

void SetFileDialogRunner(FileDialogRunner runner) { Runner() = std::move(runner); }

CFileDialogAnswer RunQtFileDialog(const CFileDialogRequest& request) {
    QWidget* owner = CEditorApp::Instance() ? CEditorApp::Instance()->MessageBoxOwner() : nullptr;
    QFileDialog dialog(owner);
    dialog.setObjectName("fileDialog");
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    QStringList filters;
    for (const auto& filter : request.filters)
        filters << FilterText(filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[request.filterIndex]);
    if (!request.initialDirectory.empty())
        dialog.setDirectory(QString::fromStdString(request.initialDirectory));
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromStdString(request.fileName));

    CFileDialogAnswer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    answer.filterIndex = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    if (answer.accepted)
        answer.path = dialog.selectedFiles().front().toStdString();
    return answer;
}

bool ShowFileDialog(bool open, std::string& path, const std::string& description, const std::string& section,
                    const std::string& pattern, const std::string& defaultSuffix, const std::string& defaultFileName) {
    CFileDialogRequest request;
    request.open = open;
    request.defaultSuffix = defaultSuffix;
    request.filters = {{description, pattern}, {"All Files", "*.*"}};
    request.initialDirectory = GT::ProfileReadString(section, kInitialDirectory, "");
    if (!open)
        request.fileName = GT::ProfileReadString(section, kInitialFileName, defaultFileName);
    request.filterIndex = GT::ProfileReadInt(section, kInitialFilterIndex, 0);

    const CFileDialogAnswer answer = Runner() ? Runner()(request) : RunQtFileDialog(request);
    GT::ProfileWriteInt(section, kInitialFilterIndex, answer.filterIndex);
    if (!answer.accepted || answer.path.empty())
        return false;
    // The dialog answers in the file system's own form: a backslash is part of a name here.
    path = answer.path;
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

bool CFileDialogs::ShowAudioFileDialog(int mode, std::string& path) { return ::ShowAudioFileDialog(mode == 1, path); }

bool CFileDialogs::ShowMidiFileDialog(int mode, std::string& path) { return ::ShowMidiFileDialog(mode == 1, path); }
