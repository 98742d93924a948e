/*
 * Runs the framework's single root object, which owns the buffer manager by value, the other
 * managers and the bars through unique pointers, and four raw text-output slots. ReadScript fills
 * the managers' definition lists, CreateManagers builds them in dependency order, and
 * DestroyManagers or the destructor take them down. A setter that installs a new manager passes it
 * the current log, and for the view manager the progress bar and tip bar too. The free functions
 * at the end route message-table texts through the report and message slots.
 */
#include "framework/core/OskFramework.h"

#include <fstream>

#include "foundation/AtomicFile.h"
#include "foundation/FileOperation.h"
#include "foundation/MessageTable.h"
#include "framework/core/OskTagReader.h"

namespace {

// One buffer, reserved once, is reused for the body of every tag.
constexpr std::size_t kScriptBodyReserve = 262144;
constexpr std::size_t kPositionLineLimit = 256;
const char* const kWindowPositionFile = "WindowPosition.txt";

} // namespace

COskFramework& COskFramework::Instance() {
    static COskFramework framework;
    return framework;
}

COskFramework& OskFramework() {
    return COskFramework::Instance();
}

COskFramework::COskFramework()
    : m_midiManager(std::make_unique<COskMidiManager>()), m_viewManager(std::make_unique<COskViewManager>()),
      m_resourceManager(std::make_unique<COskResourceManager>()) {}

COskFramework::~COskFramework() {
    // The view manager's tip-bar pointer is cleared before the tip bar is deleted.
    m_viewManager->SetTipBar(nullptr);
    m_tipBar.reset();
    m_popupMenu.reset();
    m_scriptFolder.clear();
    m_userFolder.clear();
    // The panels use resources and values while they go: they go first.
    m_viewManager.reset();
    m_resourceManager.reset();
    m_bufferManager.Clear();
    for (int slot = 0; slot < kSlotCount; ++slot)
        ReleaseSlot(slot);
    m_progressBar.reset();
    // The process-wide current buffer manager is cleared only if it still points here.
    if (GetBufferManager() == &m_bufferManager)
        SetCurrentBufferManager(nullptr);
}

// A sink may fill several slots and is deleted only when this was the last slot holding it. For
// example, one object in both the log and dump slots is deleted along with the second of them.
void COskFramework::ReleaseSlot(int slot) {
    COskTextOut* sink = m_slots[slot];
    m_slots[slot] = nullptr;
    if (!sink)
        return;
    for (COskTextOut* other : m_slots) {
        if (other == sink)
            return;
    }
    delete sink;
}

void COskFramework::SetTextOut(int slot, COskTextOut* sink) {
    // Setting the sink a slot already holds does nothing, so that sink is not deleted and then
    // stored again. An out-of-range slot is ignored.
    if (slot < 0 || slot >= kSlotCount || m_slots[slot] == sink)
        return;
    ReleaseSlot(slot);
    m_slots[slot] = sink;
}

void COskFramework::SetLogOut(COskTextOut* sink) {
    SetTextOut(kLogSlot, sink);
    m_midiManager->SetLog(sink);
    m_bufferManager.SetLog(sink);
    m_viewManager->SetLog(sink);
    m_resourceManager->SetLog(sink);
}

void COskFramework::SetProgressBar(COskProgressBar* progressBar) {
    // Passing the progress bar already owned keeps it instead of deleting it.
    if (m_progressBar.get() != progressBar)
        m_progressBar.reset(progressBar);
    m_viewManager->SetProgressBar(progressBar);
}

void COskFramework::SetTipBar(std::unique_ptr<COskTipBar> tipBar) {
    m_tipBar = std::move(tipBar);
    m_viewManager->SetTipBar(m_tipBar.get());
}

void COskFramework::SetMidiManager(std::unique_ptr<COskMidiManager> manager) {
    m_midiManager = std::move(manager);
    m_midiManager->SetLog(LogOut());
}

void COskFramework::SetViewManager(std::unique_ptr<COskViewManager> manager) {
    m_viewManager = std::move(manager);
    m_viewManager->SetLog(LogOut());
    m_viewManager->SetProgressBar(m_progressBar.get());
    m_viewManager->SetTipBar(m_tipBar.get());
}

void COskFramework::SetResourceManager(std::unique_ptr<COskResourceManager> manager) {
    m_resourceManager = std::move(manager);
    m_resourceManager->SetLog(LogOut());
}

bool COskFramework::ReadScript(std::istream& in) {
    COskTagReader reader(in, LogOut());
    std::string body;
    body.reserve(kScriptBodyReserve);
    for (;;) {
        const std::string tag = reader.NextTag();
        // An empty tag ends the input as a success. Definitions read before an unknown tag stay in
        // their lists.
        if (tag.empty())
            return true;
        // Type declarations go through the element parser into the struct or panel types. Every
        // other known tag is parsed as a definition and appended to its manager's list.
        if (tag == "structType" || tag == "panelType") {
            reader.ReadBody(body);
            COskScriptElement element;
            ParseScriptElementBody(body, element, LogOut());
            (tag == "structType" ? m_bufferManager.StructTypes() : m_viewManager->PanelTypes())
                .push_back(std::move(element));
            continue;
        }
        std::vector<COskScriptDefinition>* list = nullptr;
        if (tag == "struct")
            list = &m_bufferManager.RootStructDefinitions();
        else if (tag == "midiStruct")
            list = &m_bufferManager.MidiStructDefinitions();
        else if (tag == "midiIn")
            list = &m_midiManager->InputDefinitions();
        else if (tag == "midiOut")
            list = &m_midiManager->OutputDefinitions();
        else if (tag == "panel")
            list = &m_viewManager->RootPanelDefinitions();
        else if (tag == "bitmap")
            list = &m_resourceManager->BitmapDefinitions();
        else if (tag == "textWriter")
            list = &m_resourceManager->TextWriterDefinitions();
        else if (tag == "stringTable")
            list = &m_resourceManager->StringTableDefinitions();
        else if (tag == "numberTable")
            list = &m_resourceManager->NumberTableDefinitions();
        if (list) {
            reader.ReadBody(body);
            ParseScriptDefinition(body, list->emplace_back(), LogOut());
            continue;
        }
        // The XML declaration, in either spacing, and the script's open and close tags are
        // skipped.
        if (tag == "?xml version=\"1.0\" encoding=\"Shift_JIS\"?" ||
            tag == "?xml version=\"1.0\" encoding=\"Shift_JIS\" ?" || tag == "script" || tag == "/script")
            continue;
        if (COskTextOut* log = LogOut())
            log->Printf("Unknown tag. : %s\n", tag.c_str());
        return false;
    }
}

bool COskFramework::CreateManagers() {
    COskTextOut* log = LogOut();
    // The buffer manager is made current and given the resource manager before creation. Resources
    // are created first because the buffer and view managers receive the resource manager in their
    // Create calls.
    SetCurrentBufferManager(&m_bufferManager);
    m_bufferManager.SetResourceManager(m_resourceManager.get());
    if (!m_resourceManager->Create()) {
        if (log)
            log->Printf("Unable to create resource manager.\n");
        return false;
    }
    if (!m_bufferManager.CreateRootStructs(m_viewManager.get(), m_resourceManager.get())) {
        if (log)
            log->Printf("Unable to create buffer manager.\n");
        return false;
    }
    if (!m_midiManager->Create(m_bufferManager)) {
        if (log)
            log->Printf("Unable to create MIDI manager.\n");
        return false;
    }
    if (!m_viewManager->Create(m_bufferManager, *m_resourceManager)) {
        if (log)
            log->Printf("Unable to create view manager.\n");
        return false;
    }
    return true;
}

// Unlike the destructor, this keeps the manager objects and only empties them. The MIDI, view and
// resource managers' log, tip-bar and progress-bar pointers are cleared before those objects go.
void COskFramework::DestroyManagers() {
    m_viewManager->Clear();
    m_midiManager->Clear();
    m_bufferManager.Clear();
    m_resourceManager->Clear();
    for (int slot = 0; slot < kSlotCount; ++slot)
        ReleaseSlot(slot);
    m_midiManager->SetLog(nullptr);
    m_viewManager->SetLog(nullptr);
    m_resourceManager->SetLog(nullptr);
    m_viewManager->SetTipBar(nullptr);
    m_tipBar.reset();
    m_viewManager->SetProgressBar(nullptr);
    m_progressBar.reset();
    m_popupMenu.reset();
}

void COskFramework::LoadWindowPositions() {
    std::ifstream in(m_userFolder + kWindowPositionFile);
    if (!in)
        return;
    std::string name, position;
    // The file alternates a panel-name line and an "x,y" line. Reading stops at the end or at the
    // first line of 256 or more characters; a position that does not parse is skipped, and a name
    // matching no root panel is ignored.
    while (std::getline(in, name) && name.size() < kPositionLineLimit && std::getline(in, position) &&
           position.size() < kPositionLineLimit) {
        COskPoint point;
        if (!OskParsePoint(position, point))
            continue;
        for (IOskWindowPlacement* panel : m_viewManager->RootPanels()) {
            if (panel->Name() == name) {
                panel->SetSavedPosition(point);
                break;
            }
        }
    }
}

void COskFramework::SaveWindowPositions() {
    std::string text;
    for (IOskWindowPlacement* panel : m_viewManager->RootPanels()) {
        // Open panels are deactivated before their saved position is read. The output has the
        // layout LoadWindowPositions reads back, e.g. "Main\n10,20\n".
        if (panel->IsOpen())
            panel->Deactivate();
        const COskPoint point = panel->SavedPosition();
        text += panel->Name() + '\n' + std::to_string(point.x) + ',' + std::to_string(point.y) + '\n';
    }
    // Through a temporary file, so that a failed write keeps the previous positions.
    GT::ReplaceFileContents(m_userFolder + kWindowPositionFile, text);
}

void COskFramework::Dump(COskTextOut& out) {
    out.Printf("<!-- buffer manager -->\n");
    m_bufferManager.Dump(out);
    out.Printf("<!-- MIDI manager -->\n");
    m_midiManager->Dump(out);
    out.Printf("<!-- view manager -->\n");
    m_viewManager->Dump(out);
    out.Printf("<!-- resource manager -->\n");
    m_resourceManager->Dump(out);
}

void COskFramework::DumpNames(COskTextOut& out) {
    m_bufferManager.DumpRootStructNames(out);
    m_viewManager->DumpNames(out);
}

void ReportMessageById(std::int32_t id) {
    if (COskTextOut* report = OskFramework().ReportOut())
        report->Write(CMessageTable::Instance().Message(id));
}

void FlushReportedMessages() {
    // Only a buffering report sink holds text to flush; with any other sink, or none, nothing
    // happens.
    if (auto* report = dynamic_cast<COskTextOutBuffer*>(OskFramework().ReportOut()))
        report->FlushTo(OskFramework().MessageOut());
}

int AskUserById(int type, std::int32_t id, int icon) {
    COskTextOut* box = OskFramework().MessageOut();
    return box ? box->Ask(type, CMessageTable::Instance().Message(id), icon) : COskTextOut::kAnswerOk;
}

int WarnUserById(std::int32_t id) {
    return AskUserById(0, id, 1);
}

bool OpenProgramFileById(std::int32_t id) {
    const std::string& name = CMessageTable::Instance().Message(id);
    // An empty message text answers false without asking the shell.
    return !name.empty() && GT::ShellOpenFile(GT::ExecutableFolder() + "/" + name);
}
