#pragma once
// Modality of panels across the program's top-level windows: each BeginModal disables every enabled
// top-level window and pushes exactly those as one level; EndModal enables the top level's windows
// that still exist and pops it. Levels always pair, so nested modal panels unwind in reverse order.
// A disabled window that becomes active passes the activation on to the window kept above it.
#include <QPointer>
#include <QWidget>
#include <vector>

class CModalWindowDisabler {
public:
    static CModalWindowDisabler& Instance();

    // Disables every enabled top-level window and pushes them as a level (possibly empty).
    void BeginModal();
    // Enables the top level's windows that still exist, then pops it; nothing without a level.
    void EndModal();
    // A panel frame was enabled (EndModal) or disabled (BeginModal) by someone else.
    void OnFrameEnable(bool enabled);
    // A disabled window that became active (clicked, say) raises and activates the enabled window
    // transient for it, directly or through disabled ones; nothing for an enabled window.
    void PassActivation(QWidget* window);

    std::size_t Depth() const { return m_levels.size(); }

private:
    std::vector<std::vector<QPointer<QWidget>>> m_levels;
    bool m_busy = false;
};
