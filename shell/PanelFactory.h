#pragma once
// The shell's panel factory, registered with the framework: root panels that live in windows
// (CRootPanel) and plain node panels. Every root panel gets the frame resource id set here.
#include "framework/gui/OskPanel.h"

class CNodePanel : public COskNodePanel {
public:
    ~CNodePanel() override;
};

class CPanelFactory : public COskPanelFactory {
public:
    // The one factory; registered with the framework on first use.
    static CPanelFactory& Instance();
    ~CPanelFactory() override;

    std::unique_ptr<COskRootPanel> CreateRootPanel() override;
    std::unique_ptr<COskNodePanel> CreateNodePanel() override;

    int FrameResourceId() const { return m_frameResourceId; }
    void SetFrameResourceId(int id) { m_frameResourceId = id; }

private:
    CPanelFactory() = default;
    int m_frameResourceId = 0;
};
