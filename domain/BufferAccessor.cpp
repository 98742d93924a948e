/*
 * Holds the fixed list of value names in Slot order and resolves each one into m_values once, when
 * Bind runs. The header's accessors then read only the cached pointers. Bind passes every name
 * through BindArray with all counts at 1, so each name is looked up exactly as written. Lookup
 * asks the attached root struct when there is one, and asks the manager only when there is not.
 */
#include "domain/BufferAccessor.h"

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskStruct.h"

#include <cstdio>

namespace {

// Indexed by Slot: the order must match the enum entry for entry, or every accessor reads the
// wrong value.
constexpr const char* kSlotNames[CBufferAccessor::kSlotCount] = {
    "vs.common.songName",
    "vs.common.tempo",
    "vs.common.volume",
    "vs.patternEdit.currentBank",
    "vs.arrangeEdit.currentBank",
    "vs.drumKitEdit.currentBank",
    "vs.patternEdit.currentNumber",
    "vs.arrangeEdit.currentNumber",
    "vs.drumKitEdit.currentNumber",
    "vs.patternEdit.update",
    "vs.arrangeEdit.update",
    "vs.drumKitEdit.update",
    "vs.patternEdit.isEdit",
    "vs.arrangeEdit.isEdit",
    "vs.drumKitEdit.isEdit",
    "vs.patternEdit.name",
    "vs.patternEdit.length",
    "vs.patternEdit.timeSig",
    "vs.patternEdit.velocity",
    "vs.patternEdit.tickResolution",
    "vs.patternEdit.visibleMeasure",
    "vs.arrangeEdit.name",
    "vs.arrangeEdit.cellWidth",
    "vs.drumKitEdit.noteNumber",
    "vs.drumKitEdit.pan",
    "vs.panel.readSong",
    "vs.panel.writePattern",
    "vs.panel.writeArrange",
    "vs.panel.writeDrumKit",
    "vs.panel.toneCopy",
};

// Always passes three integers, and printf ignores those the pattern has no placeholder for.
// Output longer than 511 characters is cut. Example: "a.%d.%d" with 2 and 5 gives "a.2.5".
std::string Format(const std::string& pattern, int a, int b = 0, int c = 0) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), a, b, c);
    return buffer;
}

} // namespace

CBufferAccessor& CBufferAccessor::Instance() {
    // Allocated once and never deleted, so it stays usable during static destruction.
    static CBufferAccessor* instance = new CBufferAccessor;
    return *instance;
}

const char* CBufferAccessor::SlotName(std::size_t slot) {
    // An out-of-range slot gives an empty name, not null.
    return slot < kSlotCount ? kSlotNames[slot] : "";
}

void CBufferAccessor::Bind() {
    for (std::size_t slot = 0; slot < kSlotCount; ++slot)
        BindArray(kSlotNames[slot], 1, 1, 1, slot);
}

COskValue* CBufferAccessor::Lookup(const std::string& name) const {
    COskValue* value = nullptr;
    // With a root attached, a miss there is final: the manager is not asked.
    if (m_root)
        return m_root->FindValue(name, value) ? value : nullptr;
    if (m_manager)
        return m_manager->FindValue(name, value) ? value : nullptr;
    return nullptr;
}

void CBufferAccessor::BindArray(const std::string& pattern, int outer, int middle, int inner, std::size_t first) {
    std::size_t slot = first;
    for (int i = 0; i < outer; ++i)
        for (int j = 0; j < middle; ++j)
            for (int k = 0; k < inner; ++k, ++slot) {
                // Names that would run past the last slot are dropped without notice.
                if (slot >= kSlotCount)
                    return;
                std::string name;
                // Example: outer 1, middle 2 and inner 3, starting at slot 4, fill slots 4 to 9
                // with Format(pattern, j, k), with k changing fastest.
                if (outer != 1)
                    name = Format(pattern, i, j, k);
                else if (middle != 1)
                    name = Format(pattern, j, k);
                else if (inner != 1)
                    name = Format(pattern, k);
                else
                    name = pattern;
                m_values[slot] = Lookup(name);
            }
}
