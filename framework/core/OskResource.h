#pragma once
// A named resource of the script, and the named tables of texts and of integers.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/OskScriptDefinition.h"

class COskResource {
public:
    virtual ~COskResource() = default;
    // Takes every "name" attribute out of the list (the last gives the name).
    virtual bool ReadAttributes(COskScriptAttributes& attributes);
    // Appends a "name" attribute with the name.
    virtual bool WriteAttributes(COskScriptAttributes& attributes) const;

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

private:
    std::string m_name;
};

template <class T> class COskTable : public COskResource {
public:
    COskTable() = default;
    explicit COskTable(std::vector<T> entries) : m_entries(std::move(entries)) {}

    // No range check: callers keep 0 <= index < Count().
    virtual const T& At(std::size_t index) const { return m_entries[index]; }
    // The index of the first equal entry, or Count() when there is none.
    virtual std::int32_t IndexOf(const T& entry) const {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i] == entry)
                return static_cast<std::int32_t>(i);
        }
        return Count();
    }
    virtual std::int32_t Count() const { return static_cast<std::int32_t>(m_entries.size()); }

    std::vector<T>& Entries() { return m_entries; }
    const std::vector<T>& Entries() const { return m_entries; }

private:
    std::vector<T> m_entries;
};

using COskIntegerTable = COskTable<std::int32_t>;
using COskStringTable = COskTable<std::string>;
