// Stepping a loop and evaluating an envelope run on the audio thread: they must not allocate.
// Allocations are counted through the sanitizer allocator's hooks where the tests run under
// AddressSanitizer, and otherwise by a replacement of the plain global operator new that forwards
// to malloc.
#include "sample/base/EnvelopeCurve.h"
#include "sample/base/LoopFrameIterator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

const void* volatile g_sink = nullptr;
std::atomic<long> g_allocations{0};
thread_local bool t_counting = false;

void CountAllocation() {
    if (t_counting)
        ++g_allocations;
}

#if defined(__SANITIZE_ADDRESS__)
void MallocHook(const volatile void*, std::size_t) {
    CountAllocation();
}
void FreeHook(const volatile void*) {}
const bool g_hooked = __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook) != 0;
#else
const bool g_hooked = true;
#endif

// Counts the allocations made on this thread while it lives.
class CAllocationCounter {
public:
    CAllocationCounter() : m_start(g_allocations.load()) { t_counting = true; }
    ~CAllocationCounter() { t_counting = false; }
    long Count() const { return g_allocations.load() - m_start; }

private:
    long m_start;
};

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
// Kept out of line: inlined into a caller, GCC would take free() of new's memory for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    CountAllocation();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return ::operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    CountAllocation();
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#endif

namespace {

TEST(NoAllocation, CounterSeesAllocations) {
    ASSERT_TRUE(g_hooked);
    CAllocationCounter counter;
    std::vector<int> allocates(3);
    g_sink = allocates.data();
    EXPECT_EQ(counter.Count(), 1);
}

TEST(NoAllocation, SteppingALoop) {
    for (int mode : {0, 1, 3, 7, 8, 9, 11, 15}) {
        SL::CLoopFrameIterator it(0, SL::CLoopMode(mode), 100, 200, +1);
        SL::CMirrorFrameIterator mirror(0, 50, SL::CLoopMode(mode), 100, 200);
        long sum = 0;
        CAllocationCounter counter;
        for (int i = 0; i < 5000; ++i) {
            it.StepForward();
            sum += it.Frame();
        }
        it.Seek(12345);
        it.StepBackward();
        sum += mirror.Seek(7);
        EXPECT_EQ(counter.Count(), 0) << "mode " << mode;
        EXPECT_NE(sum, 0);
    }
}

TEST(NoAllocation, EvaluatingAnEnvelope) {
    using CurveType = SL::IEnvelope::CCurveType;
    for (CurveType::EId type : {CurveType::kLinear, CurveType::kLogarithmic, CurveType::kSpline}) {
        SL::CEnvelope envelope;
        for (int i = 0; i < 20; ++i)
            envelope.insert({i * 100.0, (i % 3) * 0.4, false});
        envelope.SetCurveType(type);
        const SL::CEnvelopeCurve curve(envelope);
        SL::CEnvelopeCursor cursor(envelope);
        double sum = 0;
        CAllocationCounter counter;
        cursor.Seek(-50.0);
        for (int i = 0; i < 2500; ++i) {
            sum += cursor.Value();
            cursor.Increment();
            sum += curve.ValueAt(i * 0.9);
        }
        EXPECT_EQ(counter.Count(), 0) << "curve type " << type;
        EXPECT_GT(sum, 0.0);
    }
}

} // namespace
