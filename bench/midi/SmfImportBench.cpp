// Importing a large SMF (1 MiB, 64 tracks) into a pattern, against listing the same file with
// midicsv (timed as a whole process writing to /dev/null) in the same run.
#include "midi/PatternImporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBigEndian(Bytes& out, std::uint32_t value, int len) {
    for (int i = len - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutDelta(Bytes& out, std::uint32_t value) {
    std::uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = value & 0x7F;
        value >>= 7;
    } while (value != 0 && n < 4);
    while (n > 1)
        out.push_back(groups[--n] | 0x80);
    out.push_back(groups[0]);
}

// A format 1 file of about `size` bytes in `tracks` tracks: channel messages of every kind with
// running status, some meta and system-exclusive events, and about 60 drum hits per track.
Bytes MakeLargeSmf(std::size_t size, int tracks) {
    std::mt19937 rng(530);
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBigEndian(out, static_cast<std::uint32_t>(tracks), 2);
    PutBigEndian(out, 480, 2);
    const std::size_t perTrack = size / static_cast<std::size_t>(tracks);
    for (int t = 0; t < tracks; ++t) {
        Bytes body;
        int drums = 0;
        std::uint8_t status = 0;
        while (body.size() + 16 < perTrack) {
            PutDelta(body, rng() % 4 == 0 ? rng() % 200 : 0);
            const unsigned pick = rng() % 100;
            if (pick < 2) {
                body.insert(body.end(), {0xFF, 0x01, 0x04, 't', 'e', 'x', 't'});
            } else if (pick < 3) {
                body.insert(body.end(), {0xF0, 0x05, 0x7D, 0x01, 0x02, 0x03, 0xF7});
            } else {
                const bool drum = pick < 4 && drums < 60;
                drums += drum;
                const std::uint8_t kinds[] = {0x90, 0x80, 0xB0, 0xE0, 0xC0};
                const std::uint8_t next = drum ? 0x99 : static_cast<std::uint8_t>(kinds[rng() % 5] | (rng() % 9));
                if (next != status)
                    body.push_back(next);
                status = next;
                body.push_back(drum ? 36 : static_cast<std::uint8_t>(rng() % 128));
                if ((next & 0xF0) != 0xC0)
                    body.push_back(static_cast<std::uint8_t>(1 + rng() % 127));
            }
        }
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

const std::string& LargeSmfPath() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "qm_bench_large.mid").string();
        const Bytes smf = MakeLargeSmf(1 << 20, 64);
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(smf.data()), static_cast<std::streamsize>(smf.size()));
        return p;
    }();
    return path;
}

void BM_ImportPattern(benchmark::State& state) {
    const std::string& path = LargeSmfPath();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        CPattern pattern;
        if (!ImportPatternFromSmf(in, pattern)) {
            state.SkipWithError("import failed");
            break;
        }
        benchmark::DoNotOptimize(pattern.Events().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ImportPattern)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MidicsvProcess(benchmark::State& state) {
    const std::string command = "midicsv '" + LargeSmfPath() + "' > /dev/null 2>&1";
    if (std::system("command -v midicsv > /dev/null 2>&1") != 0) {
        state.SkipWithError("midicsv is not installed");
        return;
    }
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("midicsv failed");
            break;
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(LargeSmfPath())));
}
BENCHMARK(BM_MidicsvProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
