#pragma once
// A framework object of its own with the GUI's view manager, recording root panels, text writers and
// pictures, and a log in memory; builds a test script whose values live in the root struct "vs".
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingControl.h"
#include "RecordingPicture.h"
#include "RecordingServices.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskValue.h"
#include "framework/gui/OskGuiViewManager.h"

namespace qmtest {

// vs.c.open (1), vs.c.sel (0), vs.c.level (5), vs.c.other (0) and the array vs.slot[0..1].v (7 each).
inline const char* const kGuiValues =
    "<structType><type>slotT</type><name>slot</name><address>$A</address><size>01</size>"
    "<value><name>v</name><default>7</default></value></structType>"
    "<structType><type>commonT</type><name>c</name>"
    "<value><name>open</name><default>1</default></value>"
    "<value><name>sel</name><default>0</default></value>"
    "<value><name>level</name><default>5</default></value>"
    "<value><name>other</name><default>0</default></value></structType>"
    "<structType><type>vsT</type><name>vs</name><address>01 00 00</address>"
    "<struct><type>commonT</type></struct>"
    "<struct><type>slotT</type><A>10</A><A>11</A></struct>"
    "</structType><struct><type>vsT</type></struct>";

class GuiFixture {
public:
    GuiFixture() {
        m_log = new COskTextOutStringStream;
        m_framework.SetLogOut(m_log);
        InstallOskGuiLayer(m_framework);
        m_framework.ResourceManager().SetResourceFactory(std::make_unique<RecordingResourceFactory>(draw));
        RecordingPicture::Install({40, 20}, draw, pictureEvents);
        SetBitmapFolder("/bmp/");
    }
    ~GuiFixture() {
        m_framework.DestroyManagers();
        RecordingPicture::Uninstall();
        SetBitmapFolder("");
    }

    // The values, then `script`; false at the first failure (the log says why).
    bool Build(const std::string& script) {
        std::istringstream in(std::string(kGuiValues) + script);
        return m_framework.ReadScript(in) && m_framework.CreateManagers();
    }

    std::string Log() const { return m_log->Text(); }
    COskFramework& Framework() { return m_framework; }
    COskGuiViewManager& Views() { return static_cast<COskGuiViewManager&>(m_framework.ViewManager()); }
    COskBufferManager& Buffers() { return m_framework.BufferManager(); }
    RecordingRootPanel* Root(const std::string& name) {
        return static_cast<RecordingRootPanel*>(Views().FindRootPanel(name));
    }
    COskValue* Value(const std::string& name) {
        COskValue* value = nullptr;
        return Buffers().FindValue(name, value) ? value : nullptr;
    }
    // The recording control of that absolute name, or none.
    RecordingControl* Control(const std::string& name) {
        for (const auto& panel : Views().Panels()) {
            COskControl* control = nullptr;
            if (panel->FindControl(name, control))
                return dynamic_cast<RecordingControl*>(control);
        }
        return nullptr;
    }
    // Sets and commits like a control.
    void Set(const std::string& name, std::int32_t integer) {
        Buffers().SetIntegerValue(Value(name), integer);
        Buffers().TransmitChanges();
        Buffers().RefreshViews();
        Buffers().ClearChanges();
    }

    DrawLog draw;
    std::vector<std::string> events;
    RecordingPanelFactory panels;
    RecordingControlFactory controls{&events, &draw};
    std::vector<std::string> pictureEvents;

private:
    COskFramework m_framework;
    COskTextOutStringStream* m_log;
};

} // namespace qmtest
