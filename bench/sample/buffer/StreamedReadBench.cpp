// Streamed reading of a 50 MB 16-bit stereo WAV file, every sample taken through the file input
// iterator, against reading the same bytes with fread in 64 KiB blocks and summing them.
#include "sample/buffer/FileInputSampleIterator.h"
#include "sample/buffer/FileSampleBufferFactory.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// 50,000,000 bytes of samples: 12,500,000 stereo frames of 4 bytes, or 25,000,000 16-bit values
// for each walk below to sum.
constexpr std::uint32_t kDataBytes = 50u * 1000 * 1000;

// Made once per run in the temporary folder and removed at exit.
const std::string& TestFile() {
    // A function-local static of this type is built on the first call and destroyed at program
    // exit, which removes the file; the process id in the name keeps runs that overlap from
    // sharing one file.
    struct CFile {
        CFile() {
            path = (std::filesystem::temp_directory_path() /
                    ("qm_bench_streamed_" + std::to_string(getpid()) + ".wav"))
                       .string();
            std::ofstream out(path, std::ios::binary);
            // Writes the low size bytes of value, least significant byte first, the order the RIFF
            // header uses.
            auto put = [&](std::uint32_t value, int size) {
                for (int i = 0; i < size; ++i)
                    out.put(static_cast<char>(value >> (8 * i)));
            };
            out.write("RIFF", 4);
            // The RIFF size counts everything after its own field: 4 bytes of "WAVE", 24 of format
            // chunk and 8 of data chunk header, 36 in all, plus the samples.
            put(36 + kDataBytes, 4);
            out.write("WAVEfmt ", 8);
            put(16, 4), put(1, 2), put(2, 2), put(44100, 4), put(44100 * 4, 4), put(4, 2), put(16, 2);
            out.write("data", 4);
            put(kDataBytes, 4);
            std::vector<char> block(1 << 16);
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<char>(i * 7);
            // 763 writes fill the data: 762 whole 64 KiB blocks, then a last one of 50,000,000 −
            // 49,938,432 = 61,568 bytes.
            for (std::uint32_t written = 0; written < kDataBytes; written += block.size())
                out.write(block.data(), std::min<std::uint32_t>(block.size(), kDataBytes - written));
        }
        ~CFile() { std::filesystem::remove(path); }
        std::string path;
    };
    static const CFile file;
    return file.path;
}

void BM_StreamedIterator(benchmark::State& state) {
    const std::string& path = TestFile();
    for (auto _ : state) {
        // Each iteration asks the factory for a new iterator on the path and walks it only through
        // the interface type.
        const auto it = std::dynamic_pointer_cast<SL::ITypedInputSampleIterator<SL::EBitDepth::INTEGER16>>(
            SL::CFileSampleBufferFactory::CreateInputIterator(path));
        // The sum is kept and handed to DoNotOptimize so that the reads cannot be dropped.
        long sum = 0;
        for (; it->IsValid(); it->Next())
            sum += it->Value();
        benchmark::DoNotOptimize(sum);
    }
    // Only the data bytes are counted, not the 44-byte header.
    state.SetBytesProcessed(state.iterations() * std::int64_t{kDataBytes});
}
BENCHMARK(BM_StreamedIterator)->Unit(benchmark::kMillisecond);

// The same walk on the concrete class, whose calls the compiler can inline: the cost of the
// interface's three virtual calls per sample.
void BM_StreamedIteratorInlined(benchmark::State& state) {
    const std::string& path = TestFile();
    for (auto _ : state) {
        const auto it = std::dynamic_pointer_cast<SL::CFileInputSampleIterator<SL::EBitDepth::INTEGER16>>(
            SL::CFileSampleBufferFactory::CreateInputIterator(path));
        // The reference has the concrete type, so the calls in the loop are bound against it and
        // not through the interface.
        auto& typed = *it;
        long sum = 0;
        for (; typed.IsValid(); typed.Next())
            sum += typed.Value();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kDataBytes});
}
BENCHMARK(BM_StreamedIteratorInlined)->Unit(benchmark::kMillisecond);

void BM_FreadBaseline(benchmark::State& state) {
    const std::string& path = TestFile();
    // 32,768 samples of 2 bytes each: the 64 KiB block.
    std::vector<std::int16_t> block(1 << 15);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // 44 bytes skip the header written above: 12 for RIFF, size and "WAVE", 24 for the format
        // chunk, 8 for the data chunk header.
        std::fseek(file, 44, SEEK_SET);
        long sum = 0;
        std::size_t got;
        // fread returns the count of whole samples read; 0 at end of file ends the loop.
        while ((got = std::fread(block.data(), sizeof(std::int16_t), block.size(), file)) > 0) {
            for (std::size_t i = 0; i < got; ++i)
                sum += block[i];
        }
        std::fclose(file);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kDataBytes});
}
BENCHMARK(BM_FreadBaseline)->Unit(benchmark::kMillisecond);

} // namespace
