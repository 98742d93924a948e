#pragma once
// The framework's single root object: owns the managers that the script is read into and built by,
// the four text-output channels, the progress bar and the platform services, and the script and
// user folders. Reads the script, builds and tears down in order, keeps the window-position file.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskMidiManager.h"
#include "framework/core/OskResourceManager.h"
#include "framework/core/OskServices.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskViewManager.h"

class COskFramework {
public:
    enum { kMessageSlot = 0, kReportSlot = 1, kLogSlot = 2, kDumpSlot = 3, kSlotCount = 4 };

    static COskFramework& Instance();

    COskFramework();
    ~COskFramework();
    COskFramework(const COskFramework&) = delete;
    COskFramework& operator=(const COskFramework&) = delete;

    // Each takes ownership; one sink may sit in several slots and is deleted with the last of them.
    void SetMessageOut(COskTextOut* sink) { SetTextOut(kMessageSlot, sink); }
    void SetReportOut(COskTextOut* sink) { SetTextOut(kReportSlot, sink); }
    // Also hands the log to every manager.
    void SetLogOut(COskTextOut* sink);
    void SetDumpOut(COskTextOut* sink) { SetTextOut(kDumpSlot, sink); }
    COskTextOut* MessageOut() const { return m_slots[kMessageSlot]; }
    COskTextOut* ReportOut() const { return m_slots[kReportSlot]; }
    COskTextOut* LogOut() const { return m_slots[kLogSlot]; }
    COskTextOut* DumpOut() const { return m_slots[kDumpSlot]; }
    void SetTextOut(int slot, COskTextOut* sink);

    // Owned; handed to the view manager.
    void SetProgressBar(COskProgressBar* progressBar);
    COskProgressBar* ProgressBar() const { return m_progressBar.get(); }
    // Owned; handed to the view manager.
    void SetTipBar(std::unique_ptr<COskTipBar> tipBar);
    COskTipBar* TipBar() const { return m_tipBar.get(); }
    void SetPopupMenu(std::unique_ptr<COskPopupMenu> menu) { m_popupMenu = std::move(menu); }
    COskPopupMenu* PopupMenu() const { return m_popupMenu.get(); }

    COskMidiManager& MidiManager() { return *m_midiManager; }
    COskBufferManager& BufferManager() { return m_bufferManager; }
    COskViewManager& ViewManager() { return *m_viewManager; }
    COskResourceManager& ResourceManager() { return *m_resourceManager; }
    // The framework's GUI and MIDI layers install their managers (empty ones stand in until then).
    void SetMidiManager(std::unique_ptr<COskMidiManager> manager);
    void SetViewManager(std::unique_ptr<COskViewManager> manager);
    void SetResourceManager(std::unique_ptr<COskResourceManager> manager);

    // Both end in a path separator.
    const std::string& ScriptFolder() const { return m_scriptFolder; }
    void SetScriptFolder(const std::string& folder) { m_scriptFolder = folder; }
    const std::string& UserFolder() const { return m_userFolder; }
    void SetUserFolder(const std::string& folder) { m_userFolder = folder; }

    // Reads the script's top-level elements into the managers' definition lists; false after an
    // unknown top-level tag.
    bool ReadScript(std::istream& in);
    // Resource, buffer, MIDI, view manager, stopping at the first failure.
    bool CreateManagers();
    void DestroyManagers();

    void LoadWindowPositions();
    void SaveWindowPositions();

    void Dump(COskTextOut& out);
    void DumpNames(COskTextOut& out);

private:
    void ReleaseSlot(int slot);

    std::unique_ptr<COskMidiManager> m_midiManager;
    COskTextOut* m_slots[kSlotCount] = {};
    std::unique_ptr<COskProgressBar> m_progressBar;
    COskBufferManager m_bufferManager;
    std::unique_ptr<COskViewManager> m_viewManager;
    std::unique_ptr<COskResourceManager> m_resourceManager;
    std::unique_ptr<COskTipBar> m_tipBar;
    std::unique_ptr<COskPopupMenu> m_popupMenu;
    std::string m_scriptFolder;
    std::string m_userFolder;
};

COskFramework& OskFramework();

// Messages of the message table by number, through the root object's channels.
// Writes the text to the report channel, replacing any pending report.
void ReportMessageById(std::int32_t id);
// Shows the pending report in the message-box channel and empties it.
void FlushReportedMessages();
// Asks through the message-box channel; 0 (OK) when none is installed.
int AskUserById(int type, std::int32_t id, int icon);
// The text with an OK button and the warning symbol.
int WarnUserById(std::int32_t id);
// Opens the file named by the message's text, in the program's folder, with the desktop's
// application for it; false when the message has no text or the file cannot be opened.
bool OpenProgramFileById(std::int32_t id);
