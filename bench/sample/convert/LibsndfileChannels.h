#pragma once
// The anchor of the sample reading benchmarks: libsndfile reads an open file into new 64-bit real
// channels with their peak levels, the work and the destination of our readers. Each channel is a new
// array the read touches first; each piece is read interleaved into a small staging area, split into
// the channels and measured while it is still in the cache.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

struct CLibsndfileChannels {
    std::vector<std::unique_ptr<double[]>> samples;
    std::vector<double> peaks;
};

// False when the file holds fewer frames than it announced.
inline bool ReadLibsndfileChannels(SNDFILE* file, const SF_INFO& info, CLibsndfileChannels& channels) {
    constexpr sf_count_t kPieceBytes = 128 * 1024;
    const int count = info.channels;
    const sf_count_t pieceFrames =
        std::max<sf_count_t>(kPieceBytes / static_cast<sf_count_t>(sizeof(double)) / count, 1);
    std::vector<double> piece(static_cast<std::size_t>(pieceFrames * count));
    channels.samples.clear();
    for (int c = 0; c < count; ++c)
        channels.samples.push_back(
            std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(info.frames)));
    channels.peaks.assign(static_cast<std::size_t>(count), 0.0);
    for (sf_count_t done = 0; done < info.frames;) {
        const sf_count_t frames = std::min(pieceFrames, info.frames - done);
        if (sf_readf_double(file, piece.data(), frames) != frames)
            return false;
        for (int c = 0; c < count; ++c) {
            double* out = channels.samples[static_cast<std::size_t>(c)].get() + done;
            double peak = channels.peaks[static_cast<std::size_t>(c)];
            for (sf_count_t f = 0; f < frames; ++f) {
                const double x = piece[static_cast<std::size_t>(f * count + c)];
                out[f] = x;
                peak = std::max(peak, std::abs(x));
            }
            channels.peaks[static_cast<std::size_t>(c)] = peak;
        }
        done += frames;
    }
    return true;
}
