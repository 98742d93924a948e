/*
 * Keeps the one installed cursor service behind Instance, with a do-nothing default, and routes
 * the platform's set-cursor request to the owning view.
 */
#include "framework/gui/OskCursor.h"

#include "framework/gui/OskView.h"

namespace {
COskCursor* g_installed = nullptr;
} // namespace

COskCursor::~COskCursor() {
    // Clearing itself on destruction makes Instance fall back to the default.
    if (g_installed == this)
        g_installed = nullptr;
}

COskCursor& COskCursor::Instance() {
    if (g_installed)
        return *g_installed;
    static COskCursor fallback;
    return fallback;
}

void COskCursor::Install(COskCursor* cursor) {
    g_installed = cursor;
}

void COskCursor::SetCursor(std::int32_t, COskView*) {}

void COskCursor::ResetCursor() {}

void COskCursor::SetCursorPosition(const COskPoint&) {}

void COskCursor::OnSetCursor(const COskPoint& screenPoint) {
    if (!m_owner)
        return;
    m_owner->UpdateCursor(m_owner->ScreenToClient(screenPoint));
}
