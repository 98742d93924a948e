#pragma once
// A shared pointer that one thread replaces while others take copies of it. The mutex is held
// only to copy or swap the pointer, never while an object is destroyed.
#include <memory>
#include <mutex>

template <class T> class CSharedSlot {
public:
    std::shared_ptr<T> Load() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }
    void Store(std::shared_ptr<T> value) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_value.swap(value);
        }
        // The old object, if this was its last holder, goes here, outside the lock.
    }
    // Empties the slot when it still holds the expected object; true when it did.
    bool ClearIf(const std::shared_ptr<T>& expected) {
        std::shared_ptr<T> old;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_value != expected)
            return false;
        old.swap(m_value);
        return true;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<T> m_value;
};
