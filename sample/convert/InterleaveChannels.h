#pragma once
// The channels of a collection of format S as one new byte string of interleaved frames of format D over
// a frame range [begin, end): (end - begin) x channels x width bytes, every sample converted and encoded
// in the byte order. Frames outside channel 0's range are zero bytes; so is every frame a channel holds
// no sample for, and every column of an entry that is not a channel of format S (an empty entry, a null
// channel). No channels, or a range with end <= begin, give an empty string; never a null pointer.
#include "foundation/ByteOrder.h"
#include "sample/channel/ChannelCollection.h"
#include "sample/channel/TypedChannelCollection.h"
#include "sample/convert/FrameKernels.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace SL {

template <EBitDepth S, EBitDepth D>
std::shared_ptr<GT::ByteVector> InterleaveChannelList(const CChannelList& list, CLocation range, std::int32_t byteOrder) {
    auto bytes = std::make_shared<GT::ByteVector>();
    const std::int64_t channelCount = static_cast<std::int64_t>(list.size());
    const std::int64_t frames = std::int64_t{range.end} - range.begin;
    if (channelCount == 0 || frames <= 0)
        return bytes;
    constexpr std::int64_t width = CSampleFormatTraits<D>::kFileBytes;
    bytes->resize(static_cast<std::size_t>(frames * channelCount * width));

    // The frames that carry samples: channel 0's range clipped to the requested one.
    const CLocation first = list[0] ? list[0]->Range() : CLocation{};
    const std::int32_t lo = std::max(first.begin, range.begin);
    const std::int32_t hi = std::min(first.end, range.end);
    if (lo >= hi)
        return bytes;
    if constexpr (ConversionRule<S, D>() == EConversionRule::Zero)
        return bytes; // every converted sample is the all-zero element

    for (std::int64_t i = 0; i < channelCount; ++i) {
        const auto* channel = dynamic_cast<const CChannel<S>*>(list[i].get());
        if (!channel)
            continue;
        // Each channel is read over its own samples only.
        const CLocation own = channel->Range();
        const std::int32_t a = std::max(lo, own.begin);
        const std::int32_t b = std::min(hi, own.end);
        if (a >= b)
            continue;
        std::uint8_t* column = bytes->data() + ((std::int64_t{a} - range.begin) * channelCount + i) * width;
        InterleaveColumn<S, D>(channel->At(a), static_cast<std::size_t>(std::int64_t{b} - a), column,
                               static_cast<std::size_t>(channelCount * width), byteOrder);
    }
    return bytes;
}

// The member for source S and destination D.
template <EBitDepth S, EBitDepth D>
std::shared_ptr<GT::ByteVector> InterleaveChannels(const CTypedChannelCollection<S>& channels, CLocation range,
                                                   std::int32_t byteOrder) {
    return InterleaveChannelList<S, D>(channels.List(), range, byteOrder);
}

} // namespace SL
