/*
 * Lays a referential buffer over caller memory using the factory's current attribute, dispatching
 * on its bit depth so the buffer's format matches. CreateBufferForFrames only turns a frame count
 * into an end pointer.
 */
#include "sample/buffer/ReferentialSampleBufferFactory.h"

#include "sample/buffer/ReferentialSampleBuffer.h"

namespace SL {

std::shared_ptr<ISampleBuffer> CReferentialSampleBufferFactory::CreateBuffer(std::uint8_t* begin,
                                                                              std::uint8_t* end) const {
    const CSampleAttribute& attribute = Attribute();
    return DispatchBufferSampleFormat(
        attribute.BitDepth().Code(),
        [&](auto tag) -> std::shared_ptr<ISampleBuffer> {
            return std::make_shared<CReferentialSampleBuffer<decltype(tag)::value>>(
                begin, end, attribute.ChannelCount(), attribute.Endianness());
        },
        std::shared_ptr<ISampleBuffer>());
}

std::shared_ptr<ISampleBuffer> CReferentialSampleBufferFactory::CreateBufferForFrames(std::uint8_t* begin,
                                                                                       std::int32_t frameCount) const {
    const CSampleAttribute& attribute = Attribute();
    // The product is 64-bit. For example, 256 frames × 2 channels × 4 bytes gives 2048, so the end
    // is begin + 2048.
    const std::int64_t bytes = std::int64_t{frameCount} * attribute.ChannelCount() * attribute.BytesPerSample();
    return CreateBuffer(begin, begin + bytes);
}

} // namespace SL
