// The sample attribute, referential buffers and their factory, cursors over all or selected
// channels, and per-channel peak levels.
#include "sample/buffer/ReferentialSampleBuffer.h"
#include "sample/buffer/ReferentialSampleBufferFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using SL::CBitDepth;
using SL::CSampleAttribute;
using SL::EBitDepth;
using Bytes = std::vector<std::uint8_t>;
using Buffer16 = SL::CReferentialSampleBuffer<EBitDepth::INTEGER16>;

TEST(SampleAttribute, DefaultsAndFramesForBytes) {
    // A default attribute is little-endian, with no format, rate, channels or frames.
    const CSampleAttribute none;
    EXPECT_TRUE(none.IsLittleEndian());
    EXPECT_FALSE(none.IsBigEndian());
    EXPECT_EQ(none.BitDepth().Code(), EBitDepth::NONE);
    EXPECT_EQ(none.SampleRate(), 0.0);
    EXPECT_EQ(none.ChannelCount(), 0);
    EXPECT_EQ(none.FrameCount(), 0);

    struct Case {
        EBitDepth format;
        int channels;
        std::int64_t bytes, frames;
    } const cases[] = {
        {EBitDepth::INTEGER16, 2, 10, 2}, // 10 / 2 = 5, 5 / 2 = 2
        {EBitDepth::INTEGER16, 0, 10, 0},
        {EBitDepth::INTEGER16, -1, 10, 0},
        {EBitDepth::NONE, 2, 10, 0}, // no bytes per element: no division by zero
        {EBitDepth::INTEGER24, 2, 6LL << 31, 2LL << 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSampleAttribute(CBitDepth(c.format), 0.0, c.channels, 0).FramesForBytes(c.bytes), c.frames);
}

TEST(ReferentialSampleBuffer, FactoryDescribesTheBlock) {
    SL::CReferentialSampleBufferFactory factory;
    Bytes block(2048);
    // Without an attribute the factory makes no buffer.
    EXPECT_EQ(factory.CreateBufferForFrames(block.data(), 256), nullptr); // format still "NONE"
    EXPECT_EQ(factory.Create(), nullptr);

    // Two channels of big-endian (order 0) 16-bit samples.
    factory.SetAttribute(CSampleAttribute(CBitDepth(EBitDepth::INTEGER16), 44100.0, 2, 0, 0));
    const auto buffer = factory.CreateBufferForFrames(block.data(), 256);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(buffer->IsReferential());
    EXPECT_EQ(buffer->Begin(), block.data());
    // 256 frames × 2 channels × 2 bytes = 1024 bytes; frame 3 starts at 3 × 4 = 12.
    EXPECT_EQ(buffer->End(), block.data() + 1024);
    EXPECT_EQ(buffer->FrameAddress(3), block.data() + 12);
    // The buffer takes its frame count from the block and its order from the factory, but not the
    // factory's sample rate.
    EXPECT_EQ(buffer->Attribute(), CSampleAttribute(CBitDepth(EBitDepth::INTEGER16), 0.0, 2, 256, 0));
    EXPECT_NE(dynamic_cast<Buffer16*>(buffer.get()), nullptr);

    EXPECT_EQ(factory.BufferFrameCount(), 128);
    EXPECT_EQ(factory.MaximumFrameCount(), 0);
    EXPECT_FALSE(factory.IsLatencySet());
}

TEST(ReferentialSampleBuffer, CursorsWalkEverySampleEvenWithoutWholeFrames) {
    // Three 16-bit samples over two channels: one whole frame, three samples walked.
    Bytes block{1, 0, 2, 0, 3, 0};
    // Six bytes, 2 channels, little-endian: 3 samples, so FrameCount rounds down to 1 while the
    // cursor walks all 3 samples to the end pointer.
    const Buffer16 partial(block.data(), block.data() + 6, 2, 1);
    EXPECT_EQ(partial.Attribute().FrameCount(), 1);
    EXPECT_EQ(partial.SampleCount(), 3);
    std::vector<std::int16_t> seen;
    for (auto cursor = partial.InputBegin(); cursor != partial.InputEnd(); ++cursor)
        seen.push_back(*cursor);
    EXPECT_EQ(seen, (std::vector<std::int16_t>{1, 2, 3}));

    // With zero channels the frame count is 0, yet the sample count still comes from the bytes.
    const Buffer16 noChannels(block.data(), block.data() + 6, 0, 1);
    EXPECT_EQ(noChannels.Attribute().FrameCount(), 0);
    EXPECT_EQ(noChannels.SampleCount(), 3);
}

TEST(ReferentialSampleBuffer, CursorsPositionReadAndWrite) {
    Bytes block(4 * 6);
    // Big-endian 24-bit stereo: 24 bytes make 4 frames of 6 bytes, so frame 3 is at byte 18 and
    // frame 4 is the end.
    const SL::CReferentialSampleBuffer<EBitDepth::INTEGER24> buffer24(block.data(), block.data() + 24, 2, 0);
    EXPECT_EQ(buffer24.InputAt(3).Locator().Address(), block.data() + 18);
    EXPECT_TRUE(buffer24.InputAt(4) == buffer24.InputEnd());

    auto out = buffer24.OutputAt(1);
    *out = -2;
    // Frame 1 starts at byte 6, and −2 is written high byte first.
    EXPECT_EQ(Bytes(block.begin() + 6, block.begin() + 9), (Bytes{0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(*buffer24.InputAt(1), -2);

    Bytes pair{0x12, 0x34};
    // The last constructor argument is the byte order: 0 reads 12 34 as 0x1234, and 1 reads it as
    // 0x3412.
    EXPECT_EQ(*Buffer16(pair.data(), pair.data() + 2, 1, 0).InputBegin(), 0x1234);
    EXPECT_EQ(*Buffer16(pair.data(), pair.data() + 2, 1, 1).InputBegin(), 0x3412);

    // A copy walks on its own.
    auto cursor = buffer24.InputBegin();
    auto copy = cursor;
    ++copy;
    EXPECT_TRUE(cursor == buffer24.InputBegin());
    auto second = buffer24.InputBegin();
    ++second;
    EXPECT_TRUE(copy == second);
}

TEST(ReferentialSampleBuffer, SelectionsChooseAndOrderChannels) {
    std::vector<std::int16_t> frames{10, 11, 20, 21, 30, 31};
    auto* bytes = reinterpret_cast<std::uint8_t*>(frames.data());
    // Three stereo frames, where the tens digit is the frame and the units digit the channel.
    const Buffer16 buffer(bytes, bytes + 12, 2, 1);

    struct Case {
        SL::CChannelSelection selection;
        std::vector<std::int16_t> visited;
    } const cases[] = {
        {{1}, {11, 21, 31}},
        {{1, 0}, {11, 10, 21, 20, 31, 30}}, // a full-size selection is applied, not read in stored order
        {{0, 0}, {10, 10, 20, 20, 30, 30}},
        {{0, 1}, {10, 11, 20, 21, 30, 31}},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> visited;
        // The end cursor is taken with the same selection as the begin cursor it is compared with.
        const auto end = buffer.InputEnd(&c.selection);
        for (auto cursor = buffer.InputBegin(&c.selection); cursor != end; ++cursor)
            visited.push_back(*cursor);
        EXPECT_EQ(visited, c.visited);
    }

    // An empty selection, an index past the last channel and a negative index each make both
    // InputBegin and OutputAt throw.
    const SL::CChannelSelection empty, outside{2}, negative{-1, 0};
    for (const auto* selection : {&empty, &outside, &negative}) {
        EXPECT_THROW(buffer.InputBegin(selection), std::invalid_argument);
        EXPECT_THROW(buffer.OutputAt(selection, 1), std::invalid_argument);
    }
}

TEST(ReferentialSampleBuffer, PeakLevelsPerChannel) {
    // Two whole frames: channel 0 of {100, −200} gives 200, and channel 1 of {−300, 50} gives 300.
    std::vector<std::int16_t> stereo{100, -300, -200, 50, 7}; // the trailing half frame is not read
    auto* bytes = reinterpret_cast<std::uint8_t*>(stereo.data());
    EXPECT_EQ(Buffer16(bytes, bytes + 10, 2, 1).PeakLevels(), (std::vector<double>{200.0, 300.0}));
    // An empty range still gives one zero per channel, while zero channels give no levels at all.
    EXPECT_EQ(Buffer16(bytes, bytes, 2, 1).PeakLevels(), (std::vector<double>{0.0, 0.0}));
    EXPECT_TRUE(Buffer16(bytes, bytes + 10, 0, 1).PeakLevels().empty());

    // 8-bit samples are read unchanged, so bytes of 128 peak at 128, not at 0.
    Bytes silence(6, 128);
    EXPECT_EQ(SL::CReferentialSampleBuffer<EBitDepth::INTEGER8>(silence.data(), silence.data() + 6, 3, 1).PeakLevels(),
              (std::vector<double>{128.0, 128.0, 128.0}));

    // The magnitude of INT32_MIN, 2147483648, does not fit int32, so the level must be taken
    // without a 32-bit integer negation.
    std::vector<std::int32_t> extreme{INT32_MIN};
    auto* extremeBytes = reinterpret_cast<std::uint8_t*>(extreme.data());
    EXPECT_EQ(SL::CReferentialSampleBuffer<EBitDepth::INTEGER32>(extremeBytes, extremeBytes + 4, 1, 1).PeakLevels(),
              std::vector<double>{2147483648.0});

    Bytes bigEndianFloat{0xBF, 0xC0, 0x00, 0x00}; // -1.5
    // Order 0 reads the bytes big-endian, and the peak is the absolute value.
    EXPECT_EQ(SL::CReferentialSampleBuffer<EBitDepth::FLOAT32>(bigEndianFloat.data(), bigEndianFloat.data() + 4, 1, 0)
                  .PeakLevels(),
              std::vector<double>{1.5});
}

} // namespace
