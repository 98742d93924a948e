#pragma once
// Holds the script's panel types and root panel definitions and the root panels built from them.
// The framework GUI builds and shows the panels; the framework core needs the definitions, the
// buffers-changed hook and the root panels' window positions.
#include <string>
#include <vector>

#include "framework/core/OskBufferHandler.h"
#include "framework/core/OskScriptDefinition.h"
#include "framework/core/OskText.h"

class COskBufferManager;
class COskProgressBar;
class COskResourceManager;
class COskRootPanel;
class COskTextOut;
class COskTipBar;
class COskView;

// A root panel as the window-position file sees it.
class IOskWindowPlacement {
public:
    virtual ~IOskWindowPlacement() = default;
    virtual const std::string& Name() const = 0;
    virtual bool IsOpen() const = 0;
    // Closes an open panel's window, storing the window's position as the saved position.
    virtual void Deactivate() = 0;
    virtual COskPoint SavedPosition() const = 0;
    virtual void SetSavedPosition(const COskPoint& position) = 0;
};

// The framework GUI's view manager derives from this; it publishes itself before it builds views so
// that any view reaches it (Current), and keeps the focused view, the captured view and the active
// root panel, which views and the platform read and write.
class COskViewManager {
public:
    COskViewManager() = default;
    virtual ~COskViewManager();
    COskViewManager(const COskViewManager&) = delete;
    COskViewManager& operator=(const COskViewManager&) = delete;

    // The published manager, none before one was published.
    static COskViewManager* Current();
    void Publish();
    // The published manager's resource manager, none without one.
    static COskResourceManager* ResourceManager();
    // The published manager's log, else the root object's log.
    static COskTextOut* LogOut();

    COskView* FocusedView() const { return m_focusedView; }
    void SetFocusedView(COskView* view) { m_focusedView = view; }
    COskView* CapturedView() const { return m_capturedView; }
    void SetCapturedView(COskView* view) { m_capturedView = view; }
    COskRootPanel* ActiveRootPanel() const { return m_activeRootPanel; }
    void SetActiveRootPanel(COskRootPanel* panel) { m_activeRootPanel = panel; }
    COskTipBar* TipBar() const { return m_tipBar; }
    void SetTipBar(COskTipBar* tipBar) { m_tipBar = tipBar; }
    COskBufferManager* Buffers() const { return m_bufferManager; }
    COskResourceManager* Resources() const { return m_resourceManager; }
    void SetManagers(COskBufferManager* buffers, COskResourceManager* resources) {
        m_bufferManager = buffers;
        m_resourceManager = resources;
    }

    std::vector<COskScriptElement>& PanelTypes() { return m_panelTypes; }
    std::vector<COskScriptDefinition>& RootPanelDefinitions() { return m_rootPanelDefinitions; }

    void SetLog(COskTextOut* log) { m_log = log; }
    COskTextOut* Log() const { return m_log; }
    void SetProgressBar(COskProgressBar* progressBar) { m_progressBar = progressBar; }
    COskProgressBar* ProgressBar() const { return m_progressBar; }

    // Builds the root panels; false after a message to the log.
    virtual bool Create(COskBufferManager&, COskResourceManager&) { return true; }
    // Deletes root panels and definitions.
    virtual void Clear();
    virtual void Dump(COskTextOut&) const {}
    virtual void DumpNames(COskTextOut&) const {}
    // Lets every root panel react to the changed buffers; true when any did.
    virtual bool OnBuffersChanged(const COskBufferList&) { return false; }
    // The root panels in definition order.
    virtual std::vector<IOskWindowPlacement*> RootPanels() { return {}; }

private:
    std::vector<COskScriptElement> m_panelTypes;
    std::vector<COskScriptDefinition> m_rootPanelDefinitions;
    COskTextOut* m_log = nullptr;
    COskProgressBar* m_progressBar = nullptr;
    COskTipBar* m_tipBar = nullptr;
    COskBufferManager* m_bufferManager = nullptr;
    COskResourceManager* m_resourceManager = nullptr;
    COskView* m_focusedView = nullptr;
    COskView* m_capturedView = nullptr;
    COskRootPanel* m_activeRootPanel = nullptr;
};
