/*
 * Builds popup menu items from a string table, either one per entry or one per group of entries.
 * The printers turn a key into the item label. The creators call a printer and return a newly
 * allocated item, or a null item for keys they do not cover.
 */
#include "framework/gui/OskStringTablePopupMenuUtility.h"

#include <algorithm>
#include <cstdio>

namespace {
using CUtility = COskStringTablePopupMenuUtility;
} // namespace

// Keys outside the table print as an empty label.
std::string CUtility::CElementItemPrinter::Print(long key) {
    return key >= 0 && key < m_table.Count() ? m_table.At(static_cast<std::size_t>(key)) : std::string();
}

std::pair<COskPopupMenuItem*, bool> CUtility::CElementItemCreator::Create(long key) {
    return {new COskPopupMenuItem(m_printer->Print(key)), true};
}

// A table label is its entry followed by "...". Without a table the label is key plus offset,
// right-aligned to a width clamped to 0..32, so it always fits the 64-byte buffer.
std::string CUtility::CDivisionItemPrinter::Print(long key) {
    if (m_table)
        return (key >= 0 && key < m_table->Count() ? m_table->At(static_cast<std::size_t>(key)) : std::string()) +
               "...";
    char text[64];
    std::snprintf(text, sizeof text, "%*ld", static_cast<int>(std::clamp(m_width, 0, 32)), key + m_offset);
    return std::string(text) + "...";
}

// When count is not a multiple of size, the sizes are evened out over the same number of groups: 9
// values in fours would be 4, 4, 1, but here they become 3 groups of 3 starting at 0, 3 and 6.
// Counting in 64 bits keeps start + size from overflowing near the 32-bit limit.
std::vector<std::int32_t> CUtility::DivisionStarts(std::int32_t count, std::int32_t size) {
    std::vector<std::int32_t> starts;
    if (count <= 0 || size <= 0)
        return starts;
    if (count % size != 0) {
        const std::int32_t groups = count / size + 1;
        size = count / groups + (count % groups != 0 ? 1 : 0);
    }
    for (std::int64_t start = 0; start < count; start += size)
        starts.push_back(static_cast<std::int32_t>(start));
    return starts;
}

CUtility::CDivisionItemCreator::CDivisionItemCreator(std::unique_ptr<IPrinter> printer, std::int32_t count,
                                                     std::int32_t size)
    : m_printer(std::move(printer)), m_starts(DivisionStarts(count, size)) {}

CUtility::CDivisionItemCreator::CDivisionItemCreator(const COskStringTable& table, std::int32_t count,
                                                     std::int32_t size)
    : CDivisionItemCreator(std::make_unique<CDivisionItemPrinter>(table), count, size) {}

// Only keys that are group starts make an item; starts are ascending, so the binary search is
// valid. Any other key gives a null item and false.
std::pair<COskPopupMenuItem*, bool> CUtility::CDivisionItemCreator::Create(long key) {
    if (!std::binary_search(m_starts.begin(), m_starts.end(), static_cast<std::int32_t>(key)))
        return {nullptr, false};
    return {new COskPopupMenuItem(m_printer->Print(key)), true};
}
