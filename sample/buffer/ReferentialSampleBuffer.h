#pragma once
// A sample buffer laid over a block of interleaved samples that somebody else owns, such as the
// block the audio device hands to its callback. It copies and frees nothing; its cursors address
// the block's bytes directly.
#include "sample/buffer/SampleBuffer.h"

#include <cstdint>
#include <memory>

namespace SL {

// A locator on a byte of caller memory.
class CByteSampleLocator final : public ISampleLocator {
public:
    explicit CByteSampleLocator(std::uint8_t* address) : m_address(address) {}
    CByteSampleLocator(const CByteSampleLocator&) = default;

    CByteSampleLocator* Clone() const override { return new CByteSampleLocator(*this); }
    std::uint8_t* Address() override { return m_address; }
    void Advance(std::int32_t bytes) override { m_address += bytes; }
    // False for a locator of another class.
    bool IsSameLocation(const ISampleLocator& other) const override {
        const auto* memory = dynamic_cast<const CByteSampleLocator*>(&other);
        return memory && memory->m_address == m_address;
    }

private:
    std::uint8_t* m_address;
};

template <EBitDepth N> class CReferentialSampleBuffer final : public ASampleBuffer<N> {
public:
    static constexpr int K = CBufferSampleFormat<N>::K;

    // Describes [begin, end): format N, rate 0, the channel count and byte order given, and the
    // whole frames the block holds (0 without channels). The pointers are not tested.
    CReferentialSampleBuffer(std::uint8_t* begin, std::uint8_t* end, std::int32_t channelCount, std::int32_t byteOrder)
        : ASampleBuffer<N>(MakeAttribute(end - begin, channelCount, byteOrder)), m_begin(begin), m_end(end) {}

    bool IsReferential() const override { return true; }
    std::uint8_t* Begin() const override { return m_begin; }
    std::uint8_t* End() const override { return m_end; }
    // No bound check.
    std::uint8_t* FrameAddress(std::int32_t frame) const override {
        return m_begin + std::int64_t{frame} * this->Attribute().ChannelCount() * K;
    }
    std::int64_t BeginOffset() const override { return 0; }
    std::int64_t EndOffset() const override { return m_end - m_begin; }
    std::int64_t ByteSize() const override { return m_end - m_begin; }
    std::shared_ptr<ISampleLocator> CreateLocator(std::int64_t position) const override {
        return std::make_shared<CByteSampleLocator>(m_begin + position);
    }

private:
    static CSampleAttribute MakeAttribute(std::int64_t bytes, std::int32_t channelCount, std::int32_t byteOrder) {
        const std::int64_t frames = channelCount > 0 ? bytes / channelCount / K : 0;
        return CSampleAttribute(CBitDepth(N), 0.0, channelCount, static_cast<std::int32_t>(frames), byteOrder);
    }

    std::uint8_t* m_begin;
    std::uint8_t* m_end;
};

} // namespace SL
