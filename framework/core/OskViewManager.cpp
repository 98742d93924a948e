/*
 * Keeps one published view manager in a file-level pointer: Publish sets it, Current and the
 * static accessors read it, and the destructor clears it only while it still points at the object
 * being destroyed.
 */
#include "framework/core/OskViewManager.h"

#include "framework/core/OskFramework.h"

namespace {
COskViewManager* g_current = nullptr;
} // namespace

COskViewManager::~COskViewManager() {
    if (g_current == this)
        g_current = nullptr;
}

COskViewManager* COskViewManager::Current() {
    return g_current;
}

void COskViewManager::Publish() {
    g_current = this;
}

COskResourceManager* COskViewManager::ResourceManager() {
    return g_current ? g_current->m_resourceManager : nullptr;
}

COskTextOut* COskViewManager::LogOut() {
    if (g_current && g_current->m_log)
        return g_current->m_log;
    return OskFramework().LogOut();
}

void COskViewManager::Clear() {
    m_panelTypes.clear();
    m_rootPanelDefinitions.clear();
    m_focusedView = nullptr;
    m_activeRootPanel = nullptr;
    m_capturedView = nullptr;
}
