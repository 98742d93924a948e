// Reading whole 50 MB stereo files (16-bit WAV, 24-bit WAV, 16-bit AIFF) into new 64-bit real channels
// with their peak levels, against libsndfile reading the same file into new channels with their peak
// levels. Both sides run in one program; on a busy
// machine compare them with --benchmark_enable_random_interleaving=true --benchmark_repetitions=9,
// so that both see the same load.
#include "sample/channel/Wave.h"
#include "sample/base/WaveFileIo.h"
#include "sample/convert/WaveDtoConverter.h"

#include "LibsndfileChannels.h"
#include "bench/SteadyAllocator.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Sample data per file: 12,500,000 stereo frames at 16 bits, 8,333,333 at 24 bits.
constexpr std::int64_t kFileBytes = 50 * 1000 * 1000;

// The file of the format, made by libsndfile once per run from random full-scale samples.
const std::string& FilePath(int format) {
    static std::map<int, std::string> paths;
    // The map holds one path per format; when the entry already exists, the file was made earlier
    // in this run and its path is returned as it is.
    auto [entry, made] = paths.try_emplace(format);
    if (!made)
        return entry->second;
    const bool aiff = (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF;
    // Bytes per sample: 3 for 24-bit PCM, 2 for anything else. The name gives bits, for example
    // qm_bench_50mb_24.wav.
    const int width = (format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_24 ? 3 : 2;
    const std::string name = "qm_bench_50mb_" + std::to_string(8 * width) + (aiff ? ".aiff" : ".wav");
    entry->second = (std::filesystem::temp_directory_path() / name).string();
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = format;
    SNDFILE* out = sf_open(entry->second.c_str(), SFM_WRITE, &info);
    std::vector<int> block(1 << 16);
    std::mt19937 random(3);
    // Frames = bytes / (2 channels × width); for 24-bit, 50,000,000 / 6 = 8,333,333 after integer
    // division.
    const sf_count_t frames = kFileBytes / (2 * width);
    for (sf_count_t written = 0; written < frames;) {
        // libsndfile takes int samples as full 32-bit scale, so raw generator values give
        // full-scale samples at either width.
        for (auto& s : block)
            s = static_cast<int>(random());
        // The block holds 32,768 stereo frames; the last write takes only what is left, and the
        // count sf_writef_int reports advances the loop.
        const sf_count_t n = std::min<sf_count_t>(static_cast<sf_count_t>(block.size() / 2), frames - written);
        written += sf_writef_int(out, block.data(), n);
    }
    sf_close(out);
    return entry->second;
}

void ReadWaveFile(benchmark::State& state, int format) {
    // The converter is installed before the first read and stays in place for every iteration.
    SL::SetWaveFileConverter(std::make_shared<SL::CWaveDtoConverter>());
    const std::string& path = FilePath(format);
    for (auto _ : state) {
        SL::CWaveFileIo io(true);
        auto wave = io.ReadWaveFile(path, false, SL::CBitDepth(SL::EBitDepth::FLOAT64));
        if (!wave) {
            state.SkipWithError("the file was not read");
            break;
        }
        benchmark::DoNotOptimize(wave.get());
    }
    // Throughput counts the whole file, header included, just as the libsndfile side does.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void LibsndfileReadChannels(benchmark::State& state, int format) {
    const std::string& path = FilePath(format);
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
        CLibsndfileChannels channels;
        // A null handle from sf_open counts as a failed read, and the reader is not called.
        const bool read = in && ReadLibsndfileChannels(in, info, channels);
        sf_close(in);
        if (!read) {
            state.SkipWithError("libsndfile did not read the file");
            break;
        }
        benchmark::DoNotOptimize(channels.samples.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

constexpr int kWave16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kWave24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
constexpr int kAiff16 = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;

} // namespace

// Real time is measured, so time spent waiting on the disk counts; each format's two sides are
// registered next to each other.
BENCHMARK_CAPTURE(ReadWaveFile, wav16, kWave16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LibsndfileReadChannels, wav16, kWave16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadWaveFile, wav24, kWave24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LibsndfileReadChannels, wav24, kWave24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadWaveFile, aiff16, kAiff16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LibsndfileReadChannels, aiff16, kAiff16)->Unit(benchmark::kMillisecond)->UseRealTime();
