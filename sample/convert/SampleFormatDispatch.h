#pragma once
// The bridge from sample formats known at run time to the conversion members compiled per ordered pair:
// channels of one format into interleaved bytes of another, and interleaved bytes into a new channel
// collection. Every pair of the ten formats has its member in both directions; a code that is not one
// of the ten (NONE included) gives a null pointer and converts nothing.
#include "foundation/ByteOrder.h"
#include "sample/base/BitDepth.h"
#include "sample/base/WaveFormat.h"
#include "sample/channel/ChannelCollection.h"
#include "sample/channel/TypedChannelCollection.h"
#include "sample/convert/SampleByteSource.h"

#include <cstdint>
#include <memory>

namespace SL {

// The channels (their samples in format `source`) over [begin, end) as bytes of `destination`: the
// first stage chooses the source format and wraps the channels in a typed view, the second the
// destination format.
std::shared_ptr<GT::ByteVector> InterleaveChannelsByBitDepth(const CChannelCollection& channels, const CBitDepth& source,
                                                             const CLocation& range, const CBitDepth& destination,
                                                             std::int32_t byteOrder);

template <EBitDepth N>
std::shared_ptr<GT::ByteVector> InterleaveChannelsByBitDepth(const CTypedChannelCollection<N>& channels,
                                                             const CLocation& range, const CBitDepth& destination,
                                                             std::int32_t byteOrder);

// The bytes (format `source`, `channelCount` channels) as a new collection of channels of `destination`
// with the content kind `format`. Note the order: destination first. The first stage chooses the
// destination format and hands back the collection behind the typed result of the second. Null also
// when the byte source fails to supply its bytes.
std::shared_ptr<CChannelCollection> DeinterleaveSamplesByBitDepth(const CWaveFormat& format, CSampleByteSource& bytes,
                                                                  const CBitDepth& destination, const CBitDepth& source,
                                                                  std::int32_t byteOrder, std::int32_t channelCount);
std::shared_ptr<CChannelCollection> DeinterleaveSamplesByBitDepth(const CWaveFormat& format, const GT::ByteVector& bytes,
                                                                  const CBitDepth& destination, const CBitDepth& source,
                                                                  std::int32_t byteOrder, std::int32_t channelCount);
template <EBitDepth N>
std::shared_ptr<CTypedChannelCollection<N>> DeinterleaveSamplesByBitDepth(const CWaveFormat& format,
                                                                           CSampleByteSource& bytes,
                                                                           const CBitDepth& source, std::int32_t byteOrder,
                                                                           std::int32_t channelCount);

} // namespace SL
