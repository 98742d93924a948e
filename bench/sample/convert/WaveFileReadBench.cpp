// Reading a whole 50 MB 16-bit stereo WAV file into 64-bit real channels, against libsndfile reading
// the same file into doubles. Both sides run in one program; on a busy machine compare them with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=10, so that both see the same load.
#include "sample/channel/Wave.h"
#include "sample/base/WaveFileIo.h"
#include "sample/convert/WaveDtoConverter.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

namespace {

const std::string& FilePath() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "qm_bench_50mb.wav").string();
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        std::vector<short> block(1 << 16);
        std::mt19937 random(3);
        const sf_count_t frames = 50 * 1000 * 1000 / 4;
        for (sf_count_t written = 0; written < frames;) {
            for (auto& s : block)
                s = static_cast<short>(random());
            const sf_count_t n = std::min<sf_count_t>(static_cast<sf_count_t>(block.size() / 2), frames - written);
            written += sf_writef_short(out, block.data(), n);
        }
        sf_close(out);
        return file;
    }();
    return path;
}

void ReadWaveFile(benchmark::State& state) {
    SL::SetWaveFileConverter(std::make_shared<SL::CWaveDtoConverter>());
    const std::string& path = FilePath();
    for (auto _ : state) {
        SL::CWaveFileIo io(true);
        auto wave = io.ReadWaveFile(path, false, SL::CBitDepth(SL::EBitDepth::FLOAT64));
        benchmark::DoNotOptimize(wave.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void LibsndfileReadDouble(benchmark::State& state) {
    const std::string& path = FilePath();
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
        std::vector<double> samples(static_cast<std::size_t>(info.frames * info.channels));
        benchmark::DoNotOptimize(sf_readf_double(in, samples.data(), info.frames));
        sf_close(in);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

} // namespace

BENCHMARK(ReadWaveFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibsndfileReadDouble)->Unit(benchmark::kMillisecond)->UseRealTime();
