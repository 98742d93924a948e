#pragma once
// An immutable snapshot that writers replace while a real-time reader keeps a copy of it. The
// reader refreshes its copy without waiting (a writer swapping at that moment leaves it the one
// it has) and never drops a last reference: a replaced snapshot is retired, released by a later
// writer once no copy holds it. The mutex is held only to copy or swap the pointer.
#include "foundation/RetiredObjects.h"

#include <memory>
#include <mutex>

template <class T> class CSnapshotSlot {
public:
    std::shared_ptr<T> Load() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }
    // Makes the copy the newest snapshot unless a writer holds the slot; never waits.
    void TryRefresh(std::shared_ptr<T>& copy) const {
        std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
        if (lock.owns_lock() && copy != m_value)
            copy = m_value;
    }
    void Store(std::shared_ptr<T> value) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_value.swap(value);
        }
        m_retired.Retire(std::move(value));
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<T> m_value;
    CRetiredObjects m_retired;
};
