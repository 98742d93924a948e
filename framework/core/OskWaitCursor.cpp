/*
 * Counts live wait-cursor scopes in one global level, asking any installed service to begin the
 * cursor at the first scope and end it after the last.
 */
#include "framework/core/OskWaitCursor.h"

namespace {
int g_level = 0;
IOskWaitCursorService* g_service = nullptr;
} // namespace

COskWaitCursor::COskWaitCursor(int) {
    if (g_level++ == 0 && g_service)
        g_service->BeginWaitCursor();
}

COskWaitCursor::~COskWaitCursor() {
    if (--g_level == 0 && g_service)
        g_service->EndWaitCursor();
}

int COskWaitCursor::Level() {
    return g_level;
}

void COskWaitCursor::SetService(IOskWaitCursorService* service) {
    g_service = service;
}
