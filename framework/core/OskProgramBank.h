#pragma once
// Byte snapshots ("programs") of the tail of a leaf struct's image, one per program number, kept in
// banks by key. Changing a registered selector value saves the program being left, loads the chosen
// one and sends the struct to the device.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/core/OskBufferHandler.h"

class COskBufferManager;
class COskStruct;
class COskValue;

class COskProgramBank {
public:
    struct CEntry {
        COskStruct* target = nullptr;
        std::int32_t key = 0;
        // Where the banked part of the image begins; it runs to the end.
        std::size_t offset = 0;
    };
    using CProgram = std::vector<std::uint8_t>;

    explicit COskProgramBank(COskBufferManager& manager) : m_manager(manager) {}

    // Replaces an earlier entry of the same selector.
    void AddEntry(COskValue* selector, COskStruct* target, std::int32_t key, std::size_t offset);
    const CEntry* FindEntry(const COskValue* selector) const;
    // None when the number is negative or not below the bank's program count.
    CProgram* Program(std::int32_t key, std::int32_t number);
    bool StoreProgram(const CEntry& entry, std::int32_t number);
    bool LoadProgram(const CEntry& entry, std::int32_t number);
    // Empties the entry's bank, then walks `names`: "DELIMITER" appends a program of the current
    // banked bytes, any other item names a value of the struct to set to its default. Loads the
    // selector's program and answers how many were made (0 when no entry matches; unknown names
    // are skipped).
    std::int32_t BuildPrograms(std::int32_t key, const std::vector<std::string>& names, COskStruct* target);
    // One requested change of a registered selector: true when handled (also when nothing had to
    // change or a program is missing).
    bool SelectProgram(const COskIntegerChanges& changes);

private:
    COskValue* SelectorOf(const CEntry& entry) const;

    COskBufferManager& m_manager;
    std::map<const COskValue*, CEntry> m_entries;
    std::map<std::int32_t, std::vector<CProgram>> m_banks;
};
