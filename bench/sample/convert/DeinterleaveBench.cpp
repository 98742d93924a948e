// Deinterleaving 16-bit stereo into two 64-bit real channels (1 s and 60 s at 44,100 Hz). The inner
// loop into memory made once, against a memcpy of the same bytes and a naive loop giving the same bits
// into the same memory. The whole member, which makes new channels with their peak levels as every
// file read does, against libsndfile reading the same WAV held in memory into new channels with their
// peak levels: both sides allocate their channels in every iteration.
#include "sample/convert/DeinterleaveSamples.h"
#include "sample/convert/FrameKernels.h"

#include "LibsndfileChannels.h"
#include "bench/SteadyAllocator.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Frames per second; each benchmark's argument is the length in seconds, so 1 gives 44,100 frames
// and 60 gives 2,646,000.
constexpr int kRate = 44100;

// Four bytes per frame, two 16-bit samples. The fixed seed gives every benchmark the same bytes,
// each keeping the low 8 bits of a generator value; 60 s makes 10,584,000 bytes.
std::vector<std::uint8_t> StereoBytes(std::int64_t frames) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frames) * 4);
    std::mt19937 random(7);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

void Deinterleave(benchmark::State& state) {
    const std::int64_t frames = state.range(0) * kRate;
    const auto bytes = StereoBytes(frames);
    // Made once outside the timed loop, so only the conversion itself is measured.
    std::vector<double> left(frames), right(frames);
    double* out[2] = {left.data(), right.data()};
    for (auto _ : state) {
        SL::DeinterleaveFrames<SL::EBitDepth::INTEGER16, SL::EBitDepth::FLOAT64>(bytes.data(), 1, 2, frames, out);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The whole member: a new collection of two channels, sized, filled and peak-levelled.
void DeinterleaveSamples(benchmark::State& state) {
    const std::int64_t frames = state.range(0) * kRate;
    const auto bytes = StereoBytes(frames);
    const SL::CWaveFormat wave(SL::CWaveFormat::kWave);
    for (auto _ : state) {
        // A new owned collection is returned every iteration, so its allocation and release fall
        // inside the timing.
        auto channels = SL::DeinterleaveSamples<SL::EBitDepth::INTEGER16, SL::EBitDepth::FLOAT64>(wave, bytes, 1, 2);
        benchmark::DoNotOptimize(channels.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void Memcpy(benchmark::State& state) {
    const std::int64_t frames = state.range(0) * kRate;
    const auto bytes = StereoBytes(frames);
    // Destination made once, as the deinterleave targets are.
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The plain formula, one division per sample, channel by channel.
void NaiveLoop(benchmark::State& state) {
    const std::int64_t frames = state.range(0) * kRate;
    const auto bytes = StereoBytes(frames);
    std::vector<double> left(frames), right(frames);
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            double* out = c == 0 ? left.data() : right.data();
            // Frame f's sample for channel c starts at byte f × 4 + c × 2; frame 3's right sample,
            // for example, is at byte 14.
            for (std::int64_t f = 0; f < frames; ++f) {
                std::int16_t x;
                // memcpy reads the two bytes in host byte order without an unaligned or
                // type-punned load.
                std::memcpy(&x, bytes.data() + f * 4 + c * 2, 2);
                out[f] = static_cast<double>(x) / 32767.0;
            }
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// A WAV file in memory, read through libsndfile's virtual I/O.
struct CMemoryFile {
    // Grows as libsndfile writes; position is the one cursor shared by reads, writes and seeks.
    std::vector<std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) { return static_cast<sf_count_t>(static_cast<CMemoryFile*>(user)->bytes.size()); }
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<CMemoryFile*>(user);
    // SEEK_SET counts from 0, SEEK_CUR from the cursor, any other value from the end; the new
    // cursor is returned.
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : MemoryLength(user);
    file->position = base + offset;
    return file->position;
}
sf_count_t MemoryRead(void* ptr, sf_count_t count, void* user) {
    auto* file = static_cast<CMemoryFile*>(user);
    // Bytes left after the cursor, clamped at 0 if the cursor was sought past the end, so a read
    // there returns 0.
    const sf_count_t left = std::max<sf_count_t>(0, MemoryLength(user) - file->position);
    count = std::min(count, left);
    std::memcpy(ptr, file->bytes.data() + file->position, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}
sf_count_t MemoryWrite(const void* ptr, sf_count_t count, void* user) {
    auto* file = static_cast<CMemoryFile*>(user);
    const auto end = static_cast<std::size_t>(file->position + count);
    // Writes past the end grow the vector; a write after a seek back overwrites bytes already
    // there.
    if (file->bytes.size() < end)
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, ptr, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}
sf_count_t MemoryTell(void* user) { return static_cast<CMemoryFile*>(user)->position; }

void LibsndfileReadChannels(benchmark::State& state) {
    const std::int64_t frames = state.range(0) * kRate;
    const auto samples = StereoBytes(frames);
    // The callbacks go in the field order of SF_VIRTUAL_IO: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    CMemoryFile file;
    {
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        // The WAV is built once, before timing: sf_write_raw stores the sample bytes unchanged as
        // 16-bit PCM, and closing the handle completes the file in memory.
        SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
        sf_write_raw(out, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(out);
    }
    for (auto _ : state) {
        // Rewinding the shared cursor lets every iteration open the same in-memory file from its
        // first byte.
        file.position = 0;
        // Zeroed, as libsndfile expects of the info passed for reading; the open fills in frames,
        // rate and channels.
        SF_INFO info{};
        SNDFILE* in = sf_open_virtual(&io, SFM_READ, &info, &file);
        CLibsndfileChannels channels;
        const bool read = ReadLibsndfileChannels(in, info, channels);
        sf_close(in);
        // A short read, or a frame count other than the one written, stops the benchmark with an
        // error.
        if (!read || info.frames != frames) {
            state.SkipWithError("libsndfile did not read the file");
            break;
        }
        benchmark::DoNotOptimize(channels.samples.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(samples.size()));
}

} // namespace

// Each benchmark runs on 1 s and 60 s of audio and reports in microseconds.
BENCHMARK(Deinterleave)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(NaiveLoop)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeinterleaveSamples)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibsndfileReadChannels)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
