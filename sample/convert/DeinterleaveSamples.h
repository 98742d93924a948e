#pragma once
// Interleaved sample bytes of format S into a new collection of channels of format D: one channel per
// interleaved position, each located at [0, frames), holding the conversion of its samples of every
// whole frame, with its peak level set (unless the bytes are empty). A channel count below 1 gives a
// collection without channels; bytes after the last whole frame are not read.
#include "foundation/ByteOrder.h"
#include "sample/channel/ChannelCollection.h"
#include "sample/channel/ChannelUtility.h"
#include "sample/channel/TypedChannelCollection.h"
#include "sample/convert/FrameKernels.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace SL {

// Fills `collection` (made for the content kind; its channel list is replaced) from the bytes.
template <EBitDepth S, EBitDepth D>
void DeinterleaveSamplesInto(CChannelCollection& collection, const GT::ByteVector& bytes, std::int32_t byteOrder,
                             std::int32_t channelCount) {
    collection.SetChannelFactory(&CreateChannel<D>);
    if (channelCount < 1) {
        collection.SetChannelCount(0);
        return;
    }
    const std::uint64_t samples = bytes.size() / CSampleFormatTraits<S>::kFileBytes;
    // A channel holds at most 2^31 - 1 samples; frames past that are not read.
    const std::uint64_t frames = std::min<std::uint64_t>(samples / static_cast<std::uint64_t>(channelCount),
                                                         std::numeric_limits<std::int32_t>::max());
    collection.SetChannelCount(channelCount);
    collection.SetRange({0, static_cast<std::int32_t>(frames)});
    if (bytes.empty())
        return;
    std::vector<CChannel<D>*> channels(static_cast<std::size_t>(channelCount));
    std::vector<SampleElement<D>*> columns(static_cast<std::size_t>(channelCount));
    for (std::int32_t c = 0; c < channelCount; ++c) {
        channels[c] = static_cast<CChannel<D>*>(collection.List()[c].get());
        columns[c] = channels[c]->Elements().data();
    }
    DeinterleaveFrames<S, D>(bytes.data(), byteOrder, channelCount, static_cast<std::size_t>(frames), columns.data());
    for (CChannel<D>* channel : channels)
        CChannelUtility<D>(channel).UpdatePeakLevel();
}

// The member for source S and destination D: a new typed collection of the content kind over a new
// collection, never null.
template <EBitDepth S, EBitDepth D>
std::shared_ptr<CTypedChannelCollection<D>> DeinterleaveSamples(const CWaveFormat& waveFormat, const GT::ByteVector& bytes,
                                                                 std::int32_t byteOrder, std::int32_t channelCount) {
    auto view = std::make_shared<CTypedChannelCollection<D>>(waveFormat);
    DeinterleaveSamplesInto<S, D>(*view->ChannelCollection(), bytes, byteOrder, channelCount);
    return view;
}

} // namespace SL
