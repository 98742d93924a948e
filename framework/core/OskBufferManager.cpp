/*
 * Builds the buffer manager's struct trees from script definitions and answers name lookups and
 * change bookkeeping on them. CreateRootStructs passes each root definition to
 * InstantiateStructType. That method recurses into child struct types, reads value definitions,
 * lays children end to end and expands address-macro arrays into clones. MIDI structs are read
 * straight from their own attributes. CTypePathEntry keeps a type path that stops a struct type
 * from containing itself. A lazily rebuilt index maps dotted absolute names to root-tree structs
 * and values, while MIDI structs are searched directly; changed buffers are collected for the view
 * manager, and a file-wide pointer publishes the current manager to the free accessor functions.
 */
#include "framework/core/OskBufferManager.h"

#include <algorithm>
#include <cstdarg>

#include "framework/core/OskTextOut.h"
#include "framework/core/OskViewManager.h"

namespace {

// Set by SetCurrentBufferManager and by CreateRootStructs, and reset by the destructor of the
// manager it names; the accessor functions below answer null while it is empty.
COskBufferManager* g_current = nullptr;

// Returns the last attribute with the name, or null when there is none. When a name repeats, the
// later attribute is the one InstantiateStructType reads and rewrites for array elements.
COskScriptAttribute* FindLast(COskScriptAttributes& attributes, const std::string& name) {
    COskScriptAttribute* found = nullptr;
    for (COskScriptAttribute& attribute : attributes) {
        if (attribute.name == name)
            found = &attribute;
    }
    return found;
}

// Indexes every struct and value below `target` under its absolute name; the first one stays.
void IndexTree(COskStruct& target, const std::string& name,
               std::unordered_map<std::string, COskStruct*>& structs,
               std::unordered_map<std::string, COskValue*>& values) {
    // A buffer without a name of its own is found only through its descendants, as in the tree.
    if (!target.Name().empty())
        structs.emplace(name, &target);
    // Child names join the parent's absolute name with a dot, so root A, child B and value C are
    // indexed as A.B.C.
    if (COskStructList* children = target.ChildStructs()) {
        for (auto& child : *children)
            IndexTree(*child, name + "." + child->Name(), structs, values);
    }
    if (std::vector<COskValue>* childValues = target.ChildValues()) {
        for (COskValue& value : *childValues)
            if (!value.Name().empty())
                values.emplace(name + "." + value.Name(), &value);
    }
}

// Keeps a struct type on the instantiation path while the scope lasts.
class CTypePathEntry {
public:
    // Pushes on construction and pops on destruction, so every return from InstantiateStructType,
    // failures included, leaves the path as it found it. Copying is deleted because a copy would
    // pop twice.
    CTypePathEntry(std::vector<const COskScriptElement*>& path, const COskScriptElement* type)
        : m_path(path) {
        m_path.push_back(type);
    }
    ~CTypePathEntry() { m_path.pop_back(); }
    CTypePathEntry(const CTypePathEntry&) = delete;
    CTypePathEntry& operator=(const CTypePathEntry&) = delete;

private:
    std::vector<const COskScriptElement*>& m_path;
};

} // namespace

void SetCurrentBufferManager(COskBufferManager* manager) {
    g_current = manager;
}
COskBufferManager* GetBufferManager() {
    return g_current;
}
COskTextOut* GetBufferManagerLog() {
    return g_current ? g_current->Log() : nullptr;
}
COskResourceManager* GetBufferManagerResources() {
    return g_current ? g_current->ResourceManager() : nullptr;
}

COskBufferManager::COskBufferManager() = default;

COskBufferManager::~COskBufferManager() {
    // The trees point into the pools: they go first.
    m_rootStructs.clear();
    m_midiStructs.clear();
    // Forgetting this manager keeps GetBufferManager and the other accessors from handing out a
    // destroyed object.
    if (g_current == this)
        g_current = nullptr;
}

// Does nothing without a log; the variable arguments are forwarded unchanged to the log's VPrintf.
void COskBufferManager::Log(const char* format, ...) {
    if (!m_log)
        return;
    va_list args;
    va_start(args, format);
    m_log->VPrintf(format, args);
    va_end(args);
}

// The heading must hold exactly one %s, which is filled with owner; each leftover name follows
// with a comma. For example, heading "X : %s : " with owner T and left {a, b} prints "X : T : a,
// b, " and a newline.
void COskBufferManager::LogLeftOver(const char* heading, const std::string& owner,
                                    const COskScriptAttributes& left) {
    Log(heading, owner.c_str());
    for (const COskScriptAttribute& attribute : left)
        Log("%s, ", attribute.name.c_str());
    Log("\n");
}

// Resolves the type by name, builds a struct of the given kind with its child structs or values,
// sizes it from its contents, reads its own attributes and appends it to out, followed by one
// clone per extra array occurrence. Any failure logs and answers false, and structs already
// appended to out stay there.
bool COskBufferManager::InstantiateStructType(int kind, const COskScriptDefinition& placing,
                                              COskStructList& out, std::int32_t defaultStart) {
    // Works on copies so that macro resolution and array renaming never touch m_structTypes, whose
    // elements m_typePath points at.
    COskScriptDefinition definition = placing;
    const COskScriptElement* found = FindDefinitionByName(m_structTypes, definition.type);
    if (!found) {
        Log("Unable to find struct type definition. : %s\n", definition.type.c_str());
        return false;
    }
    // A type met again on the way down would make the tree endless.
    if (std::find(m_typePath.begin(), m_typePath.end(), found) != m_typePath.end()) {
        Log("Struct type contains itself. : %s\n", definition.type.c_str());
        return false;
    }
    // Pushed only after the check, so the path holds each type at most once; it pops when this
    // call returns.
    const CTypePathEntry onPath(m_typePath, found);
    std::unique_ptr<COskStruct> made = CreateStructOfKind(kind);
    if (!made)
        return false;
    // A copy, so the name and address rewrites below stay local to this instantiation.
    COskScriptElement type = *found;

    // An "address" of "$M" makes the struct an array over the attributes named M.
    std::string arrayMacro;
    // If several address attributes start with $, the last one names the macro.
    for (const COskScriptAttribute& attribute : type.attributes) {
        if (attribute.name == "address" && !attribute.value.empty() && attribute.value[0] == '$')
            arrayMacro = attribute.value.substr(1);
    }
    COskScriptAttributes occurrences;
    if (!arrayMacro.empty()) {
        bool first = true;
        // With macro A and placing attributes A=10, A=20, A=30, the first A stays in the placing
        // attributes while 20 and 30 move to occurrences. That gives three structs named base[0],
        // base[1] and base[2]. The iterator advances through erase's return value, not through the
        // increment.
        for (auto it = definition.attributes.begin(); it != definition.attributes.end();) {
            if (it->name != arrayMacro) {
                ++it;
            } else if (first) {
                first = false;
                ++it;
            } else {
                occurrences.push_back(*it);
                it = definition.attributes.erase(it);
            }
        }
    }
    // A single occurrence makes no array, and the struct keeps its plain name.
    const bool isArray = !occurrences.empty();

    if (!ResolveMacros(definition.attributes, type.attributes)) {
        Log("Unable to resolve macros. : %s\n", definition.type.c_str());
        return false;
    }
    // Looked up after macro resolution, so both hold resolved values; the pointers let each clone
    // rewrite them further down.
    COskScriptAttribute* nameAttribute = FindLast(type.attributes, "name");
    COskScriptAttribute* addressAttribute = FindLast(type.attributes, "address");
    const std::string baseName = nameAttribute ? nameAttribute->value : std::string();
    if (isArray) {
        if (!nameAttribute) {
            Log("Struct array has no name. : %s\n", type.type.c_str());
            return false;
        }
        // Renamed before ReadStructDefinition runs, so the first struct is read with the [0] name.
        nameAttribute->value = baseName + "[0]";
    }

    for (const COskScriptDefinition& childDefinition : type.structs) {
        COskScriptDefinition child = childDefinition;
        // Child placements resolve against the same placing attributes as the type itself.
        if (!ResolveMacros(definition.attributes, child.attributes)) {
            Log("Unable to resolve macros. : %s\n", definition.type.c_str());
            return false;
        }
        const COskScriptElement* childType = FindDefinitionByName(m_structTypes, child.type);
        if (!childType) {
            Log("Unable to find child struct type definition : %s\n", child.type.c_str());
            return false;
        }
        // A child type with value definitions becomes a leaf; any other child type becomes a node.
        const int childKind = childType->leaves.empty() ? COskStruct::kNode : COskStruct::kLeaf;
        COskStructList* children = made->ChildStructs();
        // Null when the kind being made cannot hold child structs, which the log reports as a type
        // with both structs and values.
        if (!children) {
            Log("Struct type has both structs and values. : %s\n", type.type.c_str());
            return false;
        }
        // Children lie end to end by default. A child after one ending at 0x20 defaults to start
        // 0x20, and the first child to 0. Array elements appended by the recursive call count too,
        // so the next child follows the last element.
        const std::int32_t childStart = children->empty() ? 0 : children->back()->AddressRange().end;
        if (!InstantiateStructType(childKind, child, *children, childStart)) {
            Log("Unable to convert child struct definition : %s\n", child.type.c_str());
            return false;
        }
    }

    for (const COskScriptDefinition& valueDefinition : type.leaves) {
        COskScriptDefinition value = valueDefinition;
        if (!ResolveMacros(definition.attributes, value.attributes)) {
            Log("Unable to resolve macros. : %s\n", definition.type.c_str());
            return false;
        }
        std::vector<COskValue>* values = made->ChildValues();
        if (!values) {
            Log("Root struct or node struct can not have child values. : %s\n", type.type.c_str());
            return false;
        }
        // Values are also laid end to end: each value's default start is the end of the previous
        // value's range.
        const std::int32_t valueStart = values->empty() ? 0 : values->back().AddressRange().end;
        // Appended before reading so the value is filled in place inside the list; on failure the
        // whole struct is discarded with it.
        values->emplace_back();
        // ReadValueDefinition is handed this copy of the attributes; anything still in it
        // afterwards is treated as an unknown tag and fails the struct.
        COskScriptAttributes left = value.attributes;
        if (!ReadValueDefinition(*this, values->back(), value.type, left, valueStart)) {
            Log("Unable to convert child values from element definitions. : %s\n", value.type.c_str());
            return false;
        }
        if (!left.empty()) {
            LogLeftOver("Value type contains unknown tags. : %s : ", value.type, left);
            return false;
        }
    }

    // The default size is the furthest end among the children or values. For example, values
    // ending at 4 and 10 give 10, and a struct with no contents gives 0.
    std::int32_t defaultSize = 0;
    if (const COskStructList* children = made->ChildStructs()) {
        for (const auto& child : *children)
            defaultSize = std::max(defaultSize, child->AddressRange().end);
    } else if (const std::vector<COskValue>* values = made->ChildValues()) {
        for (const COskValue& value : *values)
            defaultSize = std::max(defaultSize, value.AddressRange().end);
    }

    COskScriptAttributes left = type.attributes;
    // The struct's own attributes are read with defaultStart and the size computed above; any
    // leftovers are unknown tags.
    if (!ReadStructDefinition(*this, *made, left, defaultStart, defaultSize)) {
        Log("Unable convert struct from element definitions. : %s\n", type.type.c_str());
        return false;
    }
    if (!left.empty()) {
        LogLeftOver("Struct type contains unknown tags. : %s : ", type.type, left);
        return false;
    }
    // The reference stays valid after the move, because only the owning pointer moves into out.
    const COskStruct& first = *made;
    out.push_back(std::move(made));

    int index = 1;
    for (const COskScriptAttribute& occurrence : occurrences) {
        // Each clone copies the finished first struct. It then gets its own index in the name and,
        // when the type has an address attribute, the occurrence's value as its address, before
        // the attributes are read again with default start 0.
        std::unique_ptr<COskStruct> clone = first.Clone();
        nameAttribute->value = baseName + "[" + std::to_string(index++) + "]";
        if (addressAttribute)
            addressAttribute->value = occurrence.value;
        COskScriptAttributes elementLeft = type.attributes;
        if (!ReadStructDefinition(*this, *clone, elementLeft, 0, defaultSize)) {
            Log("Unable convert struct from element definitions. : %s\n", type.type.c_str());
            return false;
        }
        if (!elementLeft.empty()) {
            LogLeftOver("Struct type has unknown tags. : %s : ", type.type, elementLeft);
            return false;
        }
        out.push_back(std::move(clone));
    }
    return true;
}

// Publishes this manager, stores the passed managers, and instantiates every root definition and
// then every MIDI definition. The first failure logs and answers false, leaving the definitions in
// place and the structs built so far owned by the manager.
bool COskBufferManager::CreateRootStructs(COskViewManager* views, COskResourceManager* resources) {
    m_viewManager = views;
    m_resourceManager = resources;
    m_indexValid = false;
    // Published before building, so code reached while attaching and resetting can find this
    // manager through the accessor functions.
    g_current = this;

    for (const COskScriptDefinition& definition : m_rootStructDefinitions) {
        COskStructList made;
        // One definition can yield several roots when its type is an array.
        if (!InstantiateStructType(COskStruct::kRoot, definition, made, 0)) {
            Log("Unable to convert root struct definition %s to root struct.\n", definition.type.c_str());
            return false;
        }
        for (auto& root : made) {
            COskStruct* added = root.get();
            // Owned before attaching, so a failed attach still leaves the struct to the manager's
            // cleanup. The index is marked stale so that any lookup made meanwhile rebuilds it.
            m_rootStructs.push_back(std::move(root));
            m_indexValid = false;
            if (!added->AttachToParent(nullptr)) {
                Log("Unable to create root struct %s.\n", added->Name().c_str());
                return false;
            }
            ResetValuesToDefaults(*added);
        }
    }

    for (const COskScriptDefinition& definition : m_midiStructDefinitions) {
        // MIDI structs use no struct type: their attributes are read directly, with start and size
        // defaults of 0.
        std::unique_ptr<COskStruct> midi = CreateStructOfKind(COskStruct::kMidi);
        if (!midi) {
            Log("Unable to convert MIDI struct definition %s to MIDI struct.\n", definition.type.c_str());
            return false;
        }
        COskStruct* added = midi.get();
        m_midiStructs.push_back(std::move(midi));
        COskScriptAttributes left = definition.attributes;
        if (!ReadStructDefinition(*this, *added, left, 0, 0)) {
            Log("Unable to convert MIDI struct definition %s to MIDI struct.\n", definition.type.c_str());
            return false;
        }
        if (!added->AttachToParent(nullptr)) {
            Log("Unable to create MIDI struct %s.\n", added->Name().c_str());
            return false;
        }
        if (!left.empty()) {
            LogLeftOver("Midi %s unknown tags. : ", added->Name(), left);
            return false;
        }
    }

    // The definitions are dropped only after full success. m_typePath is empty again by this
    // point, so no pointer into m_structTypes survives.
    m_structTypes.clear();
    m_rootStructDefinitions.clear();
    m_midiStructDefinitions.clear();
    return true;
}

// Returns the manager to its constructed state so it can be filled again. The view, resource and
// log pointers are only forgotten, and g_current is left pointing at this manager.
void COskBufferManager::Clear() {
    m_viewManager = nullptr;
    m_resourceManager = nullptr;
    m_log = nullptr;
    m_structTypes.clear();
    m_rootStructDefinitions.clear();
    // Trees before the pools they point into.
    m_rootStructs.clear();
    m_midiStructDefinitions.clear();
    m_midiStructs.clear();
    m_structDefinitions.Clear();
    m_valueDefinitions.Clear();
    m_changed.clear();
    m_excludedFromTransmission.clear();
    m_monitors.clear();
    m_handlers.Clear();
    m_indexValid = false;
    m_valueIndex.clear();
    m_structIndex.clear();
}

// Indexes the root trees only; MIDI structs are searched on every lookup instead. Rebuilding from
// scratch means a stale entry never survives.
void COskBufferManager::BuildIndex() {
    m_valueIndex.clear();
    m_structIndex.clear();
    for (auto& root : m_rootStructs)
        IndexTree(*root, root->Name(), m_structIndex, m_valueIndex);
    m_indexValid = true;
}

// Root-tree names win. The index is tried first, and the MIDI structs are asked only on a miss, in
// the order they were created.
bool COskBufferManager::FindValue(const std::string& name, COskValue*& out) {
    if (!m_indexValid)
        BuildIndex();
    if (const auto it = m_valueIndex.find(name); it != m_valueIndex.end()) {
        out = it->second;
        return true;
    }
    for (auto& midi : m_midiStructs) {
        if (midi->FindValue(name, out))
            return true;
    }
    return false;
}

bool COskBufferManager::FindStruct(const std::string& name, COskStruct*& out) {
    if (!m_indexValid)
        BuildIndex();
    if (const auto it = m_structIndex.find(name); it != m_structIndex.end()) {
        out = it->second;
        return true;
    }
    for (auto& midi : m_midiStructs) {
        if (midi->FindStruct(name, out))
            return true;
    }
    return false;
}

bool COskBufferManager::FindMidiStruct(const std::string& name, IOskMidiStruct*& out) {
    COskStruct* found = nullptr;
    out = FindStruct(name, found) ? dynamic_cast<IOskMidiStruct*>(found) : nullptr;
    return out != nullptr; // a struct of another kind answers false too
}

bool COskBufferManager::FindRootStruct(const std::string& name, IOskRootStruct*& out) {
    COskStruct* found = nullptr;
    out = FindStruct(name, found) ? dynamic_cast<IOskRootStruct*>(found) : nullptr;
    return out != nullptr;
}

// Indentation goes in by 4 and back out by 4, so the caller's level is unchanged.
void COskBufferManager::Dump(COskTextOut& out) const {
    out.Indent(4);
    out.Printf("<!-- root structs -->\n");
    for (const auto& root : m_rootStructs)
        root->Dump(out);
    out.Printf("<!-- MIDI structs -->\n");
    for (const auto& midi : m_midiStructs)
        midi->Dump(out);
    out.Indent(-4);
}

void COskBufferManager::DumpRootStructNames(COskTextOut& out) const {
    for (const auto& root : m_rootStructs)
        root->DumpName(out);
}

// Appends without checking for duplicates, so a value changed twice is listed, and later
// transmitted, twice. The root is marked modified only when the buffer's root is a COskRootStruct.
void COskBufferManager::AddChangedValue(COskBuffer* buffer) {
    m_changed.push_back(buffer);
    if (auto* root = dynamic_cast<COskRootStruct*>(buffer->RootBuffer()))
        root->SetModified(true);
}

void COskBufferManager::AddChangedValues(const COskValueList& values) {
    for (COskValue* value : values)
        AddChangedValue(value);
}

// Always answers true; the handlers hear of the values only after they have been recorded.
bool COskBufferManager::NotifyValuesChanged(const COskValueList& values) {
    AddChangedValues(values);
    m_handlers.OnValuesChanged(values);
    return true;
}

// Answers false while no view manager is set, that is, before CreateRootStructs or after Clear.
bool COskBufferManager::RefreshViews() {
    return m_viewManager ? m_viewManager->OnBuffersChanged(m_changed) : false;
}

// Exclusions are dropped together with the changes, so each exclusion lasts for one round of
// transmission.
void COskBufferManager::ClearChanges() {
    m_changed.clear();
    m_excludedFromTransmission.clear();
}
