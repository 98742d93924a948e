// Merging a 32-track format-1 file of about 1 MiB into one track, against copying the same bytes.
#include "framework/midi/SmfFormat0Converter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> MakeFile() {
    // The header declares a chunk length of 6, format 1, 32 tracks and a division of 0x01E0, which
    // is 480.
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 32, 0x01, 0xE0};
    for (int t = 0; t < 32; ++t) {
        std::vector<std::uint8_t> events;
        // Each of the 4000 pairs takes 8 bytes: a delta of t % 7 + 1 and a note-on at velocity
        // 100, then a delta of 0x3C (60) and the same note at velocity 0. A track is 32004 bytes
        // with its end marker, and 32 tracks with the header come to 1024142 bytes.
        for (int i = 0; i < 4000; ++i) {
            const auto note = static_cast<std::uint8_t>(36 + (i + t) % 24);
            // Tracks 16 to 31 reuse the channels of tracks 0 to 15.
            const auto status = static_cast<std::uint8_t>(0x90 | (t % 16));
            events.insert(events.end(), {static_cast<std::uint8_t>(t % 7 + 1), status, note, 100});
            events.insert(events.end(), {0x3C, status, note, 0});
        }
        events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
        const auto size = static_cast<std::uint32_t>(events.size());
        // The track length goes in big-endian order, highest byte first.
        file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(size >> 24),
                                 static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 8),
                                 static_cast<std::uint8_t>(size)});
        file.insert(file.end(), events.begin(), events.end());
    }
    return file;
}

void BM_ConvertSmfToFormat0(benchmark::State& state) {
    const std::vector<std::uint8_t> input = MakeFile();
    // The output buffer is twice the input's size.
    std::vector<std::uint8_t> output(input.size() * 2);
    CSmfFormat0Request request;
    request.input = input.data();
    request.inputSize = input.size();
    request.output = output.data();
    request.outputCapacity = output.size();
    // The request's division is 96, while the file's header says 480.
    request.division = 96;
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertSmfToFormat0(request));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ConvertSmfToFormat0);

// Baseline: one copy of the input, the least any conversion has to do.
void BM_CopyInput(benchmark::State& state) {
    const std::vector<std::uint8_t> input = MakeFile();
    std::vector<std::uint8_t> output(input.size() * 2);
    for (auto _ : state) {
        // ClobberMemory keeps the copy from being dropped as unused.
        std::memcpy(output.data(), input.data(), input.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_CopyInput);

} // namespace
