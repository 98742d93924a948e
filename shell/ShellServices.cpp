/*
 * Installs each shell service into the given framework. Services handed over as objects are
 * created fresh on every call, while the in-place edit, wait cursor and cursor are handed over as
 * process-wide instances.
 */
#include "shell/ShellServices.h"

#include <memory>

#include "framework/core/OskFramework.h"
#include "shell/Clipboard.h"
#include "shell/Cursor.h"
#include "shell/DrawInfo.h"
#include "shell/ModalPopupEdit.h"
#include "shell/PopupMenu.h"
#include "shell/ProgressBar.h"
#include "shell/ResourceFactory.h"
#include "shell/TextOutBox.h"
#include "shell/TipBar.h"
#include "shell/WaitCursor.h"
#include "shell/ul/Picture.h"

namespace {
// The progress dialog, its text and its bar.
constexpr int kProgressDialogId = 3076;
constexpr int kProgressTextId = 4101;
constexpr int kProgressBarId = 4104;
} // namespace

void InstallShellServices(COskFramework& framework) {
    InstallDrawInfo();
    UL::InstallPictureFactory();
    framework.ResourceManager().SetResourceFactory(std::make_unique<CResourceFactory>());
    framework.SetMessageOut(new CTextOutBox);
    framework.SetDumpOut(new CClipboard);
    framework.SetTipBar(std::make_unique<CTipBar>());
    // The progress bar takes the dialog, text and bar ids above, in that order.
    framework.SetProgressBar(new CProgressBar(kProgressDialogId, kProgressTextId, kProgressBarId));
    framework.SetPopupMenu(std::make_unique<CPopupMenu>());
    COskPopupEdit::Install(&CModalPopupEdit::Instance());
    COskWaitCursor::SetService(&CWaitCursorService::Instance());
    CCursor::Instance().Install();
}
