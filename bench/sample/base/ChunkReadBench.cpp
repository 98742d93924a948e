// Cost of parsing a whole RIFF WAVE or AIFF file as a chunk tree, with the sample bytes loaded or only
// measured, against the baseline of copying the same file's bytes out of the same kind of stream into
// new memory in one read.
#include "sample/base/FormAiffFileChunks.h"
#include "sample/base/RiffWaveFileChunks.h"

#include "bench/SteadyAllocator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kSampleBytes = 4 * 1024 * 1024;

void Put(std::string& out, std::uint32_t value, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * (bigEndian ? bytes - 1 - i : i))));
}

// A 16-bit stereo file with a format chunk, a sampler chunk and kSampleBytes of samples.
std::string MakeWav() {
    std::string body = "WAVE";
    body += "fmt ";
    Put(body, 16, 4, false);
    for (const std::uint32_t field : {1u, 2u}) Put(body, field, 2, false);
    Put(body, 44100, 4, false);
    Put(body, 44100 * 4, 4, false);
    for (const std::uint32_t field : {4u, 16u}) Put(body, field, 2, false);
    body += "smpl";
    Put(body, 36 + 24, 4, false);
    for (int i = 0; i < 7; ++i) Put(body, 0, 4, false);
    Put(body, 1, 4, false);
    Put(body, 0, 4, false);
    for (const std::uint32_t field : {0u, 0u, 100u, 1000u, 0u, 0u}) Put(body, field, 4, false);
    body += "data";
    Put(body, kSampleBytes, 4, false);
    body.append(kSampleBytes, '\x11');
    std::string file = "RIFF";
    Put(file, static_cast<std::uint32_t>(body.size()), 4, false);
    return file + body;
}

// The same samples as AIFF with common, marker and sound data chunks.
std::string MakeAiff() {
    std::string body = "AIFF";
    body += "COMM";
    Put(body, 18, 4, true);
    Put(body, 2, 2, true);
    Put(body, kSampleBytes / 4, 4, true);
    Put(body, 16, 2, true);
    body += std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10);
    body += "MARK";
    Put(body, 2 + 2 * 8, 4, true);
    Put(body, 2, 2, true);
    for (const std::uint32_t id : {1u, 2u}) {
        Put(body, id, 2, true);
        Put(body, id * 100, 4, true);
        body += std::string("\0\0", 2);
    }
    body += "SSND";
    Put(body, 8 + kSampleBytes, 4, true);
    Put(body, 0, 4, true);
    Put(body, 0, 4, true);
    body.append(kSampleBytes, '\x11');
    std::string file = "FORM";
    Put(file, static_cast<std::uint32_t>(body.size()), 4, true);
    return file + body;
}

const std::string& WavFile() {
    static const std::string file = MakeWav();
    return file;
}

const std::string& AiffFile() {
    static const std::string file = MakeAiff();
    return file;
}

template <class TContainer, class TFactory>
void ParseTree(benchmark::State& state, const std::string& file) {
    const bool loaded = state.range(0) != 0;
    for (auto _ : state) {
        std::istringstream in(file, std::ios::binary);
        TContainer container(std::make_shared<TFactory>(loaded));
        if (!container.Read(in))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(container.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

void BM_ReadRiffWaveTree(benchmark::State& state) {
    using CChunk = SL::CRiffWaveFileChunks::CRiffWaveChunk;
    ParseTree<CChunk, CChunk::CDefaultChunkFactory>(state, WavFile());
}
BENCHMARK(BM_ReadRiffWaveTree)->Arg(1)->Arg(0);

void BM_ReadFormAiffTree(benchmark::State& state) {
    using CChunk = SL::CFormAiffFileChunks::CFormAiffChunk;
    ParseTree<CChunk, CChunk::CDefaultChunkFactory>(state, AiffFile());
}
BENCHMARK(BM_ReadFormAiffTree)->Arg(1)->Arg(0);

// Baseline: the whole file copied out of the same kind of stream into a new byte vector.
void BM_CopyWholeFile(benchmark::State& state, const std::string& (*file)()) {
    const std::string& bytes = file();
    for (auto _ : state) {
        std::istringstream in(bytes, std::ios::binary);
        std::vector<std::uint8_t> copy(bytes.size());
        in.read(reinterpret_cast<char*>(copy.data()), static_cast<std::streamsize>(copy.size()));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK_CAPTURE(BM_CopyWholeFile, wav, WavFile);
BENCHMARK_CAPTURE(BM_CopyWholeFile, aiff, AiffFile);

} // namespace
