#pragma once
// Objects taken out of use while another thread may still hold a reference: each is kept here
// until this list holds its last one, and is then released by a later Retire or Reap, on that
// caller's thread. So a thread that only drops references (the audio thread) never frees.
#include <memory>
#include <mutex>
#include <vector>

class CRetiredObjects {
public:
    CRetiredObjects() = default;
    CRetiredObjects(const CRetiredObjects&) = delete;
    CRetiredObjects& operator=(const CRetiredObjects&) = delete;

    // Keeps the object (null is ignored) and releases those no other thread holds any more.
    template <class T> void Retire(std::shared_ptr<T> object) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (object)
            m_objects.push_back(std::shared_ptr<const void>(std::move(object)));
        ReapLocked();
    }
    void Reap() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ReapLocked();
    }
    std::size_t Size() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_objects.size();
    }

private:
    void ReapLocked() {
        std::erase_if(m_objects, [](const std::shared_ptr<const void>& object) { return object.use_count() == 1; });
    }

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<const void>> m_objects;
};
