#pragma once
// Weak references to objects, ordered by descending priority and, within a priority, by insertion.
// Entries whose object has gone are skipped when walking and purged when an entry is added; the
// set never keeps an object alive.
#include <algorithm>
#include <memory>
#include <vector>

namespace GT {

template <class T> class CSafeReferenceSet {
public:
    // Adds the object unless it is already in the set.
    void Add(const std::weak_ptr<T>& reference, int priority) {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const CEntry& entry) { return entry.reference.expired(); }),
                        m_entries.end());
        const std::shared_ptr<T> object = reference.lock();
        for (const CEntry& entry : m_entries)
            if (entry.reference.lock() == object)
                return;
        const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const CEntry& entry) { return entry.priority < priority; });
        m_entries.insert(at, CEntry{reference, priority});
    }
    // True when no entry refers to a living object.
    bool IsEmpty() const {
        return std::none_of(m_entries.begin(), m_entries.end(),
                            [](const CEntry& entry) { return !entry.reference.expired(); });
    }
    // Calls f with a strong reference to every living object, in order.
    template <class F> void ForEach(F&& f) const {
        for (const CEntry& entry : m_entries)
            if (std::shared_ptr<T> object = entry.reference.lock())
                f(object);
    }
    std::size_t EntryCount() const { return m_entries.size(); }
    void Clear() { m_entries.clear(); }

private:
    struct CEntry {
        std::weak_ptr<T> reference;
        int priority;
    };
    std::vector<CEntry> m_entries;
};

} // namespace GT
