#include "framework/core/OskViewManager.h"

void COskViewManager::Clear() {
    m_panelTypes.clear();
    m_rootPanelDefinitions.clear();
}
