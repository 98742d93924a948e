#pragma once
// Counts heap allocations and frees made on the calling thread, for tests of code that runs on the
// audio thread and must do neither. Under AddressSanitizer the sanitizer allocator's hooks count;
// otherwise one source file of the test program replaces the plain global operator new by writing
// QM_COUNTING_OPERATOR_NEW() at file scope (frees are then those of operator delete).
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace qmtest {

inline std::atomic<long> g_allocations{0};
inline std::atomic<long> g_frees{0};
inline thread_local bool t_countingAllocations = false;

inline void CountAllocation() {
    if (t_countingAllocations)
        ++g_allocations;
}

inline void CountFree(const volatile void* p) {
    if (p && t_countingAllocations)
        ++g_frees;
}

#if defined(__SANITIZE_ADDRESS__)
inline void AllocationMallocHook(const volatile void*, std::size_t) {
    CountAllocation();
}
inline void AllocationFreeHook(const volatile void* p) {
    CountFree(p);
}
// True once allocations can be counted.
inline const bool g_allocationsHooked =
    __sanitizer_install_malloc_and_free_hooks(AllocationMallocHook, AllocationFreeHook) != 0;
#else
inline const bool g_allocationsHooked = true;
#endif

// Counts the allocations and frees made on this thread while it lives.
class CAllocationCounter {
public:
    CAllocationCounter() : m_start(g_allocations.load()), m_freeStart(g_frees.load()) { t_countingAllocations = true; }
    ~CAllocationCounter() { t_countingAllocations = false; }
    CAllocationCounter(const CAllocationCounter&) = delete;
    CAllocationCounter& operator=(const CAllocationCounter&) = delete;
    long Count() const { return g_allocations.load() - m_start; }
    long Frees() const { return g_frees.load() - m_freeStart; }

private:
    long m_start;
    long m_freeStart;
};

} // namespace qmtest

#if defined(__SANITIZE_ADDRESS__)
#define QM_COUNTING_OPERATOR_NEW()
#else
// Kept out of line: inlined into a caller, GCC would take free() of new's memory for a mismatch.
#define QM_COUNTING_OPERATOR_NEW()                                                                           \
    [[gnu::noinline]] void* operator new(std::size_t size) {                                                 \
        qmtest::CountAllocation();                                                                           \
        if (void* p = std::malloc(size ? size : 1))                                                          \
            return p;                                                                                        \
        throw std::bad_alloc();                                                                              \
    }                                                                                                        \
    [[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }                \
    [[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                 \
        qmtest::CountAllocation();                                                                           \
        return std::malloc(size ? size : 1);                                                                 \
    }                                                                                                        \
    [[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {           \
        return ::operator new(size, tag);                                                                    \
    }                                                                                                        \
    [[gnu::noinline]] void operator delete(void* p) noexcept {                                               \
        qmtest::CountFree(p);                                                                                \
        std::free(p);                                                                                        \
    }                                                                                                        \
    [[gnu::noinline]] void operator delete[](void* p) noexcept { ::operator delete(p); }                     \
    [[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }          \
    [[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }        \
    [[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }\
    [[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
#endif
