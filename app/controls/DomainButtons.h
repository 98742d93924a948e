#pragma once
// The buttons that talk to the domain controller: CONNECT, the WRITE buttons, the generic command
// button and the preview play and stop buttons. A release inside the button sends its function
// text as a command. The connect and write buttons follow the model's connection events for as
// long as they live; a write button acts only while a card is connected and its enable condition
// holds.
#include <cstdint>
#include <string>

#include "app/controls/Button.h"
#include "audio/Preview.h"
#include "domain/Model.h"

// A rectangular button whose release inside runs its function through the domain controller.
class ACommandButtonBase : public CRectButton {
public:
    void OnRelease(const COskMouseInfo& info) override;

protected:
    virtual void RunCommand(const std::string& name);
};

class CConnectButton : public ACommandButtonBase, public IModelEventListener {
public:
    CConnectButton() : m_registration(this) {}
    const char* TagName() const override;
    // "DISCONNECT" while a card is connected, else "CONNECT".
    std::string Label() const override;
    bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) override;

private:
    CModelListenerRegistration m_registration;
};

class CWriteButton : public ACommandButtonBase, public IModelEventListener {
public:
    CWriteButton() : m_registration(this) {}
    const char* TagName() const override;
    // Connected, and the enable condition holds.
    bool IsEnabled() const override;
    bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) override;

protected:
    // Face 4 (or the last) while not enabled.
    std::int32_t FaceState() const override;

private:
    CModelListenerRegistration m_registration;
};

class CCommandButton : public ACommandButtonBase {
public:
    const char* TagName() const override;
};

class CPlayButton : public ACommandButtonBase, public CPreview::IListener {
public:
    // A function "StopPattern" or "StopArrange" makes it a stop button.
    bool Create(COskView* parent) override;
    const char* TagName() const override;
    void OnPreviewStateChanged(int state) override;

    bool IsStop() const { return m_stop; }

protected:
    void RunCommand(const std::string& name) override;
    // Stop buttons draw the faces after the play faces.
    std::int32_t FaceState() const override;

private:
    bool m_stop = false;
};

// The play and stop commands: "PlayPattern", "StopPattern", "PlayArrange", "StopArrange".
void RunPlayAction(const std::string& name);
