/*
 * Wraps a std::mutex and records the owning thread's id beside it, so each call can tell the owner
 * from other threads. The locker remembers whether it holds the lock, so a repeated Lock or Unlock
 * on it does nothing.
 */
#include "foundation/Mutex.h"

#include <cassert>

namespace GT {

std::unique_ptr<IMutex> IMutex::Create() {
    return std::make_unique<CMutex>();
}

void CMutex::Lock() {
    const std::thread::id self = std::this_thread::get_id();
    // Only the owner ever stores its own id, so a matching relaxed read means this thread holds
    // the mutex.
    if (m_owner.load(std::memory_order_relaxed) == self) {
        // Allowed, but the first Unlock will release the mutex for both holders.
        assert(!"CMutex locked again by its owner");
        return;
    }
    m_mutex.lock();
    m_owner.store(self, std::memory_order_relaxed);
}

void CMutex::Unlock() {
    if (m_owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return;
    // The owner is cleared before the unlock, so the thread that locks next never finds this
    // thread's id there.
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
}

bool CMutex::TryLock() {
    const std::thread::id self = std::this_thread::get_id();
    // The owner check comes first because calling try_lock on a std::mutex the caller already
    // holds is undefined.
    if (m_owner.load(std::memory_order_relaxed) == self || !m_mutex.try_lock())
        return false;
    m_owner.store(self, std::memory_order_relaxed);
    return true;
}

bool CMutex::IsOwnedByCurrentThread() const {
    return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

CMutexLocker::CMutexLocker(IMutex& mutex, bool lockNow) : m_mutex(mutex) {
    if (lockNow)
        Lock();
}

CMutexLocker::~CMutexLocker() {
    Unlock();
}

void CMutexLocker::Lock() {
    if (m_locked)
        return;
    m_mutex.Lock();
    m_locked = true;
}

void CMutexLocker::Unlock() {
    if (!m_locked)
        return;
    m_mutex.Unlock();
    m_locked = false;
}

} // namespace GT
