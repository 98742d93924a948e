/*
 * Keeps per-key banks of byte snapshots of a struct's image tail, and entries that map a selector
 * value to its struct, key and offset. BuildPrograms fills a bank from the current image while
 * resetting named values between snapshots. SelectProgram handles a selector change in this order:
 * it stores the tail into the program being left, loads the chosen program, sets the selector,
 * records it as changed in the buffer manager and transmits the struct. StoreProgram and
 * LoadProgram copy only as many bytes as both the tail and the program hold.
 */
#include "framework/core/OskProgramBank.h"

#include <algorithm>

#include "framework/core/OskBufferManager.h"

void COskProgramBank::AddEntry(COskValue* selector, COskStruct* target, std::int32_t key,
                               std::size_t offset) {
    m_entries[selector] = CEntry{target, key, offset};
}

const COskProgramBank::CEntry* COskProgramBank::FindEntry(const COskValue* selector) const {
    const auto it = m_entries.find(selector);
    return it == m_entries.end() ? nullptr : &it->second;
}

COskProgramBank::CProgram* COskProgramBank::Program(std::int32_t key, std::int32_t number) {
    // operator[] creates an empty bank for an unknown key, so the range check then returns none.
    std::vector<CProgram>& bank = m_banks[key];
    if (number < 0 || static_cast<std::size_t>(number) >= bank.size())
        return nullptr;
    return &bank[static_cast<std::size_t>(number)];
}

bool COskProgramBank::StoreProgram(const CEntry& entry, std::int32_t number) {
    CProgram* program = Program(entry.key, number);
    const std::vector<std::uint8_t>* image = entry.target ? entry.target->Data() : nullptr;
    if (!program || !image)
        return false;
    // Clamping keeps an offset past the end from indexing outside the image. Such an offset copies
    // 0 bytes, yet the call still returns true. Example: an image of 100 bytes, offset 40 and a
    // 60-byte program give from 40 and count 60.
    const std::size_t from = std::min(entry.offset, image->size());
    const std::size_t count = std::min(image->size() - from, program->size());
    std::copy_n(image->begin() + static_cast<std::ptrdiff_t>(from), count, program->begin());
    return true;
}

bool COskProgramBank::LoadProgram(const CEntry& entry, std::int32_t number) {
    CProgram* program = Program(entry.key, number);
    std::vector<std::uint8_t>* image = entry.target ? entry.target->Data() : nullptr;
    if (!program || !image)
        return false;
    const std::size_t from = std::min(entry.offset, image->size());
    const std::size_t count = std::min(image->size() - from, program->size());
    std::copy_n(program->begin(), count, image->begin() + static_cast<std::ptrdiff_t>(from));
    return true;
}

// Matches by address, so `wanted` must be a reference into m_entries, such as one returned by
// FindEntry.
COskValue* COskProgramBank::SelectorOf(const CEntry& wanted) const {
    for (const auto& [selector, entry] : m_entries)
        if (&entry == &wanted)
            return const_cast<COskValue*>(selector);
    return nullptr;
}

std::int32_t COskProgramBank::BuildPrograms(std::int32_t key, const std::vector<std::string>& names,
                                            COskStruct* target) {
    const CEntry* entry = nullptr;
    // With a target, the entry is matched by struct, otherwise by key. Either way the first match
    // in the map's selector-pointer order wins.
    for (const auto& [selector, candidate] : m_entries) {
        if (target ? candidate.target == target : candidate.key == key) {
            entry = &candidate;
            break;
        }
    }
    if (!entry || !entry->target || !entry->target->Data())
        return 0;
    std::vector<CProgram>& bank = m_banks[entry->key];
    bank.clear();
    const std::vector<std::uint8_t>& image = *entry->target->Data();
    const std::size_t from = std::min(entry->offset, image.size());
    // Resets are never undone, so they accumulate. For the names "a", DELIMITER, "b", DELIMITER,
    // program 0 has a at its default, and program 1 has both a and b at theirs.
    for (const std::string& name : names) {
        if (name == "DELIMITER") {
            bank.emplace_back(image.begin() + static_cast<std::ptrdiff_t>(from), image.end());
            continue;
        }
        COskValue* value = nullptr;
        if (entry->target->FindValue(name, value) && value->Definition())
            value->SetInteger(value->Definition()->defaultValue);
    }
    // The image is left holding the program that the selector currently names. A selector outside
    // the new bank leaves it unchanged.
    if (COskValue* selector = SelectorOf(*entry))
        LoadProgram(*entry, selector->GetInteger());
    return static_cast<std::int32_t>(bank.size());
}

bool COskProgramBank::SelectProgram(const COskIntegerChanges& changes) {
    if (changes.size() != 1)
        return false;
    auto [selector, number] = changes.front();
    const CEntry* entry = FindEntry(selector);
    if (!entry)
        return false;
    // An unchanged number returns true without storing, loading or transmitting.
    const std::int32_t current = selector->GetInteger();
    if (number == current)
        return true;
    // On failure the selector keeps its old number and nothing is sent.
    if (!StoreProgram(*entry, current) || !LoadProgram(*entry, number))
        return true;
    selector->SetInteger(number);
    m_manager.AddChangedValue(selector);
    entry->target->Transmit();
    return true;
}
