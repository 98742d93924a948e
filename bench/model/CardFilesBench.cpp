// Reading and writing a full pattern file (100 patterns sharing 5,000 slots) and a full drum-kit
// file, each against a baseline in the same run: the plain copy of the file's bytes through the
// same kind of stream, which is the least any reader or writer has to do.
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

template <typename List, typename Write>
std::string FileImage(std::int64_t size, const List& list, Write write) {
    std::stringstream file(std::string(static_cast<std::size_t>(size), '\0'));
    write(file, list);
    return file.str();
}

void BM_CopyPatternFileBytes(benchmark::State& state) {
    const std::string image = FileImage(CPatternFile::kFileSize, FullPatterns(), WritePatternFile);
    for (auto _ : state) {
        std::istringstream in(image);
        std::string copy(image.size(), '\0');
        in.read(copy.data(), static_cast<std::streamsize>(copy.size()));
        std::stringstream out(std::move(copy));
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_CopyPatternFileBytes);

void BM_ReadPatternFile(benchmark::State& state) {
    const std::string image = FileImage(CPatternFile::kFileSize, FullPatterns(), WritePatternFile);
    CPatterns patterns;
    for (auto _ : state) {
        std::istringstream in(image);
        if (!ReadPatternFile(in, patterns))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(patterns.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_ReadPatternFile);

void BM_WritePatternFile(benchmark::State& state) {
    const CPatterns patterns = FullPatterns();
    const std::string blank(CPatternFile::kFileSize, '\0');
    for (auto _ : state) {
        std::stringstream file(blank);
        if (!WritePatternFile(file, patterns))
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(file.tellp());
    }
    state.SetBytesProcessed(state.iterations() * CPatternFile::kFileSize);
}
BENCHMARK(BM_WritePatternFile);

void BM_CopyDrumKitFileBytes(benchmark::State& state) {
    const std::string image = FileImage(CDrumKitFile::kFileSize, FullKits(), WriteDrumKitFile);
    for (auto _ : state) {
        std::istringstream in(image);
        std::string copy(image.size(), '\0');
        in.read(copy.data(), static_cast<std::streamsize>(copy.size()));
        std::stringstream out(std::move(copy));
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_CopyDrumKitFileBytes);

void BM_ReadDrumKitFile(benchmark::State& state) {
    const std::string image = FileImage(CDrumKitFile::kFileSize, FullKits(), WriteDrumKitFile);
    CDrumKits kits;
    for (auto _ : state) {
        std::istringstream in(image);
        if (!ReadDrumKitFile(in, kits))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(kits.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_ReadDrumKitFile);

void BM_WriteDrumKitFile(benchmark::State& state) {
    const CDrumKits kits = FullKits();
    const std::string blank(CDrumKitFile::kFileSize, '\0');
    for (auto _ : state) {
        std::stringstream file(blank);
        if (!WriteDrumKitFile(file, kits))
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(file.tellp());
    }
    state.SetBytesProcessed(state.iterations() * CDrumKitFile::kFileSize);
}
BENCHMARK(BM_WriteDrumKitFile);

} // namespace
