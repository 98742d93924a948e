#pragma once
// The dump channel on the desktop clipboard: every text written replaces the clipboard's text, so
// after several writes only the last remains. Beside it, the question whether the framework's data
// file holds unsaved changes.
#include "framework/core/OskTextOut.h"

class CClipboard : public COskTextOut {
protected:
    void WriteRaw(const std::string& text) override;
};

// True when the framework data file's root is modified; false without a root.
bool IsDataFileModified();
