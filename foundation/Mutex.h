#pragma once
// A mutex that does not nest, and its scoped locker. Lock by the owner does nothing and its first
// Unlock releases the mutex; Unlock by any other thread does nothing. Debug builds assert on a
// re-lock by the owner, since an inner locker would silently drop the outer one's lock.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace GT {

class IMutex {
public:
    virtual ~IMutex() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Takes the mutex when it is free, never waiting; false when another thread holds it, or when
    // the caller holds it already (it is not taken twice).
    virtual bool TryLock() = 0;

    // A new CMutex.
    static std::unique_ptr<IMutex> Create();
};

class CMutex : public IMutex {
public:
    CMutex() = default;
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;
    ~CMutex() override = default;

    void Lock() override;
    void Unlock() override;
    bool TryLock() override;

    // True when the calling thread holds the mutex.
    bool IsOwnedByCurrentThread() const;

private:
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
};

// Locks on construction (unless told not to) and unlocks on destruction when it holds the lock.
class CMutexLocker {
public:
    explicit CMutexLocker(IMutex& mutex, bool lockNow = true);
    CMutexLocker(const CMutexLocker&) = delete;
    CMutexLocker& operator=(const CMutexLocker&) = delete;
    ~CMutexLocker();

    void Lock();
    void Unlock();
    bool IsLocked() const { return m_locked; }

private:
    IMutex& m_mutex;
    bool m_locked = false;
};

} // namespace GT
