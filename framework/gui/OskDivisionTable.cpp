/*
 * Reads a division table's counts, and the group path of a value, by walking its entries in order
 * and summing their counts.
 */
#include "framework/gui/OskDivisionTable.h"

#include <limits>

bool COskDivisionTable::IsCountEntry(const std::string& entry) {
    return !entry.empty() && entry[0] >= '0' && entry[0] <= '9';
}

// Reading stops at the first non-digit and saturates at the int32 maximum. So "12a" reads 12, and
// a very long run of digits reads 2147483647.
std::int32_t COskDivisionTable::CountOf(const std::string& entry) {
    std::int64_t n = 0;
    for (char c : entry) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        if (n > std::numeric_limits<std::int32_t>::max())
            return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(n);
}

std::int64_t COskDivisionTable::CountSum(const std::vector<std::string>& table) {
    std::int64_t sum = 0;
    for (const std::string& entry : table)
        sum += CountOf(entry);
    return sum;
}

std::string COskDivisionTable::Path(const std::vector<std::string>& table, std::int32_t index,
                                    const std::string& delimiter) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!IsCountEntry(table[i]))
            continue;
        sum += CountOf(table[i]);
        // The value falls in this count's block once the running sum passes it. Example: with
        // counts 3 and 4, index 5 is reached at the second count, where the sum is 7.
        if (sum <= index)
            continue;
        // Only the run of name entries directly before this count forms the path, each with its
        // first character dropped.
        std::size_t first = i;
        while (first > 0 && !IsCountEntry(table[first - 1]))
            --first;
        std::string path;
        for (std::size_t n = first; n < i; ++n)
            path += (table[n].empty() ? std::string() : table[n].substr(1)) + delimiter;
        return path;
    }
    return {};
}
