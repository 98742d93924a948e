#pragma once
// Interleaved sample bytes of format S into a new collection of channels of format D: one channel per
// interleaved position, each located at [0, frames), holding the conversion of its samples of every
// whole frame, with its peak level set (unless the bytes are empty). A channel count below 1 gives a
// collection without channels; bytes after the last whole frame are not read. The bytes come from
// memory or, block by block, from the stream a chunk body was left in.
#include "foundation/ByteOrder.h"
#include "sample/channel/ChannelCollection.h"
#include "sample/channel/ChannelUtility.h"
#include "sample/channel/TypedChannelCollection.h"
#include "sample/convert/FrameKernels.h"
#include "sample/convert/SampleByteSource.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace SL {

// Fills `collection` (made for the content kind; its channel list is replaced) from the source, piece
// by piece; false when a piece cannot be read (the channels then hold the frames read before it).
template <EBitDepth S, EBitDepth D>
bool DeinterleaveSamplesInto(CChannelCollection& collection, CSampleByteSource& source, std::int32_t byteOrder,
                             std::int32_t channelCount) {
    collection.SetChannelFactory(&CreateChannel<D>);
    if (channelCount < 1) {
        collection.SetChannelCount(0);
        return true;
    }
    const std::uint64_t frameBytes = CSampleFormatTraits<S>::kFileBytes * static_cast<std::uint64_t>(channelCount);
    // A channel holds at most 2^31 - 1 samples; frames past that are not read.
    const std::uint64_t frames =
        std::min<std::uint64_t>(source.Size() / frameBytes, std::numeric_limits<std::int32_t>::max());
    collection.SetChannelCount(channelCount);
    if (source.Size() == 0)
        return true;
    // Each piece is converted straight into the channels' new, unwritten elements, and its peaks are
    // found there while it is still in the cache: every element is written once.
    constexpr std::size_t kPieceBytes = 128 * 1024;
    using Element = SampleElement<D>;
    const std::uint64_t pieceFrames = std::max<std::uint64_t>(kPieceBytes / sizeof(Element) / channelCount, 1);
    const std::uint64_t blockFrames = std::clamp<std::uint64_t>(source.BlockBytes() / frameBytes, 1, pieceFrames);
    std::vector<CChannel<D>*> channels(static_cast<std::size_t>(channelCount));
    std::vector<Element*> columns(static_cast<std::size_t>(channelCount));
    for (std::int32_t c = 0; c < channelCount; ++c) {
        channels[c] = static_cast<CChannel<D>*>(collection.List()[c].get());
        channels[c]->Reserve(static_cast<std::int32_t>(frames));
    }
    using Utility = CChannelUtility<D>;
    std::vector<typename Utility::MagnitudeType> peaks(static_cast<std::size_t>(channelCount));
    for (std::uint64_t done = 0; done < frames;) {
        const std::size_t count = static_cast<std::size_t>(std::min(blockFrames, frames - done));
        const std::uint8_t* bytes = source.Read(done * frameBytes, count * frameBytes);
        if (!bytes)
            return false;
        for (std::size_t c = 0; c < channels.size(); ++c)
            columns[c] = channels[c]->GrowUninitialized(static_cast<std::int32_t>(count));
        DeinterleaveFrames<S, D>(bytes, byteOrder, channelCount, count, columns.data());
        if constexpr (Utility::kLevelFromMagnitude)
            for (std::size_t c = 0; c < columns.size(); ++c)
                peaks[c] = Utility::LargestMagnitude(columns[c], count, peaks[c]);
        done += count;
    }
    for (std::size_t c = 0; c < channels.size(); ++c) {
        if constexpr (Utility::kLevelFromMagnitude)
            channels[c]->SetPeakLevel(Utility::LevelOfMagnitude(peaks[c]));
        else
            Utility(channels[c]).UpdatePeakLevel();
    }
    return true;
}

// The member for source S and destination D: a new typed collection of the content kind over a new
// collection; null only when the source fails.
template <EBitDepth S, EBitDepth D>
std::shared_ptr<CTypedChannelCollection<D>> DeinterleaveSamples(const CWaveFormat& waveFormat, CSampleByteSource& source,
                                                                 std::int32_t byteOrder, std::int32_t channelCount) {
    auto view = std::make_shared<CTypedChannelCollection<D>>(waveFormat);
    if (!DeinterleaveSamplesInto<S, D>(*view->ChannelCollection(), source, byteOrder, channelCount))
        return nullptr;
    return view;
}

// The same from bytes in memory: never null.
template <EBitDepth S, EBitDepth D>
std::shared_ptr<CTypedChannelCollection<D>> DeinterleaveSamples(const CWaveFormat& waveFormat, const GT::ByteVector& bytes,
                                                                 std::int32_t byteOrder, std::int32_t channelCount) {
    CSampleByteSource source(bytes);
    return DeinterleaveSamples<S, D>(waveFormat, source, byteOrder, channelCount);
}

} // namespace SL
