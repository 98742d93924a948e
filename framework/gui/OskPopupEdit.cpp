/*
 * Keeps one shared editor pointer: Instance returns the installed editor or a static default,
 * Install replaces it, and an installed editor clears the pointer when destroyed.
 */
#include "framework/gui/OskPopupEdit.h"

namespace {
COskPopupEdit* g_installed = nullptr;
} // namespace

COskPopupEdit::~COskPopupEdit() {
    // Clearing here keeps Instance from returning an editor that no longer exists.
    if (g_installed == this)
        g_installed = nullptr;
}

COskPopupEdit& COskPopupEdit::Instance() {
    if (g_installed)
        return *g_installed;
    static COskPopupEdit fallback;
    return fallback;
}

void COskPopupEdit::Install(COskPopupEdit* edit) {
    g_installed = edit;
}

bool COskPopupEdit::Edit(COskView&, const COskRect&, std::string&, const std::string&, COskTextWriter*) {
    return false;
}
