#include "shell/ModalWindowDisabler.h"

#include <QApplication>

#include "foundation/FlagScope.h"
#include "shell/ul/WindowUtilities.h"

CModalWindowDisabler& CModalWindowDisabler::Instance() {
    static CModalWindowDisabler disabler;
    return disabler;
}

void CModalWindowDisabler::BeginModal() {
    if (m_busy)
        return;
    U::CFlagScope busy(m_busy, true);
    std::vector<QPointer<QWidget>> level;
    std::vector<QWidget*> windows;
    UL::ListProcessWindows(windows);
    for (QWidget* window : windows) {
        if (!window->isWindow() || !window->isEnabled())
            continue;
        window->setEnabled(false);
        level.emplace_back(window);
    }
    m_levels.push_back(std::move(level));
}

void CModalWindowDisabler::EndModal() {
    if (m_busy || m_levels.empty())
        return;
    U::CFlagScope busy(m_busy, true);
    for (const QPointer<QWidget>& window : m_levels.back())
        if (window)
            window->setEnabled(true);
    m_levels.pop_back();
}

void CModalWindowDisabler::OnFrameEnable(bool enabled) {
    if (enabled)
        EndModal();
    else
        BeginModal();
}
