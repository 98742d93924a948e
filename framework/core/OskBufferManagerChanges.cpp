// The buffer manager's value-change protocol: set, reset, whole-image and stream changes, and the
// transmission of what changed.
#include <algorithm>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskBufferOperation.h"
#include "framework/core/OskMessageMonitor.h"
#include "framework/core/OskTextOut.h"

namespace {

// Keeps the buffers of the changes in their original order, duplicates included.
template <class Changes> COskBufferList ValuesOf(const Changes& changes) {
    COskBufferList values;
    values.reserve(changes.size());
    for (const auto& change : changes)
        values.push_back(change.first);
    return values;
}

// Unless a handler cancelled: writes each change, records the values as changed in order and
// announces them.
template <class Changes, class Write>
void ApplyChanges(COskBufferManager& manager, bool cancelled, const Changes& changes, Write write) {
    // The handler was already asked when the caller evaluated this argument, before any write. A
    // true answer leaves both the values and the change list untouched.
    if (cancelled)
        return;
    // All writes happen before any recording, so OnAfterSet handlers see every value of the batch
    // already written.
    for (const auto& [value, content] : changes)
        write(*value, content);
    const COskBufferList values = ValuesOf(changes);
    for (COskBuffer* value : values)
        manager.AddChangedValue(value);
    manager.Handlers().OnAfterSet(values);
}

// Collects each leaf's values on the way down.
class CValueCollector : public COskBufferOperation::IVisitor {
public:
    COskValueList values;
    // Pre-order visiting lists a parent's values before its children's; Traverse ignores
    // PreVisit's answer.
    int PreVisit(COskStruct& target) override {
        if (std::vector<COskValue>* list = target.ChildValues())
            for (COskValue& value : *list)
                values.push_back(&value);
        return 0;
    }
    int PostVisit(COskStruct&) override { return 0; }
};

} // namespace

void COskBufferManager::SetIntegerValues(const COskIntegerChanges& changes) {
    ApplyChanges(*this, m_handlers.OnBeforeSetInteger(changes), changes,
                 [](COskValue& value, std::int32_t integer) { value.SetInteger(integer); });
}

void COskBufferManager::SetIntegerValue(COskValue* value, std::int32_t integer) {
    // A one-element batch, so a single set goes through the same cancel, write, record and
    // announce steps.
    SetIntegerValues({{value, integer}});
}

void COskBufferManager::SetValueByIndex(COskValue* value, std::int32_t index) {
    const COskValueDefinition* definition = value->Definition();
    // A value without a definition is treated as out of range too.
    std::optional<std::int32_t> integer = definition ? definition->ValueAt(index) : std::nullopt;
    if (!integer) {
        // Out of the table: keep (and so re-record) the integer the value holds.
        Log("Value index is out of range. : %s : %ld\n", value->AbsoluteName().c_str(),
            static_cast<long>(index));
        integer = value->GetInteger();
    }
    SetIntegerValues({{value, *integer}});
}

void COskBufferManager::SetStringValues(const COskStringChanges& changes) {
    ApplyChanges(*this, m_handlers.OnBeforeSetString(changes), changes,
                 [](COskValue& value, const std::string& text) { value.SetRawString(text); });
}

void COskBufferManager::SetStringValue(COskValue* value, const std::string& text) {
    SetStringValues({{value, text}});
}

void COskBufferManager::SetValueLists(const COskListChanges& changes) {
    ApplyChanges(*this, m_handlers.OnBeforeSetLists(changes), changes,
                 [](COskValue& value, const std::vector<std::int32_t>& list) { value.SetList(list); });
}

void COskBufferManager::SetValueList(COskValue* value, const std::vector<std::int32_t>& list) {
    SetValueLists({{value, list}});
}

// Handlers see numeric values with the definition's default. They see all other values, including
// those without a definition, with the default text or an empty string.
void COskBufferManager::ResetListToDefaults(const COskValueList& values) {
    COskIntegerChanges integers;
    COskStringChanges texts;
    for (COskValue* value : values) {
        const COskValueDefinition* definition = value->Definition();
        if (definition && definition->IsNumeric())
            integers.emplace_back(value, definition->defaultValue);
        else
            texts.emplace_back(value, definition ? definition->defaultText : std::string());
    }
    // The integer handlers are asked first. If they cancel, the string handlers are never asked
    // and nothing is reset. Either list may be empty.
    if (m_handlers.OnBeforeSetInteger(integers))
        return;
    if (m_handlers.OnBeforeSetString(texts))
        return;
    COskBufferList changed;
    for (COskValue* value : values) {
        // Each value resets itself; the defaults shown to the handlers come from the definition,
        // not from this call.
        value->ResetToDefault();
        AddChangedValue(value);
        changed.push_back(value);
    }
    m_handlers.OnAfterSet(changed);
}

void COskBufferManager::ResetValueToDefault(COskValue* value) {
    const COskValueDefinition* definition = value->Definition();
    if (definition && definition->IsNumeric()) {
        if (m_handlers.OnBeforeSetInteger({{value, definition->defaultValue}}))
            return;
    } else if (m_handlers.OnBeforeSetString(
                   {{value, definition ? definition->defaultText : std::string()}})) {
        return;
    }
    value->ResetToDefault();
    AddChangedValue(value);
    m_handlers.OnAfterSet({value});
}

// One batch for the whole tree, so a single cancel leaves every value in it unchanged.
void COskBufferManager::ResetStructToDefaults(COskStruct* target) {
    CValueCollector collector;
    COskBufferOperation::Traverse(*target, collector);
    ResetListToDefaults(collector.values);
}

bool COskBufferManager::SetStructData(COskStruct* target, const std::vector<std::uint8_t>& bytes) {
    // Only a struct with both an image and values of its own can take new bytes, and only exactly
    // as many bytes as its image holds.
    std::vector<std::uint8_t>* image = target->Data();
    std::vector<COskValue>* values = target->ChildValues();
    if (!image || !values || image->size() != bytes.size())
        return false;
    // Each value is decoded from the new bytes by a copy pointed into them.
    std::vector<std::uint8_t> incoming = bytes;
    COskIntegerChanges integers;
    COskStringChanges texts;
    COskBufferList all;
    for (COskValue& value : *values) {
        // Decoding a copy leaves the live value and image untouched until every handler has
        // agreed.
        COskValue decoded = value;
        decoded.PointInto(target, incoming);
        const COskValueDefinition* definition = value.Definition();
        if (definition && definition->IsNumeric())
            integers.emplace_back(&value, decoded.GetInteger());
        else
            texts.emplace_back(&value, decoded.GetString());
        all.push_back(&value);
    }
    if (m_handlers.OnBeforeSetInteger(integers) || m_handlers.OnBeforeSetString(texts))
        return false;
    // The image is overwritten in one step, and only after neither handler cancelled; on a cancel,
    // false is answered and the old bytes are kept.
    std::copy(bytes.begin(), bytes.end(), image->begin());
    for (COskBuffer* value : all)
        AddChangedValue(value);
    m_handlers.OnAfterSet(all);
    return true;
}

// Reads the struct's own image first, then each child in order, then records and announces this
// struct's values. A handler answering true from OnBeforeRead takes over this struct: its image,
// its children and the recording are skipped, and true is answered.
bool COskBufferManager::ReadStructFrom(COskStruct* target, std::istream& in) {
    if (std::vector<std::uint8_t>* image = target->Data()) {
        if (m_handlers.OnBeforeRead(target, in))
            return true;
        if (!image->empty())
            in.read(reinterpret_cast<char*>(image->data()), static_cast<std::streamsize>(image->size()));
        // This check also catches a stream that had already failed, even when the image is empty
        // and nothing was read.
        if (!in)
            return false;
    }
    if (COskStructList* children = target->ChildStructs()) {
        for (auto& child : *children)
            if (!ReadStructFrom(child.get(), in))
                return false;
    }
    if (std::vector<COskValue>* values = target->ChildValues()) {
        COskValueList list;
        list.reserve(values->size());
        for (COskValue& value : *values)
            list.push_back(&value);
        // Values are recorded only after all children were read successfully.
        AddChangedValues(list);
        m_handlers.OnAfterRead(list);
    }
    return true;
}

bool COskBufferManager::TransmitChanges() {
    // Walks the change list in order without clearing it; ClearChanges empties it. Buffers that
    // are neither values nor structs are skipped, and the method always answers true.
    for (COskBuffer* buffer : m_changed) {
        if (m_excludedFromTransmission.count(buffer))
            continue;
        if (auto* value = dynamic_cast<COskValue*>(buffer))
            value->Transmit();
        else if (auto* target = dynamic_cast<COskStruct*>(buffer))
            target->Transmit();
    }
    UpdateMessageMonitors();
    return true;
}

void COskBufferManager::ExcludeFromTransmission(COskBuffer* buffer) {
    m_excludedFromTransmission.insert(buffer);
}

bool COskBufferManager::AddMessageMonitor(IOskMessageSource* source, const std::string& valueName) {
    auto monitor = std::make_shared<COskMessageMonitor>();
    // A monitor that fails to bind is dropped rather than kept.
    if (!monitor->Bind(source, valueName))
        return false;
    m_monitors.push_back(std::move(monitor));
    return true;
}

void COskBufferManager::UpdateMessageMonitors() {
    // Monitors are updated in the order they were added.
    for (const auto& monitor : m_monitors)
        monitor->Update(*this);
}
