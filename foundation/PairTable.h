#pragma once
// Two-column lookup tables whose last row answers every lookup that finds nothing, and the string
// table that names the values of an enumeration. Lookups never fail; the fallback row takes part in
// no comparison.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace GT {

template <class K, class V> class CPairTable {
public:
    using Row = std::pair<K, V>;

    CPairTable(const Row* rows, std::size_t count, const Row& fallback) {
        m_rows.assign(rows, rows + count);
        m_rows.push_back(fallback);
    }
    CPairTable(const std::vector<Row>& rows, const Row& fallback) { CPairTable::Assign(rows, fallback); }
    CPairTable(std::initializer_list<Row> rows, const Row& fallback) : m_rows(rows) {
        m_rows.push_back(fallback);
    }
    virtual ~CPairTable() = default;

    // Replaces the rows and appends the fallback row.
    virtual void Assign(const std::vector<Row>& rows, const Row& fallback) {
        m_rows = rows;
        m_rows.push_back(fallback);
    }

    // Number of rows, the fallback row included (at least 1).
    std::size_t Size() const { return m_rows.size(); }
    const Row& RowAt(std::size_t index) const { return m_rows[index]; }
    const std::vector<Row>& Rows() const { return m_rows; }

    // Index of the first row before the last whose key equals `key`; the last row's index otherwise.
    std::size_t IndexOfKey(const K& key) const {
        if (m_rows.size() < 2)
            return 0;
        const std::size_t last = m_rows.size() - 1;
        for (std::size_t i = 0; i < last; ++i)
            if (m_rows[i].first == key)
                return i;
        return last;
    }
    const V& ValueOfKey(const K& key) const { return m_rows[IndexOfKey(key)].second; }
    const V& ValueOf(const K& key) const { return ValueOfKey(key); }

    // Index of the first row before the last whose value equals `value` exactly; the last row's otherwise.
    std::size_t IndexOfValue(const V& value) const {
        const std::size_t last = m_rows.size() - 1;
        for (std::size_t i = 0; i < last; ++i)
            if (m_rows[i].second == value)
                return i;
        return last;
    }
    const Row& RowOfValue(const V& value) const { return m_rows[IndexOfValue(value)]; }
    const K& KeyOf(const V& value) const { return RowOfValue(value).first; }

private:
    std::vector<Row> m_rows;
};

// The names of one enumeration; by convention its fallback row has an empty name (e.g. -1 and ""),
// which makes every unnamed value invalid.
class CStringTable : public CPairTable<int, std::string> {
public:
    using CPairTable<int, std::string>::CPairTable;
};

} // namespace GT
