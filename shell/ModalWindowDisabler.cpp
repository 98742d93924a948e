/*
 * Keeps a stack of disabled-window sets for nested modal panels. BeginModal pushes the windows it
 * disabled, and EndModal re-enables and pops them. PassActivation forwards activation from a
 * disabled window to the enabled one kept above it, found by following transient parents.
 */
#include "shell/ModalWindowDisabler.h"

#include <QApplication>
#include <QWindow>

#include "foundation/FlagScope.h"
#include "shell/ul/WindowUtilities.h"

namespace {

// The enabled window kept above `window`: a shown frame or dialog transient for it, or for a disabled
// one transient for it, and so on.
QWidget* EnabledWindowAbove(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (!handle)
        return nullptr;
    for (QWidget* above : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = above->windowType();
        // Only shown frames and dialogs whose transient parent is this window count.
        if (above == window || !above->isVisible() || (type != Qt::Window && type != Qt::Dialog) ||
            !above->windowHandle() || above->windowHandle()->transientParent() != handle)
            continue;
        if (above->isEnabled())
            return above;
        // A disabled window is searched in turn, so a chain of nested modal frames leads to its
        // enabled top.
        if (QWidget* higher = EnabledWindowAbove(above))
            return higher;
    }
    return nullptr;
}

} // namespace

CModalWindowDisabler& CModalWindowDisabler::Instance() {
    static CModalWindowDisabler disabler;
    return disabler;
}

void CModalWindowDisabler::BeginModal() {
    if (m_busy)
        return;
    // While busy, reentrant calls return at once, such as OnFrameEnable triggered by the
    // setEnabled calls below.
    U::CFlagScope busy(m_busy, true);
    std::vector<QPointer<QWidget>> level;
    std::vector<QWidget*> windows;
    UL::ListProcessWindows(windows);
    for (QWidget* window : windows) {
        // Windows already disabled by an outer level are not recorded, so this level's EndModal
        // leaves them disabled.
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
    // QPointer turns null for windows deleted in the meantime, and those are skipped.
    for (const QPointer<QWidget>& window : m_levels.back())
        if (window)
            window->setEnabled(true);
    m_levels.pop_back();
}

void CModalWindowDisabler::PassActivation(QWidget* window) {
    if (m_busy || !window || window->isEnabled())
        return;
    if (QWidget* above = EnabledWindowAbove(window)) {
        above->raise();
        above->activateWindow();
    }
}

void CModalWindowDisabler::OnFrameEnable(bool enabled) {
    if (enabled)
        EndModal();
    else
        BeginModal();
}
