// Reading and writing a full pattern file (100 patterns sharing 5,000 slots) and a full drum-kit
// file, each against a baseline in the same run: the plain copy of the file's bytes through the
// same kind of stream into the same kind of destination, which is the least any reader or writer
// has to do. A read makes a new list and a write fills a stream of the file's size, on both sides.
#include "model/DrumKitFile.h"
#include "model/PatternFile.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// 100 patterns whose events fill the pool exactly: 49 events and an end marker each.
CPatterns FullPatterns() {
    CPatterns patterns(CPatternFile::kPatternCount);
    int error = 0;
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        patterns[p].SetName("PAT" + std::to_string(p));
        const int events = 49;
        for (int e = 0; e < events; ++e)
            patterns[p].InsertEvent({static_cast<std::uint32_t>(e * 12), 10, 36, 100}, error);
    }
    return patterns;
}

CDrumKits FullKits() {
    CDrumKits kits(CDrumKitFile::kKitCount);
    for (CDrumKit& kit : kits) {
        kit.ResetPads();
        kit.SetRawName("KIT");
    }
    return kits;
}

// One card file as the benchmarks see it: its size, a full list and its reader and writer.
template <typename List>
struct CardFileCase {
    std::int64_t size;
    List (*full)();
    bool (*read)(std::istream&, List&);
    bool (*write)(std::ostream&, const List&);

    std::string Image() const {
        std::stringstream file(std::string(static_cast<std::size_t>(size), '\0'));
        write(file, full());
        return file.str();
    }
};

const CardFileCase<CPatterns> kPatternFile{CPatternFile::kFileSize, FullPatterns, ReadPatternFile,
                                           WritePatternFile};
const CardFileCase<CDrumKits> kDrumKitFile{CDrumKitFile::kFileSize, FullKits, ReadDrumKitFile,
                                           WriteDrumKitFile};

// The read's baseline: the file's bytes out of the stream into new memory.
template <typename List>
void BM_CopyBytesIn(benchmark::State& state, const CardFileCase<List>& file) {
    const std::string image = file.Image();
    for (auto _ : state) {
        std::istringstream in(image);
        std::string copy(image.size(), '\0');
        if (!in.read(copy.data(), static_cast<std::streamsize>(copy.size())))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}

// The write's baseline: the file's bytes written over a stream of the file's size.
template <typename List>
void BM_CopyBytesOut(benchmark::State& state, const CardFileCase<List>& file) {
    const std::string image = file.Image();
    const std::string blank(static_cast<std::size_t>(file.size), '\0');
    for (auto _ : state) {
        std::stringstream out(blank);
        if (!out.write(image.data(), static_cast<std::streamsize>(image.size())))
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetBytesProcessed(state.iterations() * file.size);
}

template <typename List>
void BM_ReadFile(benchmark::State& state, const CardFileCase<List>& file) {
    const std::string image = file.Image();
    List list;
    for (auto _ : state) {
        std::istringstream in(image);
        if (!file.read(in, list))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}

template <typename List>
void BM_WriteFile(benchmark::State& state, const CardFileCase<List>& file) {
    const List list = file.full();
    const std::string blank(static_cast<std::size_t>(file.size), '\0');
    for (auto _ : state) {
        std::stringstream out(blank);
        if (!file.write(out, list))
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetBytesProcessed(state.iterations() * file.size);
}

BENCHMARK_CAPTURE(BM_CopyBytesIn, PatternFile, kPatternFile);
BENCHMARK_CAPTURE(BM_ReadFile, PatternFile, kPatternFile);
BENCHMARK_CAPTURE(BM_CopyBytesOut, PatternFile, kPatternFile);
BENCHMARK_CAPTURE(BM_WriteFile, PatternFile, kPatternFile);
BENCHMARK_CAPTURE(BM_CopyBytesIn, DrumKitFile, kDrumKitFile);
BENCHMARK_CAPTURE(BM_ReadFile, DrumKitFile, kDrumKitFile);
BENCHMARK_CAPTURE(BM_CopyBytesOut, DrumKitFile, kDrumKitFile);
BENCHMARK_CAPTURE(BM_WriteFile, DrumKitFile, kDrumKitFile);

} // namespace
