/*
 * Runs the framework's in-place edit as a modal popup line edit, placed in screen coordinates over
 * the given rectangle.
 */
#include "shell/ModalPopupEdit.h"

#include "framework/gui/OskView.h"
#include "shell/RootPanel.h"
#include "shell/TextWriter.h"
#include "shell/ul/Popup.h"

CModalPopupEdit& CModalPopupEdit::Instance() {
    static CModalPopupEdit edit;
    return edit;
}

bool CModalPopupEdit::Edit(COskView& rootView, const COskRect& rect, std::string& result,
                           const std::string& initial, COskTextWriter* writer) {
    UL::CPopupEdit popup;
    // Only the shell's own text writer supplies a font; any other writer leaves the popup's
    // default font.
    if (auto* qtWriter = dynamic_cast<CTextWriter*>(writer))
        popup.SetFont(&qtWriter->Font());
    popup.SetText(initial);
    const COskPoint corner = rootView.ClientToScreen({rect.left, rect.top});
    const QRect screenRect(corner.x, corner.y, rect.Width(), rect.Height());
    QWidget* owner = nullptr;
    if (auto* panel = dynamic_cast<CRootPanel*>(&rootView))
        owner = panel->FrameWindow();
    if (!popup.Run(screenRect, owner))
        return false;
    result = popup.Text();
    return true;
}
