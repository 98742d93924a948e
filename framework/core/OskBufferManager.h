#pragma once
// Owns everything the script declares about the device's parameter memory: struct types, root and
// MIDI struct definitions, the definition pools and the struct trees built from them. Finds structs
// and values by absolute dotted name (through a name index, not a walk) and carries value changes.
#include <cstdint>
#include <istream>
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
class COskMessageMonitor;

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

    // Change tracking.
    COskBufferHandlers& Handlers() { return m_handlers; }
    const COskBufferList& ChangedBuffers() const { return m_changed; }
    void AddChangedValue(COskBuffer* buffer);
    void AddChangedValues(const COskValueList& values);
    // Records every value as changed, then tells the handlers.
    bool NotifyValuesChanged(const COskValueList& values);
    bool RefreshViews() override;
    void ClearChanges() override;

    // Value changes. The handlers are asked first and may cancel (nothing is then written or
    // recorded); the values are written, recorded as changed in order and announced with OnAfterSet.
    void SetIntegerValue(COskValue* value, std::int32_t integer);
    // The definition's element at `index`; an index outside a number table keeps the integer.
    void SetValueByIndex(COskValue* value, std::int32_t index);
    void SetIntegerValues(const COskIntegerChanges& changes);
    // Written raw: the caller fits the text to the value's size.
    void SetStringValue(COskValue* value, const std::string& text);
    void SetStringValues(const COskStringChanges& changes);
    void SetValueLists(const COskListChanges& changes);
    void SetValueList(COskValue* value, const std::vector<std::int32_t>& list);
    void ResetValueToDefault(COskValue* value);
    void ResetListToDefaults(const COskValueList& values);
    // Every value of the tree, leaf by leaf in pre-order.
    void ResetStructToDefaults(COskStruct* target);
    // Replaces a leaf's whole image; false when it has none, the sizes differ or a handler cancels.
    bool SetStructData(COskStruct* target, const std::vector<std::uint8_t>& bytes);
    // Leaf images in pre-order straight from the stream; a short stream answers false after the
    // leaves before the failing one took their bytes.
    bool ReadStructFrom(COskStruct* target, std::istream& in);
    // Sends every changed value not excluded, in order, then updates the message monitors.
    bool TransmitChanges();
    void ExcludeFromTransmission(COskBuffer* buffer);
    bool AddMessageMonitor(IOskMessageSource* source, const std::string& valueName) override;
    void UpdateMessageMonitors();
    std::size_t MessageMonitorCount() const { return m_monitors.size(); }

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
    std::vector<std::shared_ptr<COskMessageMonitor>> m_monitors;
    COskBufferHandlers m_handlers;
    COskViewManager* m_viewManager = nullptr;
    COskResourceManager* m_resourceManager = nullptr;
    COskTextOut* m_log = nullptr;

    // The struct types being instantiated, outermost first.
    std::vector<const COskScriptElement*> m_typePath;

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
