#pragma once
// The framework's in-place text editor on Qt: a popup line edit over a rectangle of a root view, in
// the text writer's font, run modally; the edited text is handed back only when the user accepted.
#include "framework/gui/OskPopupEdit.h"

class CModalPopupEdit : public COskPopupEdit {
public:
    // The one editor of the process.
    static CModalPopupEdit& Instance();

    // The rectangle's top-left goes to the screen through the root view; the window of the root
    // panel, when it is one of the shell's, owns the popup.
    bool Edit(COskView& rootView, const COskRect& rect, std::string& result, const std::string& initial,
              COskTextWriter* writer) override;
};
