/*
 * Implements the command buttons: each turns a release inside its rectangle into a command, which
 * plain buttons pass to the domain controller by name and play buttons route through
 * RunPlayAction. The connect and write buttons only redraw on connection events, and they read the
 * connection state again each time a label or the enabled state is asked for.
 */
#include "app/controls/DomainButtons.h"

#include "app/controls/ControlTags.h"
#include "domain/Domain.h"
#include "foundation/FlagScope.h"

// ---- Command buttons ----

void ACommandButtonBase::OnRelease(const COskMouseInfo& info) {
    // Copied before the base release because that release can end the button's life; the copy
    // keeps the flag readable, and a false flag stops the method before any member is touched.
    const std::shared_ptr<bool> alive = m_alive;
    AButton::OnRelease(info);
    if (!*alive)
        return;
    Invalidate();
    // A release dragged outside the rectangle runs nothing.
    if (m_rect.Contains(info.Position()))
        RunCommand(m_function);
}

void ACommandButtonBase::RunCommand(const std::string& name) {
    CDomain::Instance().ExecuteCommand(name);
}

const char* CCommandButton::TagName() const {
    return apptag::kCommandButton;
}

// ---- CConnectButton ----

const char* CConnectButton::TagName() const {
    return apptag::kConnectButton;
}

std::string CConnectButton::Label() const {
    static const std::string connect = "CONNECT";
    static const std::string disconnect = "DISCONNECT";
    return CDomain::Instance().IsConnected() ? disconnect : connect;
}

bool CConnectButton::OnModelEvent(const CModelEvent& event, std::int32_t, std::int32_t) {
    if (event.kind == CModelEvent::kConnection)
        Invalidate();
    return true;
}

// ---- CWriteButton ----

const char* CWriteButton::TagName() const {
    return apptag::kWriteButton;
}

bool CWriteButton::IsEnabled() const {
    return CDomain::Instance().IsConnected() && COskUnlatchButton::IsEnabled();
}

std::int32_t CWriteButton::FaceState() const {
    // Disabled faces mirror the state around 4: state 0 draws ShiftedState(4), state 1 draws
    // ShiftedState(3).
    return IsEnabled() ? m_state : ShiftedState(4 - m_state);
}

bool CWriteButton::OnModelEvent(const CModelEvent& event, std::int32_t, std::int32_t) {
    if (event.kind == CModelEvent::kConnection)
        Invalidate();
    return true;
}

// ---- CPlayButton ----

const char* CPlayButton::TagName() const {
    return apptag::kPlayButton;
}

bool CPlayButton::Create(COskView* parent) {
    if (!CRectButton::Create(parent))
        return false;
    // Any other function leaves m_stop as it was, which is false unless it was set before.
    if (m_function == "StopPattern" || m_function == "StopArrange")
        m_stop = true;
    else if (m_function == "PlayPattern" || m_function == "PlayArrange")
        m_stop = false;
    return true;
}

std::int32_t CPlayButton::FaceState() const {
    return m_stop ? ShiftedState(2) : m_state;
}

void CPlayButton::OnPreviewStateChanged(int) {
    Invalidate();
}

void CPlayButton::RunCommand(const std::string& name) {
    RunPlayAction(name);
}

void RunPlayAction(const std::string& name) {
    CDomain& domain = CDomain::Instance();
    if (name == "PlayPattern") {
        domain.PlayPattern(false);
    } else if (name == "StopPattern") {
        // Only the pattern stop raises StopPressed, and only while StopPattern runs.
        U::CFlagScope requested(CDomain::StopPressed(), true);
        domain.StopPattern(true);
    } else if (name == "PlayArrange") {
        domain.PlayArrange(false);
    } else if (name == "StopArrange") {
        domain.StopArrange(true);
    }
}
