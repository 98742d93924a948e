#pragma once
// A small mutation fuzzer for readers of outside input, run inside the test suite under the
// sanitizers: it feeds a reader the seed inputs and a bounded number of mutated copies of them.
// The same target function can be linked into libFuzzer where clang is used.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace qmtest {

using FuzzTarget = std::function<void(const std::uint8_t* data, std::size_t size)>;

// Feeds every seed, then `iterations` mutations (bit flips, byte sets to boundary values, cuts,
// duplicated runs, inserted bytes and overwritten 32-bit fields). Deterministic for one seed value.
inline void RunFuzz(const std::vector<std::vector<std::uint8_t>>& seeds, const FuzzTarget& target,
                    int iterations = 20000, std::uint32_t randomSeed = 12345) {
    std::mt19937 rng(randomSeed);
    auto below = [&rng](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    static const std::uint8_t kBoundary[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    static const std::uint32_t kBoundary32[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x7FFFFFF0, 0x10000};

    for (const auto& seed : seeds)
        target(seed.data(), seed.size());
    if (seeds.empty())
        return;

    std::vector<std::uint8_t> input;
    for (int i = 0; i < iterations; ++i) {
        input = seeds[below(seeds.size())];
        const int mutations = 1 + static_cast<int>(below(4));
        for (int m = 0; m < mutations; ++m) {
            switch (below(6)) {
            case 0:
                if (!input.empty())
                    input[below(input.size())] ^= static_cast<std::uint8_t>(1u << below(8));
                break;
            case 1:
                if (!input.empty())
                    input[below(input.size())] = kBoundary[below(sizeof kBoundary)];
                break;
            case 2:
                input.resize(below(input.size() + 1));
                break;
            case 3:
                if (!input.empty()) {
                    const std::size_t from = below(input.size());
                    const std::size_t len = 1 + below(std::min<std::size_t>(64, input.size() - from));
                    std::vector<std::uint8_t> run(input.begin() + from, input.begin() + from + len);
                    input.insert(input.begin() + below(input.size() + 1), run.begin(), run.end());
                }
                break;
            case 4:
                input.insert(input.begin() + below(input.size() + 1), static_cast<std::uint8_t>(rng()));
                break;
            case 5:
                if (input.size() >= 4) {
                    const std::uint32_t v = kBoundary32[below(std::size(kBoundary32))];
                    const std::size_t at = below(input.size() - 3);
                    for (int b = 0; b < 4; ++b)
                        input[at + b] = static_cast<std::uint8_t>(v >> (8 * (rng() & 1 ? b : 3 - b)));
                }
                break;
            }
        }
        target(input.data(), input.size());
    }
}

} // namespace qmtest
