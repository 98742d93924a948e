/*
 * Creates the shell's root and node panels through a factory registered with the framework once.
 */
#include "shell/PanelFactory.h"

#include "shell/RootPanel.h"

CNodePanel::~CNodePanel() = default;

CPanelFactory& CPanelFactory::Instance() {
    // The lambda runs only once, so registration happens on the first call.
    static CPanelFactory* factory = [] {
        static CPanelFactory instance;
        COskPanelFactory::Register(&instance);
        return &instance;
    }();
    return *factory;
}

CPanelFactory::~CPanelFactory() {
    // Unregisters only while it is still the framework's factory.
    if (COskPanelFactory::Instance() == this)
        COskPanelFactory::Register(nullptr);
}

std::unique_ptr<COskRootPanel> CPanelFactory::CreateRootPanel() {
    return std::make_unique<CRootPanel>(m_frameResourceId);
}

std::unique_ptr<COskNodePanel> CPanelFactory::CreateNodePanel() { return std::make_unique<CNodePanel>(); }
