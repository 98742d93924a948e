#pragma once
// The framework GUI's view manager: builds every root panel with its child panels and controls from
// the script's panel types (macros resolved level by level), opens root panels by name, hands every
// batch of changed values to all root panels in chunks of 8,192, and tracks the focused view, the
// captured view and the active root panel. It publishes itself before it builds any view.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskViewManager.h"
#include "framework/gui/OskPanel.h"

class COskFramework;

class COskGuiViewManager : public COskViewManager {
public:
    static constexpr std::size_t kChunkSize = 8192;
    static constexpr std::int32_t kProgressMessage = 6;

    ~COskGuiViewManager() override;

    // Publishes this manager, then builds the root panels in definition order through the panel
    // factory; false after a log line (panels built so far stay until Clear). The definitions are
    // dropped on success.
    bool Create(COskBufferManager& buffers, COskResourceManager& resources) override;
    // Fills `panel` from the element `element` names the panel type of; recursive. A panel type that
    // holds itself, directly or through others, is refused with a log line.
    bool ConvertPanel(const COskScriptDefinition& element, COskPanel& panel);
    // Lets the named root panel open by its condition now; false when no root panel has the name.
    bool OpenRootPanel(const std::string& name);
    // Chunks of kChunkSize to every root panel; a progress display beyond one chunk.
    bool OnBuffersChanged(const COskBufferList& changed) override;
    // The platform reports a root panel's window becoming active or inactive.
    void OnRootPanelActivate(COskRootPanel* panel, bool active);
    // Takes the focus away from the focused view.
    void KillFocus();
    // Releases the capture, deletes every root panel and forgets focus, capture and the active panel.
    void Clear() override;
    void Dump(COskTextOut& out) const override;
    void DumpNames(COskTextOut& out) const override;
    std::vector<IOskWindowPlacement*> RootPanels() override;

    const std::vector<std::unique_ptr<COskRootPanel>>& Panels() const { return m_rootPanels; }
    // The first root panel of that name, or none.
    COskRootPanel* FindRootPanel(const std::string& name) const;

private:
    // The left-over tags of a read, or false after `format` + "%s, " per tag + "\n".
    bool CheckUnknownTags(const COskScriptAttributes& left, const char* format, const std::string& name);

    // ConvertPanel's body, for the panel type `type` found for `element`.
    bool FillPanel(const COskScriptDefinition& element, const COskScriptElement& type, COskPanel& panel);

    std::vector<std::unique_ptr<COskRootPanel>> m_rootPanels;
    // The panel types being converted, outermost first.
    std::vector<std::string> m_converting;
};

// Installs the GUI's view manager in the framework root object.
void InstallOskGuiLayer(COskFramework& framework);
