#pragma once
// The domain's test world (process-wide framework over the script of bound values, fresh model and
// domain, scripted message boxes, menus and audio) with the framework GUI on top: the GUI's view
// manager, recording text writers, graph drawers and pictures, the application's control factory,
// and a few bitmaps and text writers for the controls. Controls are made standalone from their
// attribute lists, as a panel would make them.
#include <memory>
#include <string>

#include "app/controls/ControlFactory.h"
#include "domain/DomainFixture.h"
#include "framework/gui/OskControl.h"
#include "framework/gui/OskGuiViewManager.h"
#include "framework/gui/RecordingPicture.h"
#include "framework/gui/RecordingServices.h"

namespace apptest {

// Bitmaps b1 .. b8 of 1 to 8 states (40 x 24 pictures, cells stacked), text writers w0 .. w3, and
// an empty root panel "main" of 400 x 300 to hold the controls a test makes.
inline std::string Resources() {
    std::string script = "<panelType><type>mainT</type><name>main</name><position>0,0</position>"
                         "<size>400,300</size></panelType><panel><type>mainT</type></panel>";
    for (int n = 1; n <= 8; ++n)
        script += "<bitmap><name>b" + std::to_string(n) + "</name><stateCount>" + std::to_string(n) +
                  "</stateCount></bitmap>";
    for (int n = 0; n < 4; ++n)
        script += "<textWriter><name>w" + std::to_string(n) + "</name></textWriter>";
    return script;
}

// The values script with `extra` elements before its end.
inline std::string WithValues(const std::string& extra) {
    std::string script = domaintest::ValuesScript();
    script.insert(script.rfind("</script>"), extra);
    return script;
}

class AppFixture : public domaintest::DomainFixture {
protected:
    void SetUp() override {
        InstallOskGuiLayer(OskFramework());
        CControlFactory::Instance();
        qmtest::RecordingPicture::Install({40, 24}, draw, pictureEvents);
        BuildWith("");
    }
    void TearDown() override {
        DomainFixture::TearDown();
        qmtest::RecordingPicture::Uninstall();
    }

    // Rebuilds the framework from the values, the resources and `extra`.
    void BuildWith(const std::string& extra) {
        Build(WithValues(Resources() + extra));
        static_cast<COskGuiViewManager&>(OskFramework().ViewManager()).OpenRootPanel("main");
    }
    void BeforeRead(COskFramework& framework) override {
        framework.ResourceManager().SetResourceFactory(std::make_unique<qmtest::RecordingResourceFactory>(draw));
    }

    // A control of that tag from the application's factory, read and created without a parent; null
    // (and `ok` false) when either step fails. Value changes do not reach it.
    template <class T = COskControl>
    std::unique_ptr<T> MakeAlone(const std::string& tag, COskScriptAttributes attributes, bool* ok = nullptr) {
        std::unique_ptr<COskControl> control = COskControlFactory::CreateByTag(tag);
        const bool made = control && control->ReadAttributes(attributes) && control->Create(nullptr);
        if (ok)
            *ok = made;
        if (!made)
            return nullptr;
        control->UpdateFromValue();
        return std::unique_ptr<T>(dynamic_cast<T*>(control.release()));
    }

    // The same control made inside the open root panel "main", which owns it and passes it every
    // value change; null when it cannot be made.
    template <class T = COskControl> T* Make(const std::string& tag, COskScriptAttributes attributes) {
        COskRootPanel* main = Main();
        std::unique_ptr<COskControl> control = COskControlFactory::CreateByTag(tag);
        if (!main || !control || !control->ReadAttributes(attributes) || !control->Create(main))
            return nullptr;
        control->UpdateFromValue();
        return dynamic_cast<T*>(&main->AddControl(std::move(control)));
    }

    qmtest::RecordingRootPanel* Main() {
        auto& views = static_cast<COskGuiViewManager&>(OskFramework().ViewManager());
        return static_cast<qmtest::RecordingRootPanel*>(views.FindRootPanel("main"));
    }

    // Sets the value as a control does (root manager, no clamping, flushed).
    void SetValue(const std::string& name, std::int32_t integer) { SetBufferValue(FindBuffer(name), integer, nullptr, false, true); }
    std::int32_t ValueOf(const std::string& name) { return Int(FindBuffer(name)); }

    qmtest::DrawLog draw;
    std::vector<std::string> pictureEvents;
    qmtest::RecordingPanelFactory panels;
};

} // namespace apptest
