/*
 * Tests of range arithmetic and of the typed channel CChannel<N> for every sample format. A
 * channel holds its samples over a location range, so At(p) points p minus range.begin elements
 * past Data(). Changing the range keeps elements by index, not by position. Assign copies only
 * what its selector's change flags name: samples only where the two ranges overlap, and samples
 * not at all across formats. Construction and Normalize pass the channel to the domain's channel
 * description, copies do not.
 */
#include "sample/channel/Channel.h"

#include "sample/base/Domain.h"
#include "sample/base/EntityCollection.h"
#include "sample/channel/ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace {

using SL::CLocation;

// Each case is checked both ways round. Touching ranges meet in an empty range at the shared point
// ({10, 10}), disjoint ones give {0, 0}, and the full int32 range is handled without overflow.
TEST(Ranges, IntersectionAndHelpers) {
    struct Case { CLocation a, b, expected; };
    const Case cases[] = {
        {{0, 10}, {5, 20}, {5, 10}},   {{0, 10}, {10, 20}, {10, 10}}, {{0, 10}, {11, 20}, {0, 0}},
        {{5, 6}, {0, 100}, {5, 6}},    {{-10, -5}, {-7, 3}, {-7, -5}}, {{11, 20}, {0, 10}, {0, 0}},
        {{INT_MIN, INT_MAX}, {-1, 1}, {-1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SL::IntersectRanges(c.a, c.b), c.expected) << c.a.begin << " " << c.a.end;
        EXPECT_EQ(SL::IntersectRanges(c.b, c.a), c.expected);
    }
    // The length of the full int32 range, 2^32 - 1, only fits a 64-bit result. RangesOverlap
    // counts the touching ranges {0, 10} and {10, 20} as overlapping, although their intersection
    // is empty.
    EXPECT_EQ(SL::RangeLength({INT_MIN, INT_MAX}), 4294967295LL);
    EXPECT_TRUE(SL::RangesOverlap({0, 10}, {10, 20}));
    EXPECT_FALSE(SL::RangesOverlap({0, 10}, {11, 20}));
}

TEST(Channel, ChangeTexts) {
    // Each change bit adds its name in brackets, lowest bit first; 0x200 adds nothing.
    EXPECT_EQ(SL::ChannelChangesToString(0x30), "(Sample)(Location)");
    EXPECT_EQ(SL::ChannelChangesToString(0x1 | 0x40 | 0x100), "(Activity)(Level)(PeakLevel)");
    EXPECT_EQ(SL::ChannelChangesToString(0x200), "");
}

template <class Tag> class TypedChannel : public ::testing::Test {
public:
    static constexpr SL::EBitDepth N = Tag::value;
    using Channel = SL::CChannel<N>;
    using E = typename Channel::Element;
    // The value for index i, taken from the test support for format N.
    static E V(int i) { return SL::test::SampleValue<N>(i); }

    // A WAVE channel at `range` whose element k holds V(first + k).
    static Channel Filled(CLocation range, int first = 1) {
        Channel channel(SL::CWaveFormat::kWave);
        channel.SetRange(range);
        for (int k = 0; k < channel.Size(); ++k)
            channel.Data()[k] = V(first + k);
        return channel;
    }
};
// AllFormats comes from ChannelTestSupport.h; each TYPED_TEST runs once for each format in it.
TYPED_TEST_SUITE(TypedChannel, SL::test::AllFormats);

// A new channel has no samples, null Data and End, level and peak level 1, pan 0, and an envelope
// whose own wave format is the default one.
TYPED_TEST(TypedChannel, NewChannelDefaults) {
    const typename TestFixture::Channel channel(SL::CWaveFormat::kWave);
    EXPECT_EQ(channel.Size(), 0);
    EXPECT_EQ(channel.Data(), nullptr);
    EXPECT_EQ(channel.End(), nullptr);
    EXPECT_EQ(channel.Location(), (CLocation{0, 0}));
    EXPECT_EQ(channel.Level(), 1.0);
    EXPECT_EQ(channel.Pan(), 0.0);
    EXPECT_EQ(channel.PeakLevel(), 1.0);
    EXPECT_FALSE(channel.IsActive());
    EXPECT_EQ(channel.Name(), "");
    EXPECT_EQ(channel.Caption(), "");
    EXPECT_EQ(channel.Text(), "");
    EXPECT_FALSE(channel.IsNull());
    EXPECT_EQ(channel.WaveFormat(), SL::CWaveFormat(SL::CWaveFormat::kWave));
    EXPECT_TRUE(channel.HasEnvelope());
    EXPECT_EQ(channel.RawEnvelope()->WaveFormat(), SL::CWaveFormat());
    EXPECT_TRUE(channel.IsValid());

    // CreateChannel<N> returns a CChannel<N> carrying the wave format it was given.
    const auto made = SL::CreateChannel<TestFixture::N>(SL::CWaveFormat::kFft);
    ASSERT_NE(dynamic_cast<typename TestFixture::Channel*>(made.get()), nullptr);
    EXPECT_EQ(made->WaveFormat(), SL::CWaveFormat(SL::CWaveFormat::kFft));
}

// Size is range.end - range.begin: {10, 14} holds 4 elements, with At(10) equal to Data(). New
// elements are value-initialised, so an INTEGER8 element starts at 0 rather than at its midpoint.
TYPED_TEST(TypedChannel, RangesResizeKeepIndexesAndZeroFill) {
    using E = typename TestFixture::E;
    typename TestFixture::Channel channel;
    channel.SetLocation({10, 14});
    EXPECT_EQ(channel.Size(), 4);
    EXPECT_EQ(channel.Location(), (CLocation{10, 14}));
    EXPECT_EQ(channel.At(10), channel.Data());
    EXPECT_EQ(channel.End(), channel.Data() + 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(channel.Data()[k], E{}) << "new elements are zero (0, not 128, for INTEGER8)";

    // Shrinking {10, 13} to {0, 2} keeps elements 0 and 1 by index, whatever their old positions.
    // Growing to {-10, -5} keeps both at the front and appends three zeros.
    auto filled = TestFixture::Filled({10, 13});
    filled.SetRange({0, 2});
    ASSERT_EQ(filled.Size(), 2);
    EXPECT_EQ(*filled.At(0), TestFixture::V(1));
    EXPECT_EQ(*filled.At(1), TestFixture::V(2));
    filled.SetRange({-10, -5});
    EXPECT_EQ(filled.At(-10), filled.Data());
    EXPECT_EQ(filled.Data()[0], TestFixture::V(1));
    EXPECT_EQ(filled.Data()[2], E{}) << "growth appends zeros after the kept elements";

    // An empty range frees the samples, so Data is null, yet the range itself is kept.
    filled.SetRange({5, 5});
    EXPECT_EQ(filled.Size(), 0);
    EXPECT_EQ(filled.Data(), nullptr);
    EXPECT_EQ(filled.Range(), (CLocation{5, 5}));
}

TYPED_TEST(TypedChannel, RangesThatCannotBeHeldAreRefusedUnchanged) {
    auto channel = TestFixture::Filled({3, 6});
    // Reversed ranges, and ranges whose length exceeds INT32_MAX ({-1, INT_MAX} is INT_MAX + 1
    // long), throw std::length_error. The range and the samples stay as they were, and
    // CreateZeroed refuses the same ranges.
    const CLocation refused[] = {{6, 3}, {INT_MIN, INT_MAX}, {-1, INT_MAX}, {INT_MAX, INT_MIN}};
    for (const auto& range : refused) {
        EXPECT_THROW(channel.SetRange(range), std::length_error) << range.begin << " " << range.end;
        EXPECT_EQ(channel.Range(), (CLocation{3, 6}));
        EXPECT_EQ(channel.Data()[2], TestFixture::V(3));
        EXPECT_THROW(channel.CreateZeroed(range), std::length_error);
    }
}

TYPED_TEST(TypedChannel, BufferFactoriesAndSwap) {
    using E = typename TestFixture::E;
    auto a = TestFixture::Filled({0, 5});
    // CreateZeroed gives a zero-filled plain buffer, not a channel; CreateFromRange copies
    // range-length elements starting at the given pointer, and the channel it came from keeps its
    // size.
    const auto zeroed = a.CreateZeroed({2, 6});
    EXPECT_EQ(dynamic_cast<SL::IChannel*>(zeroed.get()), nullptr) << "a plain buffer, not a channel";
    EXPECT_EQ(zeroed->Range(), (CLocation{2, 6}));
    EXPECT_EQ(*zeroed->At(5), E{});
    EXPECT_EQ(a.CreateZeroed({3, 3})->Range(), (CLocation{3, 3}));
    const auto copied = a.CreateFromRange(a.At(2), {2, 4});
    ASSERT_EQ(copied->Size(), 2);
    EXPECT_EQ(*copied->At(2), TestFixture::V(3));
    EXPECT_EQ(*copied->At(3), TestFixture::V(4));
    EXPECT_EQ(a.Size(), 5);

    a.SetName("a");
    auto b = TestFixture::Filled({7, 7});
    b.SetName("b");
    b.SetLevel(0.5);
    // Swap exchanges only ranges and samples: name and level stay with each channel.
    a.Swap(b);
    EXPECT_EQ(a.Range(), (CLocation{7, 7}));
    EXPECT_EQ(b.Range(), (CLocation{0, 5}));
    EXPECT_EQ(b.Data()[4], TestFixture::V(5));
    EXPECT_EQ(a.Name(), "a");
    EXPECT_EQ(b.Name(), "b");
    EXPECT_EQ(b.Level(), 0.5);

    // Another implementation of the interface: no swap with it.
    struct COtherBuffer : SL::ILocatableBuffer<E> {
        void SetRange(const CLocation&) override {}
        CLocation Range() const override { return {1, 2}; }
        void Swap(SL::ILocatableBuffer<E>&) override {}
        const E* Data() const override { return nullptr; }
        E* Data() override { return nullptr; }
        const E* End() const override { return nullptr; }
        E* End() override { return nullptr; }
        const E* At(std::int32_t) const override { return nullptr; }
        E* At(std::int32_t) override { return nullptr; }
        std::int32_t Size() const override { return 0; }
        std::shared_ptr<SL::ILocatableBuffer<E>> CreateFromRange(const E*, const CLocation&) const override { return {}; }
        std::shared_ptr<SL::ILocatableBuffer<E>> CreateZeroed(const CLocation&) const override { return {}; }
    } other;
    // Swapping with a buffer that is not a CChannel<N> throws std::bad_cast and leaves b's range
    // and samples untouched.
    EXPECT_THROW(b.Swap(other), std::bad_cast);
    EXPECT_EQ(b.Range(), (CLocation{0, 5}));
    EXPECT_EQ(b.Data()[4], TestFixture::V(5));
}

TYPED_TEST(TypedChannel, AttributesNormaliseAndEnvelope) {
    typename TestFixture::Channel channel(SL::CWaveFormat::kWave);
    channel.SetLevel(-7.0);
    channel.SetPeakLevel(42.0);
    // An out-of-range or NaN pan makes the channel invalid. Normalize clamps the pan to [-1, 1],
    // turns NaN into 1.0, and the channel is valid again.
    const struct { double pan, normalised; bool valid; } pans[] = {
        {2.5, 1.0, false}, {std::nan(""), 1.0, false}, {-3.0, -1.0, false}, {-1.0, -1.0, true}, {0.25, 0.25, true}};
    for (const auto& p : pans) {
        channel.SetPan(p.pan);
        EXPECT_EQ(channel.IsValid(), p.valid) << p.pan;
        channel.Normalize();
        EXPECT_EQ(channel.Pan(), p.normalised) << p.pan;
        EXPECT_TRUE(channel.IsValid());
    }
    EXPECT_EQ(channel.Level(), -7.0) << "level and peak level are stored unchecked and never repaired";
    EXPECT_EQ(channel.PeakLevel(), 42.0);

    auto shared = std::make_shared<SL::CEnvelope>(SL::CWaveFormat(SL::CWaveFormat::kAmplitudeEnvelope));
    EXPECT_TRUE(channel.SetEnvelope(shared));
    EXPECT_EQ(channel.RawEnvelope(), shared.get());
    EXPECT_EQ(channel.Envelope(), shared);
    // In debug builds the null envelope ends the process with a message containing "envelope". In
    // other builds the call returns false, which the inner expectation checks. In both the old
    // envelope stays.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(channel.SetEnvelope(nullptr)), "envelope");
    EXPECT_EQ(channel.RawEnvelope(), shared.get()) << "an empty envelope is refused and the old one kept";

    // The clone holds its own envelope object yet compares equal, so envelopes compare by content
    // rather than by pointer.
    std::unique_ptr<typename TestFixture::Channel> clone(channel.Clone());
    EXPECT_NE(clone->RawEnvelope(), shared.get()) << "a clone owns its own envelope";
    EXPECT_TRUE(clone->IsEqual(&channel));
}

TYPED_TEST(TypedChannel, EqualityAndCopies) {
    using Channel = typename TestFixture::Channel;
    const auto source = TestFixture::Filled({4, 8});
    std::unique_ptr<Channel> clone(source.Clone());
    EXPECT_TRUE(clone->IsEqual(&source));
    EXPECT_TRUE(source.IsEqual(clone.get()));
    // The clone's samples are separate storage: changing one element breaks equality and leaves
    // the source's value as it was.
    clone->Data()[0] = TestFixture::V(9);
    EXPECT_FALSE(clone->IsEqual(&source));
    EXPECT_EQ(source.Data()[0], TestFixture::V(1)) << "the clone's samples are its own";

    // With false the copy keeps the wave format but collapses the range to zero length at the
    // source's begin.
    const Channel withoutSamples(source, false);
    EXPECT_EQ(withoutSamples.Range(), (CLocation{4, 4}));
    EXPECT_EQ(withoutSamples.WaveFormat(), source.WaveFormat());

    // Equality compares origin and caption as well as the samples themselves.
    auto moved = TestFixture::Filled({5, 9});
    EXPECT_FALSE(moved.IsEqual(&source)) << "same samples at another origin";
    moved.SetRange({4, 8});
    EXPECT_TRUE(moved.IsEqual(&source));
    moved.SetCaption("x");
    EXPECT_FALSE(moved.IsEqual(&source));

    EXPECT_FALSE(source.IsEqual(nullptr));
    // kOther is any format other than N, so that the two channels always differ in format.
    constexpr auto kOther = TestFixture::N == SL::EBitDepth::INTEGER16 ? SL::EBitDepth::INTEGER8 : SL::EBitDepth::INTEGER16;
    const SL::CChannel<kOther> otherFormat(SL::CWaveFormat::kWave);
    const Channel empty(SL::CWaveFormat::kWave);
    EXPECT_FALSE(empty.IsEqual(&otherFormat));
    EXPECT_FALSE(otherFormat.IsEqual(&empty));

    using Traits = SL::CSampleFormatTraits<TestFixture::N>;
    // Float samples compare by value, so 0.0 equals -0.0 even though their bits differ.
    if constexpr (Traits::kKind == SL::ESampleKind::Float) {
        auto zeros = TestFixture::Filled({0, 1});
        zeros.Data()[0] = 0.0;
        std::unique_ptr<Channel> negative(zeros.Clone());
        negative->Data()[0] = -0.0;
        EXPECT_TRUE(negative->IsEqual(&zeros)) << "0.0 equals -0.0";
    }
    // For every non-integer kind, a NaN sample makes a clone unequal to its original.
    if constexpr (Traits::kKind != SL::ESampleKind::Integer) {
        auto nan = TestFixture::Filled({0, 2});
        nan.Data()[1] = SL::test::NanValue<TestFixture::N>();
        std::unique_ptr<Channel> nanClone(nan.Clone());
        EXPECT_FALSE(nanClone->IsEqual(&nan)) << "a NaN sample never equals itself";
    }
}

TYPED_TEST(TypedChannel, AssignUnderSelectors) {
    using Channel = typename TestFixture::Channel;
    SL::CEntityCollection samplesOnly;
    // A selector naming only the Sample change of channels.
    samplesOnly.Append(SL::kKindChannel, -1, SL::kChangeSample);

    // firstCopied and lastCopied bound the positions where both ranges hold samples, with -1 for
    // none. For target {2, 6} and source {0, 4}, position 2 expects the source's V(1 + 2 - 0) =
    // V(3), while the untouched position 4 keeps V(1000 + 4 - 2) = V(1002).
    struct Case { CLocation target, source; int firstCopied, lastCopied; };
    const Case cases[] = {
        {{0, 4}, {4, 8}, 0, -1},   // touching ranges: empty overlap, nothing copied
        {{2, 6}, {0, 4}, 2, 3},    // positions 2 and 3
        {{50, 80}, {0, 100}, 50, 79},
        {{0, 4}, {10, 20}, 0, -1}, // disjoint
    };
    for (const auto& c : cases) {
        auto target = TestFixture::Filled(c.target, 1000);
        const auto source = TestFixture::Filled(c.source, 1);
        target.Assign(source, samplesOnly);
        EXPECT_EQ(target.Range(), c.target) << "the Sample flag alone keeps the range";
        for (int p = c.target.begin; p < c.target.end; ++p) {
            const bool copied = p >= c.firstCopied && p <= c.lastCopied;
            const auto expected = copied ? TestFixture::V(1 + p - c.source.begin) : TestFixture::V(1000 + p - c.target.begin);
            EXPECT_EQ(*target.At(p), expected) << p;
        }
    }

    auto source = TestFixture::Filled({3, 9});
    source.SetName("src");
    source.SetLevel(0.5);
    source.SetPan(-0.5);
    source.RawEnvelope()->SetCurveType(SL::IEnvelope::CCurveType::kSpline);
    // The cast to CEnvelope reaches Points(), so the envelope also differs from a fresh one and
    // the full copy below has to carry it.
    static_cast<SL::CEnvelope*>(source.RawEnvelope())->Points().insert({1.0, 2.0});

    Channel all(SL::CWaveFormat::kWave);
    all.Assign(source, SL::AllEntities());
    EXPECT_TRUE(all.IsEqual(&source)) << "the default selector copies everything";

    // Under the Level flag, Assign also copies name and pan, but leaves the range and the samples.
    SL::CEntityCollection levelOnly;
    levelOnly.Append(SL::kKindChannel, -1, SL::kChangeLevel);
    Channel attributes = TestFixture::Filled({0, 2}, 1000);
    attributes.Assign(source, levelOnly);
    EXPECT_EQ(attributes.Name(), "src");
    EXPECT_EQ(attributes.Level(), 0.5);
    EXPECT_EQ(attributes.Pan(), -0.5);
    EXPECT_EQ(attributes.Range(), (CLocation{0, 2}));
    EXPECT_EQ(attributes.Data()[0], TestFixture::V(1000));

    // Under the Location flag only the range comes across: the name stays empty and the new
    // elements are zero.
    SL::CEntityCollection locationOnly;
    locationOnly.Append(SL::kKindChannel, -1, SL::kChangeLocation);
    Channel located(SL::CWaveFormat::kWave);
    located.Assign(source, locationOnly);
    EXPECT_EQ(located.Range(), (CLocation{3, 9}));
    EXPECT_EQ(located.Name(), "");
    EXPECT_EQ(located.Data()[0], typename TestFixture::E{}) << "the location comes without the samples";

    // kOther is a float format other than N. Across formats every attribute is copied but no
    // samples, so the destination's elements keep their zeros.
    constexpr auto kOther = TestFixture::N == SL::EBitDepth::FLOAT64 ? SL::EBitDepth::FLOAT32 : SL::EBitDepth::FLOAT64;
    SL::CChannel<kOther> foreign(SL::CWaveFormat::kWave);
    foreign.SetRange({3, 9});
    foreign.Assign(source, SL::AllEntities());
    EXPECT_EQ(foreign.Name(), "src");
    EXPECT_EQ(foreign.Data()[0], typename SL::CChannel<kOther>::Element{}) << "no samples across formats";
}

// The counting domain's channel description counts Normalize calls and answers IsValid with
// `accept`.
TEST(Channel, DomainSeesNewAndNormalisedChannels) {
    struct CCounting : SL::CDefaultDomain {
        struct CChannels : SL::IEntityDescription<SL::IChannel> {
            int normalized = 0;
            bool accept = true;
            void Normalize(SL::IChannel*) override { ++normalized; }
            bool IsValid(const SL::IChannel*) override { return accept; }
        } channels;
        SL::IEntityDescription<SL::IChannel>& ChannelDescription() override { return channels; }
    };
    auto domain = std::make_shared<CCounting>();
    SL::SetDomain(domain);
    SL::CChannel<SL::EBitDepth::INTEGER16> channel(SL::CWaveFormat::kWave);
    // The constructor has passed the new channel to the description's Normalize once; Clone does
    // not, and Normalize does again.
    EXPECT_EQ(domain->channels.normalized, 1);
    std::unique_ptr<SL::IChannel> clone(channel.Clone());
    EXPECT_EQ(domain->channels.normalized, 1) << "copies are not normalised";
    channel.Normalize();
    EXPECT_EQ(domain->channels.normalized, 2);
    domain->channels.accept = false;
    // The channel's IsValid follows the description's answer.
    EXPECT_FALSE(channel.IsValid());
    // Clears the domain set at the start of this test, before it ends.
    SL::SetDomain(nullptr);
}

} // namespace
