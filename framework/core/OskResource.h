#pragma once
// A named resource of the script, the named tables of texts and of integers, and the name map in
// which the resource manager keeps each kind. Names compare byte for byte.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskScriptDefinition.h"

class COskTextOut;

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

// A "stringTable": every "table" attribute, XML entities decoded, read as an escaped comma list.
class COskStringTable : public COskTable<std::string> {
public:
    using COskTable::COskTable;
    // False with "String table %s has no element.\n" when no item was read.
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // "table": the items joined by ", ", with "\" written "\\" and "," written "\c".
    bool WriteAttributes(COskScriptAttributes& attributes) const override;
    // The index of the last entry whose number (digits, '.' and '-' of its text) does not exceed the
    // number in `text`; 0 when the first entry already does or `text` holds no number.
    std::int32_t FindNumericIndex(const std::string& text) const;
};

// A "numberTable": every "table" attribute read as a comma list of "%li" integers.
class COskIntegerTable : public COskTable<std::int32_t> {
public:
    using COskTable::COskTable;
    // False with "Number table has invalid element. : %s\n" (first 400 characters) or
    // "Number table %s has no element.\n".
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool WriteAttributes(COskScriptAttributes& attributes) const override;
};

// One kind of resource by name; owns them.
template <class T> class COskResources {
public:
    // The resource of exactly that name, or none.
    T* Find(const std::string& name) const {
        const auto it = m_map.find(name);
        return it == m_map.end() ? nullptr : it->second.get();
    }
    // False (and the resource dropped) when the name is taken.
    bool Insert(const std::string& name, std::unique_ptr<T> resource) {
        return m_map.emplace(name, std::move(resource)).second;
    }
    void Clear() { m_map.clear(); }
    std::size_t Count() const { return m_map.size(); }
    const std::map<std::string, std::unique_ptr<T>>& Map() const { return m_map; }

private:
    std::map<std::string, std::unique_ptr<T>> m_map;
};
