// Number parsing and formatting of script attribute texts, against the bare C library calls
// (which ignore the "C"-locale guarantee) as the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/StringConversion.h"

namespace {

// With base 0, strtol takes the base from each prefix: it reads "  -0x10" as -16, "0x7F" as 127
// and "017" as octal 15.
const char* const kIntegers[] = {"1234", "  -0x10", "0x7F", "017", "-2147483648", "65535"};
// strtod reads the hexadecimal forms too: "0x1.8000000" as 1.5 and "-0x2" as -2.
const char* const kReals[] = {"1.5", "-0x2", "0x1.8000000", "3.14159", "100"};

void BM_ParseSignedLong(benchmark::State& state) {
    for (auto _ : state)
        for (const char* text : kIntegers) {
            std::int32_t value = 0;
            // Both the result and the parsed value pass through DoNotOptimize, so neither the call
            // nor its store can be dropped.
            benchmark::DoNotOptimize(U::ParseSignedLong(text, &value));
            benchmark::DoNotOptimize(value);
        }
}
BENCHMARK(BM_ParseSignedLong);

void BM_StrtolBaseline(benchmark::State& state) {
    for (auto _ : state)
        for (const char* text : kIntegers) {
            char* end = nullptr;
            benchmark::DoNotOptimize(std::strtol(text, &end, 0));
            benchmark::DoNotOptimize(end);
        }
}
BENCHMARK(BM_StrtolBaseline);

void BM_ParseReal(benchmark::State& state) {
    for (auto _ : state)
        for (const char* text : kReals) {
            double value = 0;
            benchmark::DoNotOptimize(U::ParseReal(text, &value));
            benchmark::DoNotOptimize(value);
        }
}
BENCHMARK(BM_ParseReal);

void BM_StrtodBaseline(benchmark::State& state) {
    for (auto _ : state)
        for (const char* text : kReals) {
            char* end = nullptr;
            benchmark::DoNotOptimize(std::strtod(text, &end));
            benchmark::DoNotOptimize(end);
        }
}
BENCHMARK(BM_StrtodBaseline);

void BM_FormatString(benchmark::State& state) {
    // The counter changes the text every iteration, so the formatting cannot be hoisted out of the
    // loop; the baseline does the same.
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(U::FormatString("%s.%d", "vs.patternEdit.cell", ++i));
}
BENCHMARK(BM_FormatString);

void BM_SnprintfBaseline(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        char buffer[510];
        // The longest result, "vs.patternEdit.cell." plus an int of up to 11 characters, is 31
        // characters, well inside the buffer.
        const int length = std::snprintf(buffer, sizeof buffer, "%s.%d", "vs.patternEdit.cell", ++i);
        // The baseline builds a std::string from the returned length, so it also pays for making a
        // string.
        benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(length)));
    }
}
BENCHMARK(BM_SnprintfBaseline);

} // namespace
