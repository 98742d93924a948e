/*
 * Builds the GUI's root panels from script definitions and forwards buffer changes to them. Create
 * makes one root panel per root definition and fills it through ConvertPanel and FillPanel, which
 * recurse into child panel types and create leaf controls through the control factory. Create then
 * clears the definitions. m_converting holds the chain of panel types being filled, so that a type
 * containing itself is refused. OnBuffersChanged hands the changes to every root panel in chunks,
 * and Clear gives back the capture before destroying the panels.
 */
#include "framework/gui/OskGuiViewManager.h"

#include <algorithm>

#include "framework/core/OskFramework.h"
#include "framework/core/OskProgressScope.h"
#include "framework/core/OskTextOut.h"
#include "framework/gui/OskControlFactory.h"

namespace {

// Logs one formatted line when a log exists and always returns false, so each failure is reported
// and returned in one statement.
bool Fail(COskTextOut* log, const char* format, const std::string& text) {
    if (log)
        log->Printf(format, text.c_str());
    return false;
}

} // namespace

COskGuiViewManager::~COskGuiViewManager() {
    Clear();
}

// Attributes still present here were not taken by ReadAttributes. They are logged after the
// formatted name, separated by commas, and the build fails even without a log.
bool COskGuiViewManager::CheckUnknownTags(const COskScriptAttributes& left, const char* format,
                                          const std::string& name) {
    if (left.empty())
        return true;
    if (COskTextOut* log = Log()) {
        std::string line = OskFormatString(format, name.c_str());
        for (const auto& attribute : left)
            line += attribute.name + ", ";
        log->Write(line + "\n");
    }
    return false;
}

bool COskGuiViewManager::Create(COskBufferManager& buffers, COskResourceManager& resources) {
    // The managers are set and published before the first panel is created, so creation runs with
    // them in place.
    SetManagers(&buffers, &resources);
    Publish();
    COskPanelFactory* factory = COskPanelFactory::Instance();
    for (const COskScriptDefinition& definition : RootPanelDefinitions()) {
        // Without a panel factory no root panel is made, and Create fails on the first definition.
        std::unique_ptr<COskRootPanel> panel = factory ? factory->CreateRootPanel() : nullptr;
        if (!panel)
            return Fail(Log(), "Unable to convert root panel definition %s to root panel.\n", definition.type);
        // The panel is stored before conversion, so one that fails to convert or create stays in
        // m_rootPanels until Clear.
        COskRootPanel& added = *m_rootPanels.emplace_back(std::move(panel));
        if (!ConvertPanel(definition, added))
            return Fail(Log(), "Unable to convert root panel definition %s to root panel.\n", definition.type);
        if (!added.Create(nullptr))
            return Fail(Log(), "Unable to create root panel %s.\n", added.Name());
    }
    // The definitions are consumed here, so a second call to Create finds none and builds no
    // panels.
    PanelTypes().clear();
    RootPanelDefinitions().clear();
    return true;
}

bool COskGuiViewManager::ConvertPanel(const COskScriptDefinition& element, COskPanel& panel) {
    const COskScriptElement* type = FindDefinitionByName(PanelTypes(), element.type);
    if (!type)
        return Fail(Log(), "Unable to find panel definition %s.\n", element.type);
    // A type already on the chain means a cycle: A holding B holding A fails at the second A
    // instead of recursing without end.
    if (std::find(m_converting.begin(), m_converting.end(), element.type) != m_converting.end())
        return Fail(Log(), "Panel type %s contains itself.\n", element.type);
    // Pushed before FillPanel and popped after it returns, whatever the result, so the chain
    // always matches the current nesting.
    m_converting.push_back(element.type);
    const bool filled = FillPanel(element, *type, panel);
    m_converting.pop_back();
    return filled;
}

bool COskGuiViewManager::FillPanel(const COskScriptDefinition& element, const COskScriptElement& type,
                                   COskPanel& panel) {
    COskTextOut* log = Log();
    // The shared type definition is copied, so resolving macros for this instance leaves it
    // unchanged for other instances.
    COskScriptElement copy = type;
    if (!ResolveMacros(element.attributes, copy.attributes))
        return Fail(log, "Unable to resolve macros %s.\n", element.type);
    // ReadAttributes erases what it recognises, so it gets a copy, and whatever remains is checked
    // as unknown.
    COskScriptAttributes attributes = copy.attributes;
    if (!panel.ReadAttributes(attributes))
        return Fail(log, "Unable to convert panel from element definitions %s.\n", copy.type);
    if (!CheckUnknownTags(attributes, "Panel %s unknown tags. : ", panel.Name()))
        return false;

    COskPanelFactory* factory = COskPanelFactory::Instance();
    for (COskScriptDefinition& child : copy.structs) {
        // Children resolve macros against this instance's attributes, so values given where the
        // panel is used reach its children.
        if (!ResolveMacros(element.attributes, child.attributes))
            return Fail(log, "Unable to resolve macros %s.\n", element.type);
        // The child type is checked before a node is added; ConvertPanel looks it up again.
        if (!FindDefinitionByName(PanelTypes(), child.type))
            return Fail(log, "Unable to find child panel type definition %s.\n", child.type);
        // Without a factory a plain node panel is made, whereas root panels need the factory.
        std::unique_ptr<COskNodePanel> node = factory ? factory->CreateNodePanel() : std::make_unique<COskNodePanel>();
        COskPanel& added = panel.AddChildPanel(std::move(node));
        if (!ConvertPanel(child, added))
            return Fail(log, "Unable to convert child panel definition %s to child panel.\n", child.type);
    }
    for (COskScriptDefinition& leaf : copy.leaves) {
        if (!ResolveMacros(element.attributes, leaf.attributes))
            return Fail(log, "Unable to resolve macros %s.\n", element.type);
        // Each leaf becomes a control through the control factory; a leaf it cannot create fails
        // the whole panel.
        std::unique_ptr<COskControl> control = COskControlFactory::Instance().Create(leaf);
        if (!control)
            return Fail(log, "Unable to create child control %s.\n", leaf.type);
        COskControl& added = panel.AddControl(std::move(control));
        COskScriptAttributes leafAttributes = leaf.attributes;
        if (!added.ReadAttributes(leafAttributes))
            return Fail(log, "Unable to convert child control from element definitions %s.\n", leaf.type);
        if (!CheckUnknownTags(leafAttributes, "Control %s unknown tags. : ", added.Name()))
            return false;
    }
    return true;
}

COskRootPanel* COskGuiViewManager::FindRootPanel(const std::string& name) const {
    for (const auto& panel : m_rootPanels) {
        if (panel->Name() == name)
            return panel.get();
    }
    return nullptr;
}

bool COskGuiViewManager::OpenRootPanel(const std::string& name) {
    COskRootPanel* panel = FindRootPanel(name);
    if (!panel)
        return false;
    panel->OnBuffersChanged({});
    return true;
}

bool COskGuiViewManager::OnBuffersChanged(const COskBufferList& changed) {
    // An empty change list reports no change and does not touch the panels.
    if (changed.empty())
        return false;
    std::unique_ptr<COskProgressScope> progress;
    // A progress scope exists only past one chunk; with 2.5 chunks' worth of changes, steps = 2 +
    // 1 = 3, one for each chunk.
    if (changed.size() > kChunkSize) {
        const auto steps = static_cast<std::int32_t>(changed.size() / kChunkSize + 1);
        progress = std::make_unique<COskProgressScope>(ProgressBar(), steps, kProgressMessage);
    }
    bool any = false;
    for (std::size_t begin = 0; begin < changed.size(); begin += kChunkSize) {
        const std::size_t end = std::min(changed.size(), begin + kChunkSize);
        // Each chunk is a copy of at most kChunkSize changes; the panel call comes before "||
        // any", so every panel still gets every chunk after one has reported a change.
        const COskBufferList chunk(changed.begin() + static_cast<std::ptrdiff_t>(begin),
                                   changed.begin() + static_cast<std::ptrdiff_t>(end));
        // Index loop: a panel may not add root panels, but nothing here relies on iterators.
        for (std::size_t i = 0; i < m_rootPanels.size(); ++i)
            any = m_rootPanels[i]->OnBuffersChanged(chunk) || any;
        // Advances the progress once per chunk handed out.
        if (progress)
            progress->Step();
    }
    return any;
}

void COskGuiViewManager::OnRootPanelActivate(COskRootPanel* panel, bool active) {
    if (active) {
        SetActiveRootPanel(panel);
        return;
    }
    // Deactivation clears the active panel only when it is this panel, but focus is dropped either
    // way.
    if (ActiveRootPanel() == panel)
        SetActiveRootPanel(nullptr);
    KillFocus();
}

void COskGuiViewManager::KillFocus() {
    if (COskView* focused = FocusedView())
        focused->SetFocus(false);
}

void COskGuiViewManager::Clear() {
    // Give the capture back first, so that the platform's grab goes with it.
    if (COskView* captured = CapturedView())
        captured->SetCapture(false);
    // The panels are destroyed before the base class clears its own state.
    m_rootPanels.clear();
    COskViewManager::Clear();
}

void COskGuiViewManager::Dump(COskTextOut& out) const {
    out.Indent(4);
    out.Write("<!-- root panels -->\n");
    for (const auto& panel : m_rootPanels)
        panel->Dump(out);
    out.Indent(-4);
}

void COskGuiViewManager::DumpNames(COskTextOut& out) const {
    for (const auto& panel : m_rootPanels)
        panel->DumpName(out);
}

// The pointers refer into panels owned by m_rootPanels and are valid only while those panels
// exist.
std::vector<IOskWindowPlacement*> COskGuiViewManager::RootPanels() {
    std::vector<IOskWindowPlacement*> out;
    for (auto& panel : m_rootPanels)
        out.push_back(&panel->Placement());
    return out;
}

void InstallOskGuiLayer(COskFramework& framework) {
    framework.SetViewManager(std::make_unique<COskGuiViewManager>());
}
