#pragma once
// The open dialogs of pattern import (Standard MIDI Files) and tone loading (WAV and AIFF): two
// filters (the kind's, then all files), the folder used last for that kind, the filter chosen last,
// and a real default extension appended to a typed name without one. Paths come back whole.
#include <string>

#include "domain/Domain.h"

// True and the chosen path when the user chose a file; false on Cancel, the path untouched. The
// filter index is remembered in every case, the folder only after OK.
bool ShowFileDialog(bool open, std::string& path, const std::string& description, const std::string& section,
                    const std::string& pattern, const std::string& defaultExtension,
                    const std::string& defaultFileName);
bool ShowMidiFileDialog(bool open, std::string& path);
bool ShowAudioFileDialog(bool open, std::string& path);

// The dialogs as the domain asks for them.
class CFileDialogs : public IFileDialogs {
public:
    static CFileDialogs& Instance();
    bool ShowAudioFileDialog(int mode, std::string& path) override;
    bool ShowMidiFileDialog(int mode, std::string& path) override;
};
