#pragma once
// The in-place text editor service: edits a text over a rectangle of a root view, with a text
// writer's font. The platform installs the real one; without it nothing is ever confirmed.
#include <string>

#include "framework/core/OskText.h"

class COskTextWriter;
class COskView;

class COskPopupEdit {
public:
    COskPopupEdit() = default;
    virtual ~COskPopupEdit();
    COskPopupEdit(const COskPopupEdit&) = delete;
    COskPopupEdit& operator=(const COskPopupEdit&) = delete;

    // The installed service, else a default whose Edit answers false.
    static COskPopupEdit& Instance();
    // Installs a service (none: back to the default); it must outlive its installation.
    static void Install(COskPopupEdit* edit);

    // `rect` is in the root view's coordinates. True with the edited text in `result` when the user
    // confirmed; false with `result` untouched otherwise.
    virtual bool Edit(COskView& rootView, const COskRect& rect, std::string& result, const std::string& initial,
                      COskTextWriter* writer);
};
