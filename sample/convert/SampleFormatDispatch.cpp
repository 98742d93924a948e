#include "sample/convert/SampleFormatDispatch.h"

#include "sample/convert/DeinterleaveSamples.h"
#include "sample/convert/InterleaveChannels.h"

namespace SL {

std::shared_ptr<GT::ByteVector> InterleaveChannelsByBitDepth(const CChannelCollection& channels, const CBitDepth& source,
                                                             const CLocation& range, const CBitDepth& destination,
                                                             std::int32_t byteOrder) {
    using Result = std::shared_ptr<GT::ByteVector>;
    return DispatchSampleFormat(
        source.Code(),
        [&](auto s) {
            return DispatchSampleFormat(
                destination.Code(),
                [&](auto d) {
                    return InterleaveChannelList<decltype(s)::value, decltype(d)::value>(channels.List(), range,
                                                                                          byteOrder);
                },
                Result());
        },
        Result());
}

std::shared_ptr<CChannelCollection> DeinterleaveSamplesByBitDepth(const CWaveFormat& format, const GT::ByteVector& bytes,
                                                                  const CBitDepth& destination, const CBitDepth& source,
                                                                  std::int32_t byteOrder, std::int32_t channelCount) {
    using Result = std::shared_ptr<CChannelCollection>;
    return DispatchSampleFormat(
        destination.Code(),
        [&](auto d) {
            return DispatchSampleFormat(
                source.Code(),
                [&](auto s) {
                    auto collection = std::make_shared<CChannelCollection>(format);
                    DeinterleaveSamplesInto<decltype(s)::value, decltype(d)::value>(*collection, bytes, byteOrder,
                                                                                     channelCount);
                    return collection;
                },
                Result());
        },
        Result());
}

} // namespace SL
