#pragma once
// A combo's division string table: name entries (their first character is a marker and dropped)
// open nested groups, count entries (starting with a decimal digit) take that many values of the
// combo's string table into the current group. This reads the counts and the group path of a value.
#include <cstdint>
#include <string>
#include <vector>

class COskDivisionTable {
public:
    static bool IsCountEntry(const std::string& entry);
    // The entry's leading decimal number, limited to 2^31 - 1; 0 for a name entry.
    static std::int32_t CountOf(const std::string& entry);
    // The sum of all count entries (64 bits, so no table overflows it).
    static std::int64_t CountSum(const std::vector<std::string>& table);
    // The names of the groups holding value `index`, each followed by the delimiter: the name
    // entries standing directly before the count entry at which the running sum first exceeds the
    // index. Empty when no count entry reaches it.
    static std::string Path(const std::vector<std::string>& table, std::int32_t index,
                            const std::string& delimiter);
};
