// Interleaved bytes to channels and back through the run-time dispatch: every ordered pair of formats in
// both byte orders against ConvertSample of the decoded samples, and the layouts, ranges, whole-frame
// rule, peak levels and refusals of the two directions.
#include "sample/convert/SampleFormatDispatch.h"

#include "sample/convert/FrameKernels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using SL::CBitDepth;
using SL::CChannelCollection;
using SL::CWaveFormat;
using SL::EBitDepth;
using Bytes = GT::ByteVector;
using ::testing::ElementsAre;

const CWaveFormat kWave(CWaveFormat::kWave);

template <EBitDepth N> SL::CChannel<N>& ChannelAt(const CChannelCollection& collection, int i) {
    auto* channel = dynamic_cast<SL::CChannel<N>*>(collection.List().at(i).get());
    EXPECT_NE(channel, nullptr);
    return *channel;
}

template <EBitDepth N>
std::shared_ptr<CChannelCollection> MakeChannels(const std::vector<std::vector<SL::SampleElement<N>>>& samples,
                                                 const std::vector<std::int32_t>& origins = {}) {
    auto collection = std::make_shared<CChannelCollection>(kWave);
    collection->SetChannelFactory(&SL::CreateChannel<N>);
    collection->SetChannelCount(static_cast<int>(samples.size()));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        auto& channel = ChannelAt<N>(*collection, static_cast<int>(i));
        const std::int32_t origin = i < origins.size() ? origins[i] : 0;
        channel.SetRange({origin, origin + static_cast<std::int32_t>(samples[i].size())});
        std::copy(samples[i].begin(), samples[i].end(), channel.Elements().begin());
    }
    return collection;
}

template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// For one pair: random sample bytes of S, three channels, both byte orders; each channel sample must be
// ConvertSample of the decoded byte-string sample, and interleaving channels of S must encode
// ConvertSample of each channel sample.
template <EBitDepth S, EBitDepth D> void CheckPair(std::mt19937& random) {
    constexpr int kChannels = 3, kFrames = 7;
    constexpr int ws = SL::CSampleFormatTraits<S>::kFileBytes, wd = SL::CSampleFormatTraits<D>::kFileBytes;
    for (std::int32_t order : {0, 1}) {
        Bytes bytes(kChannels * kFrames * ws + ws - 1); // a partial trailing sample is ignored
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        const auto channels = SL::DeinterleaveSamplesByBitDepth(kWave, bytes, D, S, order, kChannels);
        ASSERT_NE(channels, nullptr);
        ASSERT_EQ(channels->ChannelCount(), kChannels);
        for (int c = 0; c < kChannels; ++c) {
            const auto& channel = ChannelAt<D>(*channels, c);
            ASSERT_EQ(channel.Range(), (SL::CLocation{0, kFrames}));
            for (int f = 0; f < kFrames; ++f) {
                const auto x = SL::CSampleCodec<S>::Read(&bytes[(f * kChannels + c) * ws], order != 1, order == 0);
                ASSERT_TRUE(SameBits(channel.Elements()[f], (SL::ConvertSample<S, D>(x))))
                    << SL::CSampleFormatTraits<S>::kName << " -> " << SL::CSampleFormatTraits<D>::kName << " order "
                    << order << " frame " << f << " channel " << c;
            }
        }

        // The other direction, from the channels of S that these bytes give unconverted.
        const auto source = SL::DeinterleaveSamplesByBitDepth(kWave, bytes, S, S, order, kChannels);
        const auto out = SL::InterleaveChannelsByBitDepth(*source, S, {0, kFrames}, D, order);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->size(), std::size_t{kChannels * kFrames * wd});
        for (int c = 0; c < kChannels; ++c)
            for (int f = 0; f < kFrames; ++f) {
                const auto y = SL::CSampleCodec<D>::Read(&(*out)[(f * kChannels + c) * wd], order != 1, order == 0);
                const auto expected = SL::ConvertSample<S, D>(ChannelAt<S>(*source, c).Elements()[f]);
                ASSERT_TRUE(SameBits(y, expected)) << SL::CSampleFormatTraits<S>::kName << " -> "
                                                   << SL::CSampleFormatTraits<D>::kName << " order " << order;
            }
    }
}

template <class... Tags> struct CAllPairs {
    template <EBitDepth S> static void Row(std::mt19937& random) { (CheckPair<S, Tags::value>(random), ...); }
    static void Run(std::mt19937& random) { (Row<Tags::value>(random), ...); }
};

TEST(ChannelConversion, EveryPairInBothDirectionsAndByteOrdersConvertsEachSample) {
    std::mt19937 random(15);
    SL::SampleFormatList<CAllPairs>::Run(random);
}

TEST(ChannelConversion, UnsupportedCodesGiveNull) {
    const Bytes bytes{0, 0, 0, 0};
    const auto channels = MakeChannels<EBitDepth::INTEGER16>({{1, 2}});
    for (auto code : {EBitDepth::NONE}) {
        EXPECT_EQ(SL::DeinterleaveSamplesByBitDepth(kWave, bytes, code, EBitDepth::INTEGER16, 1, 1), nullptr);
        EXPECT_EQ(SL::DeinterleaveSamplesByBitDepth(kWave, bytes, EBitDepth::INTEGER16, code, 1, 1), nullptr);
        EXPECT_EQ(SL::InterleaveChannelsByBitDepth(*channels, code, {0, 2}, EBitDepth::INTEGER16, 1), nullptr);
        EXPECT_EQ(SL::InterleaveChannelsByBitDepth(*channels, EBitDepth::INTEGER16, {0, 2}, code, 1), nullptr);
    }
}

TEST(ChannelConversion, DeinterleavingLayoutFramesAndPeakLevels) {
    using SL::DeinterleaveSamplesByBitDepth;
    // Byte order 1 and 0 of the same bytes.
    auto c = DeinterleaveSamplesByBitDepth(kWave, {0x00, 0x40, 0x00, 0xC0}, EBitDepth::FLOAT64, EBitDepth::INTEGER16, 1, 2);
    EXPECT_THAT(ChannelAt<EBitDepth::FLOAT64>(*c, 0).Elements(), ElementsAre(16384 / 32767.0));
    EXPECT_THAT(ChannelAt<EBitDepth::FLOAT64>(*c, 1).Elements(), ElementsAre(-16384 / 32767.0));
    EXPECT_EQ(c->WaveFormat(), kWave);
    EXPECT_EQ(ChannelAt<EBitDepth::FLOAT64>(*c, 1).WaveFormat(), kWave);
    c = DeinterleaveSamplesByBitDepth(kWave, {0x00, 0x40, 0x00, 0xC0}, EBitDepth::FLOAT64, EBitDepth::INTEGER16, 0, 2);
    EXPECT_THAT(ChannelAt<EBitDepth::FLOAT64>(*c, 1).Elements(), ElementsAre(192 / 32767.0));

    // Channel counts below 1: no channels.
    for (int count : {0, -1})
        EXPECT_EQ(DeinterleaveSamplesByBitDepth(kWave, {1, 2}, EBitDepth::INTEGER16, EBitDepth::INTEGER16, 1, count)
                      ->ChannelCount(),
                  0);
    // Empty bytes: channels of no samples, peak levels untouched; a partial frame: no samples, peak 0.
    c = DeinterleaveSamplesByBitDepth(kWave, {}, EBitDepth::INTEGER16, EBitDepth::INTEGER16, 1, 2);
    ASSERT_EQ(c->ChannelCount(), 2);
    EXPECT_EQ(c->Range(), (SL::CLocation{0, 0}));
    EXPECT_EQ(ChannelAt<EBitDepth::INTEGER16>(*c, 1).PeakLevel(), 1.0);
    c = DeinterleaveSamplesByBitDepth(kWave, {1, 2, 3}, EBitDepth::INTEGER16, EBitDepth::INTEGER16, 1, 2);
    EXPECT_EQ(ChannelAt<EBitDepth::INTEGER16>(*c, 1).PeakLevel(), 0.0);

    // Whole frames only: 10 bytes of two 16-bit channels are 2 frames; 7 bytes of 24-bit mono are 2.
    c = DeinterleaveSamplesByBitDepth(kWave, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0}, EBitDepth::INTEGER16, EBitDepth::INTEGER16, 1, 2);
    EXPECT_THAT(ChannelAt<EBitDepth::INTEGER16>(*c, 0).Elements(), ElementsAre(1, 3));
    EXPECT_THAT(ChannelAt<EBitDepth::INTEGER16>(*c, 1).Elements(), ElementsAre(2, 4));
    c = DeinterleaveSamplesByBitDepth(kWave, Bytes(7, 0), EBitDepth::INTEGER24, EBitDepth::INTEGER24, 1, 1);
    EXPECT_EQ(c->Range(), (SL::CLocation{0, 2}));
    // Three 8-bit channels: the third takes samples 2, 5, 8.
    c = DeinterleaveSamplesByBitDepth(kWave, {0, 1, 2, 3, 4, 5, 6, 7, 8}, EBitDepth::INTEGER8S, EBitDepth::INTEGER8S, 1, 3);
    EXPECT_THAT(ChannelAt<EBitDepth::INTEGER8S>(*c, 2).Elements(), ElementsAre(2, 5, 8));

    // Peak levels: normalised magnitude; zero for kinds that do not convert.
    c = DeinterleaveSamplesByBitDepth(kWave, {0x00, 0xC0, 0x00, 0x20}, EBitDepth::INTEGER16, EBitDepth::INTEGER16, 1, 1);
    EXPECT_EQ(ChannelAt<EBitDepth::INTEGER16>(*c, 0).PeakLevel(), 16384 / 32767.0);
    c = DeinterleaveSamplesByBitDepth(kWave, {0x00, 0x80, 0xFF}, EBitDepth::INTEGER8, EBitDepth::INTEGER8, 1, 1);
    EXPECT_THAT(ChannelAt<EBitDepth::INTEGER8>(*c, 0).Elements(), ElementsAre(1, 128, 255));
    EXPECT_EQ(ChannelAt<EBitDepth::INTEGER8>(*c, 0).PeakLevel(), 1.0);
    c = DeinterleaveSamplesByBitDepth(kWave, Bytes(16, 0x3F), EBitDepth::COMPLEX32, EBitDepth::FLOAT64, 1, 1);
    EXPECT_EQ(ChannelAt<EBitDepth::COMPLEX32>(*c, 0).PeakLevel(), 0.0);
    c = DeinterleaveSamplesByBitDepth(kWave, Bytes(16, 0x3F), EBitDepth::INTEGER8, EBitDepth::COMPLEX64, 1, 1);
    EXPECT_THAT(ChannelAt<EBitDepth::INTEGER8>(*c, 0).Elements(), ElementsAre(0));
}

TEST(ChannelConversion, InterleavingLayoutAndRanges) {
    using SL::InterleaveChannelsByBitDepth;
    constexpr auto I16 = EBitDepth::INTEGER16;
    const auto two = MakeChannels<I16>({{1, -2}, {3, 4}});
    EXPECT_EQ(*InterleaveChannelsByBitDepth(*two, I16, {0, 2}, I16, 1), (Bytes{1, 0, 3, 0, 0xFE, 0xFF, 4, 0}));
    EXPECT_EQ(*InterleaveChannelsByBitDepth(*two, I16, {0, 2}, I16, 0), (Bytes{0, 1, 0, 3, 0xFF, 0xFE, 0, 4}));

    // No channels, an empty range and a reversed one: an empty string, never null.
    const CChannelCollection none(kWave);
    for (SL::CLocation range : {SL::CLocation{0, 5}, SL::CLocation{3, 3}, SL::CLocation{5, 2}}) {
        const auto& collection = range.begin == 0 ? none : *two;
        const auto bytes = InterleaveChannelsByBitDepth(collection, I16, range, I16, 1);
        ASSERT_NE(bytes, nullptr);
        EXPECT_TRUE(bytes->empty());
    }

    // Frames outside channel 0's range are zero; channel 0 at origin 10 with 5 samples over [0, 20).
    const auto placed = MakeChannels<I16>({{1, 2, 3, 4, 5}}, {10});
    const auto bytes = InterleaveChannelsByBitDepth(*placed, I16, {0, 20}, I16, 1);
    Bytes expected(40, 0);
    for (int k = 0; k < 5; ++k)
        expected[(10 + k) * 2] = static_cast<std::uint8_t>(k + 1);
    EXPECT_EQ(*bytes, expected);
    // Touching and disjoint ranges give zeros only.
    for (SL::CLocation range : {SL::CLocation{15, 25}, SL::CLocation{100, 200}})
        EXPECT_EQ(*InterleaveChannelsByBitDepth(*placed, I16, range, I16, 1), Bytes(static_cast<std::size_t>(range.end - range.begin) * 2, 0));

    // Each channel is read at its own origin over channel 0's range.
    std::vector<std::int16_t> longer(20);
    for (int k = 0; k < 20; ++k)
        longer[k] = static_cast<std::int16_t>(100 + k);
    const auto shifted = MakeChannels<I16>({std::vector<std::int16_t>(10, 7), longer}, {0, -5});
    const auto out = InterleaveChannelsByBitDepth(*shifted, I16, {0, 10}, I16, 1);
    ASSERT_EQ(out->size(), 40u);
    EXPECT_EQ((*out)[2], 105);
    EXPECT_EQ((*out)[38], 114);

    // INTEGER8: no sample is 0x00, a silent sample 0x80. INTEGER24: three bytes per sample.
    const auto silent = MakeChannels<I16>({{0}}, {1});
    EXPECT_EQ(*InterleaveChannelsByBitDepth(*silent, I16, {0, 2}, EBitDepth::INTEGER8, 1), (Bytes{0x00, 0x80}));
    const auto one = MakeChannels<EBitDepth::INTEGER24>({{1}, {1}});
    EXPECT_EQ(*InterleaveChannelsByBitDepth(*one, EBitDepth::INTEGER24, {0, 1}, EBitDepth::INTEGER24, 0),
              (Bytes{0, 0, 1, 0, 0, 1}));
    // POINT64 to FLOAT64 over [0, 3) of two channels: 48 zero bytes.
    const auto points = MakeChannels<EBitDepth::POINT64>({{{1, 2}, {3, 4}, {5, 6}}, {{1, 1}, {1, 1}, {1, 1}}});
    EXPECT_EQ(*InterleaveChannelsByBitDepth(*points, EBitDepth::POINT64, {0, 3}, EBitDepth::FLOAT64, 1), Bytes(48, 0));
}

TEST(ChannelConversion, InterleavingTreatsMissingSamplesAndForeignEntriesAsSilence) {
    constexpr auto I16 = EBitDepth::INTEGER16;
    // Channel 1 shorter and later than channel 0; channel 2 an empty entry, channel 3 a null channel,
    // channel 4 a channel of another format.
    auto collection = MakeChannels<I16>({{1, 1, 1, 1}, {2}}, {0, 2});
    collection->List().push_back(nullptr);
    collection->List().push_back(SL::CreateNullChannel(kWave));
    collection->List().push_back(SL::CreateChannel<EBitDepth::FLOAT64>(kWave));
    collection->List().back()->SetRange({0, 4});
    const auto bytes = SL::InterleaveChannelsByBitDepth(*collection, I16, {0, 4}, I16, 1);
    ASSERT_EQ(bytes->size(), 4u * 5 * 2);
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ((*bytes)[f * 10 + 0], 1) << f;
        EXPECT_EQ((*bytes)[f * 10 + 2], f == 2 ? 2 : 0) << f;
        for (int c = 2; c < 5; ++c)
            EXPECT_EQ((*bytes)[f * 10 + c * 2], 0) << f << ' ' << c;
    }
}

} // namespace
