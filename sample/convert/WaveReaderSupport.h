#pragma once
// What the RIFF WAVE and AIFF readers share: typed chunk look-up, the file's sample format from its
// bit count, frame counts of measured sample data, and the defaults every new wave gets.
#include "sample/base/BitDepth.h"
#include "sample/base/IffContainerChunk.h"
#include "sample/channel/Wave.h"
#include "sample/channel/ChannelCollection.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace SL {

// The first child with the code as the chunk class; null when absent or of another class.
template <class T> const T* FindChunkAs(const CIffContainerChunk& container, const CIffChunk::CFourCharacterCode& code) {
    return dynamic_cast<const T*>(container.FindChunk(code));
}

// Integer PCM of 8 (unsigned), 16, 24 or 32 bits, or IEEE float of 32 or 64 bits; nothing otherwise.
std::optional<CBitDepth> BitDepthOfFile(bool integer, int bits);

// The most channels a file may declare; headers beyond that are refused before anything is built.
inline constexpr std::int32_t kMaxFileChannels = 256;

// Whole frames in `length` bytes of the format: 0 without channels or format, at most 2^31 - 1.
std::int64_t WholeFrames(std::int64_t length, const CBitDepth& depth, std::int32_t channels);

// The channels of sample data that was measured, not loaded: `channels` placeholders over [0, frames),
// frames cut to [0, 2^31 - 1].
std::shared_ptr<CChannelCollection> MeasuredChannels(std::int32_t channels, std::int64_t frames);

// Two channels are panned hard left and right.
void SetStereoPans(IWave& wave);

// Play start 0, loop over the whole wave (0 to the last frame), "1SHOT", no transpose.
void SetDefaultLoop(IWave& wave);

} // namespace SL
