#pragma once
// For benchmarks whose sides make their destinations in every iteration: the allocator is held in the
// steady state of a long-running program, where the memory one read frees serves the next. Up to
// 32 MiB an allocation comes from the heap, which keeps its pages and has them touched before any
// benchmark runs; larger ones are mapped anew each time. Left to itself the allocator moves both
// thresholds after large frees, and whichever side ran first or after some other benchmark could be
// given new pages while the other reuses touched ones.
#include <malloc.h>

#include <cstdlib>

namespace bench {
inline const bool kSteadyAllocator = [] {
    constexpr std::size_t kLargest = 32 * 1024 * 1024;
    if (mallopt(M_MMAP_THRESHOLD, kLargest) != 1 || mallopt(M_TRIM_THRESHOLD, 1 << 30) != 1)
        return false;
    void* blocks[4];
    for (void*& block : blocks) {
        block = std::malloc(kLargest - 4096);
        for (std::size_t i = 0; block && i < kLargest - 4096; i += 4096)
            static_cast<volatile char*>(block)[i] = 0;
    }
    for (void* block : blocks)
        std::free(block);
    return true;
}();
} // namespace bench
