#pragma once
// The open dialogs of pattern import (Standard MIDI Files) and tone loading (WAV and AIFF): two
// filters (the kind's, then all files), the folder used last for that kind, the filter chosen
// last, and a default extension appended to a typed name without one. Paths come back with '/'.
// The dialog itself is run by a replaceable runner, a Qt file dialog unless a test installs one.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "domain/Domain.h"

// What one run of a file dialog is given and what it answers.
struct CFileDialogRequest {
    bool open = true;
    // Without the dot; appended to a typed name that has no extension.
    std::string defaultSuffix;
    // (description, patterns separated by ';') in order.
    std::vector<std::pair<std::string, std::string>> filters;
    std::string initialDirectory;
    std::string fileName;
    // Index into filters.
    int filterIndex = 0;
};

struct CFileDialogAnswer {
    bool accepted = false;
    std::string path;
    // The filter shown when the dialog closed, OK or not.
    int filterIndex = 0;
};

using FileDialogRunner = std::function<CFileDialogAnswer(const CFileDialogRequest&)>;
// None restores the Qt file dialog.
void SetFileDialogRunner(FileDialogRunner runner);
// The Qt file dialog, modal, owned by the window message boxes belong to.
CFileDialogAnswer RunQtFileDialog(const CFileDialogRequest& request);

// True and the chosen path when the user chose a file; false on Cancel, the path untouched. The
// filter index is remembered in every case, the folder only after OK.
bool ShowFileDialog(bool open, std::string& path, const std::string& description, const std::string& section,
                    const std::string& pattern, const std::string& defaultSuffix, const std::string& defaultFileName);
bool ShowMidiFileDialog(bool open, std::string& path);
bool ShowAudioFileDialog(bool open, std::string& path);

// The dialogs as the domain asks for them.
class CFileDialogs : public IFileDialogs {
public:
    static CFileDialogs& Instance();
    bool ShowAudioFileDialog(int mode, std::string& path) override;
    bool ShowMidiFileDialog(int mode, std::string& path) override;
};
