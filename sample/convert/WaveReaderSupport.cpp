/*
 * Helpers for the wave readers: a format look-up that turns a range error into an empty result,
 * frame counting guarded against zero and overflow, placeholder channel collections, and default
 * pans and loop.
 */
#include "sample/convert/WaveReaderSupport.h"

#include "foundation/Enumeration.h"

#include <algorithm>
#include <limits>

namespace SL {

std::optional<CBitDepth> BitDepthOfFile(bool integer, int bits) {
    try {
        return integer ? MakeIntegerBitDepth(bits) : MakeFloatBitDepth(bits);
    } catch (const GT::IRangedNumber<int>::CError&) {
        return std::nullopt;
    }
}

std::int64_t WholeFrames(std::int64_t length, const CBitDepth& depth, std::int32_t channels) {
    const std::int64_t width = FileBytesOf(depth.Code());
    if (channels <= 0 || width <= 0 || length <= 0)
        return 0;
    // With a width of 2 and 2 channels, 1001 bytes give 1001 / 2 / 2 = 250 frames, the partial
    // frame dropped.
    return std::min<std::int64_t>(length / width / channels, std::numeric_limits<std::int32_t>::max());
}

std::shared_ptr<CChannelCollection> MeasuredChannels(std::int32_t channels, std::int64_t frames) {
    auto collection = std::make_shared<CChannelCollection>(CWaveFormat::kWave);
    collection->SetChannelCount(std::max(channels, 0));
    const std::int64_t held = std::clamp<std::int64_t>(frames, 0, std::numeric_limits<std::int32_t>::max());
    collection->SetRange({0, static_cast<std::int32_t>(held)});
    return collection;
}

void SetStereoPans(IWave& wave) {
    auto& list = wave.ChannelCollection()->List();
    if (list.size() != 2)
        return;
    if (list[0])
        list[0]->SetPan(-1.0);
    if (list[1])
        list[1]->SetPan(1.0);
}

void SetDefaultLoop(IWave& wave) {
    ILoop& loop = *wave.Loop();
    loop.SetPlayStart(0.0);
    loop.SetLoopStart(0.0);
    // The loop ends on the last frame, so a range ending at 100 gives 99, and an empty wave gives
    // -1.
    loop.SetLoopEnd(static_cast<double>(wave.Range().end) - 1.0);
    loop.SetLoopMode(CLoopMode::kOneShot);
    loop.SetLoopTranspose(0.0);
}

} // namespace SL
