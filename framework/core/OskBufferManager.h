#pragma once
// Owns everything the script declares about the device's parameter memory: struct types, root and
// MIDI struct definitions, the definition pools and the struct trees built from them. Finds structs
// and values by absolute dotted name (through a name index, not a walk) and carries value changes.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/core/OskBufferHandler.h"
#include "framework/core/OskScriptDefinition.h"
#include "framework/core/OskStruct.h"
#include "framework/core/OskValue.h"

class COskResourceManager;
class COskTextOut;
// The sender of the messages a message monitor shows (a MIDI output).
class IOskMessageSource;
class COskViewManager;

class IOskBufferManager {
public:
    virtual ~IOskBufferManager() = default;
    virtual bool FindMidiStruct(const std::string&, IOskMidiStruct*&) { return true; }
    virtual bool FindRootStruct(const std::string&, IOskRootStruct*&) { return true; }
    virtual bool RefreshViews() { return true; }
    virtual void ClearChanges() {}
    virtual bool AddMessageMonitor(IOskMessageSource*, const std::string&) { return true; }
};

class COskBufferManager : public IOskBufferManager {
public:
    COskBufferManager();
    ~COskBufferManager() override;
    COskBufferManager(const COskBufferManager&) = delete;
    COskBufferManager& operator=(const COskBufferManager&) = delete;

    // Filled by the script reader.
    std::vector<COskScriptElement>& StructTypes() { return m_structTypes; }
    std::vector<COskScriptDefinition>& RootStructDefinitions() { return m_rootStructDefinitions; }
    std::vector<COskScriptDefinition>& MidiStructDefinitions() { return m_midiStructDefinitions; }

    COskStructDefinitions& StructDefinitions() { return m_structDefinitions; }
    COskValueDefinitions& ValueDefinitions() { return m_valueDefinitions; }
    const COskStructList& RootStructs() const { return m_rootStructs; }
    const COskStructList& MidiStructs() const { return m_midiStructs; }

    void SetLog(COskTextOut* log) { m_log = log; }
    COskTextOut* Log() const { return m_log; }
    COskViewManager* ViewManager() const { return m_viewManager; }
    COskResourceManager* ResourceManager() const { return m_resourceManager; }
    // Used by readers before CreateRootStructs stores it (the view manager stays none).
    void SetResourceManager(COskResourceManager* resources) { m_resourceManager = resources; }

    // Builds every root struct (attached, reset to defaults) and MIDI struct; on success the
    // definition lists are emptied.
    bool CreateRootStructs(COskViewManager* views, COskResourceManager* resources);
    // Makes the struct type named by `definition` (and its array elements) and appends it to `out`.
    bool InstantiateStructType(int kind, const COskScriptDefinition& definition, COskStructList& out,
                               std::int32_t defaultStart);
    // Deletes the trees before the pools they point into; the manager can be filled again.
    void Clear();

    bool FindValue(const std::string& name, COskValue*& out);
    bool FindStruct(const std::string& name, COskStruct*& out);
    bool FindMidiStruct(const std::string& name, IOskMidiStruct*& out) override;
    bool FindRootStruct(const std::string& name, IOskRootStruct*& out) override;

    void Dump(COskTextOut& out) const;
    void DumpRootStructNames(COskTextOut& out) const;

    // Change tracking: the minimal path the struct tree needs.
    COskBufferHandlers& Handlers() { return m_handlers; }
    const COskBufferList& ChangedBuffers() const { return m_changed; }
    void AddChangedValue(COskBuffer* buffer);
    void AddChangedValues(const COskValueList& values);
    // Records every value as changed, then tells the handlers.
    bool NotifyValuesChanged(const COskValueList& values);
    bool RefreshViews() override;
    void ClearChanges() override;
    // No monitor can be bound yet.
    bool AddMessageMonitor(IOskMessageSource*, const std::string&) override { return false; }

private:
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogLeftOver(const char* heading, const std::string& owner, const COskScriptAttributes& left);
    void BuildIndex();

    std::vector<COskScriptElement> m_structTypes;
    std::vector<COskScriptDefinition> m_rootStructDefinitions;
    COskStructDefinitions m_structDefinitions;
    COskValueDefinitions m_valueDefinitions;
    COskStructList m_rootStructs;
    std::vector<COskScriptDefinition> m_midiStructDefinitions;
    COskStructList m_midiStructs;
    COskBufferList m_changed;
    std::set<COskBuffer*> m_excludedFromTransmission;
    COskBufferHandlers m_handlers;
    COskViewManager* m_viewManager = nullptr;
    COskResourceManager* m_resourceManager = nullptr;
    COskTextOut* m_log = nullptr;

    // Absolute names of the root structs' buffers, first in tree order; rebuilt after changes.
    bool m_indexValid = false;
    std::unordered_map<std::string, COskValue*> m_valueIndex;
    std::unordered_map<std::string, COskStruct*> m_structIndex;
};

// The process-wide current buffer manager, published while the framework builds its managers.
void SetCurrentBufferManager(COskBufferManager* manager);
COskBufferManager* GetBufferManager();
// Its log, none while no manager is published.
COskTextOut* GetBufferManagerLog();
COskResourceManager* GetBufferManagerResources();
