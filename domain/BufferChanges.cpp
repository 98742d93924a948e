/*
 * Thin wrappers over a buffer manager for finding, setting and refreshing values. Each function
 * resolves its manager through ManagerOf, which falls back to the framework's own. Setting or
 * refreshing only records a change. Recorded changes stay pending until FlushBufferChanges runs,
 * either through a function's flush flag or through a later call.
 */
#include "domain/BufferChanges.h"

#include "framework/core/OskFramework.h"

#include <algorithm>

namespace {

COskBufferManager& ManagerOf(COskBufferManager* manager) {
    return manager ? *manager : OskFramework().BufferManager();
}

} // namespace

COskValue* FindBuffer(const std::string& name, COskBufferManager* manager) {
    COskValue* value = nullptr;
    return ManagerOf(manager).FindValue(name, value) ? value : nullptr;
}

COskValue* ResolveBuffer(COskValue* cached, const std::string& name) {
    return cached ? cached : FindBuffer(name);
}

void FlushBufferChanges(COskBufferManager* manager) {
    COskBufferManager& buffers = ManagerOf(manager);
    // Views are refreshed while the changes are still recorded, and the record is cleared only
    // afterwards.
    buffers.RefreshViews();
    buffers.ClearChanges();
}

void SetBufferValue(COskValue* value, std::int32_t integer, COskBufferManager* manager, bool clamp, bool flush) {
    if (!value)
        return;
    COskBufferManager& buffers = ManagerOf(manager);
    const COskValueDefinition* definition = value->Definition();
    // Without a definition, the integer itself is used as the index.
    std::int32_t index = integer;
    if (definition) {
        if (clamp)
            integer = std::clamp(integer, std::min(definition->minimum, definition->maximum),
                                 std::max(definition->minimum, definition->maximum));
        index = definition->IndexOf(integer);
    }
    buffers.SetValueByIndex(value, index);
    if (flush)
        FlushBufferChanges(&buffers);
}

void SetBufferText(COskValue* value, const std::string& text, std::size_t length, COskBufferManager* manager,
                   bool flush) {
    if (!value)
        return;
    // Example with length 4: "AB" becomes "AB\0\0" and then "AB  ". "A\0CD" becomes "A   ",
    // because everything from the first zero on is blanked.
    std::string fitted = text.substr(0, std::min(text.size(), length));
    fitted.resize(length, '\0');
    const std::size_t zero = fitted.find('\0');
    if (zero != std::string::npos)
        std::fill(fitted.begin() + static_cast<std::ptrdiff_t>(zero), fitted.end(), ' ');
    COskBufferManager& buffers = ManagerOf(manager);
    buffers.SetStringValue(value, fitted);
    if (flush)
        FlushBufferChanges(&buffers);
}

void RefreshBuffer(COskValue* value, COskBufferManager* manager) {
    // Writing the current index back leaves the selection unchanged but still passes through the
    // manager.
    if (value)
        ManagerOf(manager).SetValueByIndex(value, value->GetIndex());
}

void RefreshAndFlushBuffer(COskValue* value, COskBufferManager* manager) {
    RefreshBuffer(value, manager);
    FlushBufferChanges(manager);
}

void RefreshBufferByName(const std::string& name, COskBufferManager* manager) {
    // An unknown name gives null, which RefreshBuffer ignores, but the flush still runs.
    RefreshAndFlushBuffer(FindBuffer(name, manager), manager);
}

std::int32_t BufferInteger(const COskValue* value, std::int32_t fallback) {
    return value ? value->GetInteger() : fallback;
}
