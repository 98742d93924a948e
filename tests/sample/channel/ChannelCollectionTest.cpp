/*
 * Tests of the null channel and of the channel collection. The collection builds its channels
 * through a replaceable factory whenever the channel count is set, and it pushes a location out to
 * every channel it holds. Its consistency check and its stereo check look at the channels
 * themselves, and so does its equality check, even against itself. Copy construction shares the
 * channels, while Clone, the deep copy constructor and assignment duplicate them. Operations that
 * reach channels skip empty entries.
 */
#include "sample/channel/ChannelCollection.h"

#include "sample/base/EntityCollection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using SL::CChannelCollection;
using SL::CLocation;
using SL::CNullChannel;
using SL::CWaveFormat;
using Float32Channel = SL::CChannel<SL::EBitDepth::FLOAT32>;

// A NaN pan makes the null channel invalid, and Normalize turns it into pan 1.0. A copy compares
// equal to its source while owning a separate envelope; location and level both count in equality.
TEST(NullChannel, AttributesLocationAndEquality) {
    CNullChannel channel(CWaveFormat::kPitch);
    EXPECT_TRUE(channel.IsNull());
    EXPECT_EQ(channel.WaveFormat(), CWaveFormat(CWaveFormat::kPitch));
    EXPECT_EQ(channel.Location(), (CLocation{0, 0}));
    EXPECT_EQ(channel.Level(), 1.0);
    EXPECT_EQ(channel.PeakLevel(), 1.0);
    EXPECT_TRUE(channel.HasEnvelope());
    EXPECT_TRUE(channel.IsValid());

    channel.SetPan(std::nan(""));
    EXPECT_FALSE(channel.IsValid());
    channel.Normalize();
    EXPECT_EQ(channel.Pan(), 1.0);

    channel.SetName("n");
    channel.SetLocation({5, 9});
    EXPECT_EQ(channel.Location(), (CLocation{5, 9}));
    CNullChannel copy(channel);
    EXPECT_TRUE(copy.IsEqual(&channel));
    EXPECT_NE(copy.RawEnvelope(), channel.RawEnvelope()) << "copies clone the envelope";
    copy.SetLocation({5, 10});
    EXPECT_FALSE(copy.IsEqual(&channel)) << "equal records, other location";
    copy.SetLocation({5, 9});
    copy.SetLevel(0.5);
    EXPECT_FALSE(copy.IsEqual(&channel));
    EXPECT_TRUE(channel.IsEqual(&channel));

    // A null channel and a typed FLOAT32 channel of the same wave format are unequal whichever one
    // the comparison starts from.
    const Float32Channel typed(CWaveFormat::kPitch);
    const CNullChannel plain(CWaveFormat::kPitch);
    EXPECT_FALSE(plain.IsEqual(&typed));
    EXPECT_FALSE(typed.IsEqual(&plain));

    CNullChannel assigned;
    assigned = channel;
    EXPECT_TRUE(assigned.IsEqual(&channel));
    // A clone stays a null channel and compares equal to the original.
    std::unique_ptr<SL::IChannel> clone(channel.Clone());
    EXPECT_TRUE(clone->IsNull());
    EXPECT_TRUE(clone->IsEqual(&channel));

    // The default selector copies the location and the attributes.
    CNullChannel target;
    target.Assign(channel, SL::AllEntities());
    EXPECT_EQ(target.Name(), "n");
    EXPECT_EQ(target.Location(), (CLocation{5, 9}));
}

// SetChannelCount drops every channel and builds the given number of new ones through the factory,
// even when the count is unchanged. A use_count of 1 shows that only the test's copy still holds
// the old first channel.
TEST(ChannelCollection, ChannelCountMakesFreshChannelsFromTheFactory) {
    CChannelCollection collection(CWaveFormat::kWave);
    collection.SetChannelCount(3);
    ASSERT_EQ(collection.ChannelCount(), 3);
    for (const auto& channel : collection.List()) {
        EXPECT_TRUE(channel->IsNull());
        EXPECT_EQ(channel->WaveFormat(), CWaveFormat(CWaveFormat::kWave));
        EXPECT_EQ(channel->Location(), (CLocation{0, 0}));
    }
    const auto first = collection.List()[0];
    collection.SetChannelCount(3);
    EXPECT_NE(collection.List()[0], first) << "old channels are released even for the same count";
    EXPECT_EQ(first.use_count(), 1);

    // Replacing the factory rebuilds nothing; only the next SetChannelCount makes channels of the
    // new kind.
    collection.SetChannelFactory(SL::CreateChannel<SL::EBitDepth::FLOAT32>);
    EXPECT_TRUE(collection.List()[0]->IsNull()) << "a new factory leaves the channels as they are";
    collection.SetChannelCount(2);
    EXPECT_NE(dynamic_cast<Float32Channel*>(collection.List()[1].get()), nullptr);

    // Zero and negative counts, down to INT_MIN, all leave the collection empty.
    for (int count : {0, -1, INT_MIN}) {
        collection.SetChannelCount(count);
        EXPECT_EQ(collection.ChannelCount(), 0) << count;
    }
    // With an empty factory the next count change calls an empty std::function, which throws
    // std::bad_function_call.
    collection.SetChannelFactory(nullptr);
    EXPECT_THROW(collection.SetChannelCount(1), std::bad_function_call);
}

TEST(ChannelCollection, StereoConsistencyAndLocation) {
    CChannelCollection collection(CWaveFormat::kWave);
    EXPECT_TRUE(collection.IsConsistent());
    EXPECT_EQ(collection.Location(), (CLocation{0, 0}));
    EXPECT_FALSE(collection.IsStereo());

    // Stereo needs exactly two channels panned exactly -1.0 and 1.0 in that order: near values,
    // swapped pans and other counts are not stereo.
    const struct { int count; double left, right; bool stereo; } pans[] = {
        {2, -1.0, 1.0, true}, {2, -1.0, 0.99, false}, {2, 1.0, -1.0, false}, {2, -0.999, 1.0, false},
        {1, -1.0, 1.0, false}, {3, -1.0, 1.0, false}};
    for (const auto& p : pans) {
        collection.SetChannelCount(p.count);
        collection.List()[0]->SetPan(p.left);
        if (p.count > 1)
            collection.List()[1]->SetPan(p.right);
        EXPECT_EQ(collection.IsStereo(), p.stereo) << p.count << " " << p.left << " " << p.right;
    }

    collection.SetChannelCount(3);
    collection.SetLocation({0, 100});
    EXPECT_EQ(collection.Location(), (CLocation{0, 100}));
    for (const auto& channel : collection.List())
        EXPECT_EQ(channel->Location(), (CLocation{0, 100}));
    EXPECT_TRUE(collection.IsConsistent());
    // A location whose begin lies past its end throws std::length_error, and the last channel
    // still has the old location, so no channel was changed.
    EXPECT_THROW(collection.SetLocation({10, 0}), std::length_error);
    EXPECT_EQ(collection.List()[2]->Location(), (CLocation{0, 100})) << "refused before any channel changed";

    // Consistency needs every entry present, every wave format equal to the collection's, and
    // every location equal to the first channel's.
    collection.List()[1]->SetLocation({0, 99});
    EXPECT_FALSE(collection.IsConsistent()) << "a location other than the first channel's";
    collection.List()[1]->SetLocation({0, 100});
    collection.List()[2] = std::make_shared<CNullChannel>(CWaveFormat::kFft);
    collection.List()[2]->SetLocation({0, 100});
    EXPECT_FALSE(collection.IsConsistent()) << "a wave format other than the collection's";
    collection.List()[2].reset();
    EXPECT_FALSE(collection.IsConsistent()) << "an empty entry";

    // Operations that reach channels pass over empty entries.
    collection.Normalize();
    EXPECT_TRUE(collection.IsValid());
    collection.SetLocation({1, 2});
    EXPECT_EQ(collection.List()[0]->Location(), (CLocation{1, 2}));
    // The deep copy keeps the empty entry empty and still compares equal.
    CChannelCollection deep(collection, true);
    EXPECT_EQ(deep.List()[2], nullptr);
    EXPECT_TRUE(deep.IsEqual(&collection));
    // The collection's location is read from its first channel; with that entry empty it reports
    // {0, 0}, and the copy no longer compares equal.
    collection.List()[0].reset();
    EXPECT_EQ(collection.Location(), (CLocation{0, 0}));
    EXPECT_FALSE(deep.IsEqual(&collection));
}

// An empty collection equals another empty one of the same wave format, but not one of another
// format, a null pointer or an object that is not a collection.
TEST(ChannelCollection, EqualityAndCopies) {
    CChannelCollection none(CWaveFormat::kWave);
    const CChannelCollection otherFormat(CWaveFormat::kFft);
    const CChannelCollection sameFormat(CWaveFormat::kWave);
    EXPECT_FALSE(none.IsEqual(&otherFormat));
    EXPECT_TRUE(none.IsEqual(&sameFormat));
    EXPECT_FALSE(none.IsEqual(nullptr));
    const CNullChannel channel;
    EXPECT_FALSE(none.IsEqual(&channel));

    // The channel appended through List() sits next to the factory's null channel, so copies must
    // handle both kinds.
    CChannelCollection source(CWaveFormat::kWave);
    source.SetChannelCount(1);
    auto typed = std::make_shared<Float32Channel>(CWaveFormat::kWave);
    typed->SetLocation({0, 3});
    typed->Data()[1] = 0.5f;
    source.List().push_back(typed);

    // A collection compares its channels also against itself: a NaN sample makes it unequal.
    EXPECT_TRUE(source.IsEqual(&source));
    typed->Data()[2] = std::nanf("");
    EXPECT_FALSE(source.IsEqual(&source));
    typed->Data()[2] = 0.0f;

    // The copy constructor shares channel objects, while Clone makes new ones that keep their
    // kind; changing the clone's samples leaves the source's alone and breaks equality.
    const CChannelCollection shallow(source);
    EXPECT_EQ(shallow.List()[1], typed) << "a plain copy shares the channels";
    std::unique_ptr<CChannelCollection> deep(source.Clone());
    ASSERT_EQ(deep->ChannelCount(), 2);
    EXPECT_TRUE(deep->List()[0]->IsNull());
    auto* copied = dynamic_cast<Float32Channel*>(deep->List()[1].get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, typed.get());
    EXPECT_TRUE(deep->IsEqual(&source));
    copied->Data()[1] = 0.25f;
    EXPECT_EQ(typed->Data()[1], 0.5f);
    EXPECT_FALSE(deep->IsEqual(&source));

    // Assignment duplicates the channels and takes the source's wave format and a factory,
    // replacing the kFft format the target started with.
    CChannelCollection assigned(CWaveFormat::kFft);
    assigned = source;
    EXPECT_NE(assigned.List()[1], typed) << "assignment copies deep";
    EXPECT_TRUE(assigned.IsEqual(&source));
    EXPECT_EQ(assigned.WaveFormat(), CWaveFormat(CWaveFormat::kWave));
    EXPECT_TRUE(assigned.ChannelFactory() != nullptr);

    // Swap exchanges the channels and the wave formats, leaving the other collection empty with
    // the kFft format.
    CChannelCollection swapped(CWaveFormat::kFft);
    swapped.Swap(assigned);
    EXPECT_EQ(swapped.ChannelCount(), 2);
    EXPECT_EQ(assigned.ChannelCount(), 0);
    EXPECT_EQ(assigned.WaveFormat(), CWaveFormat(CWaveFormat::kFft));
}

// Assign pairs channels by index up to the smaller count; neither collection's count changes, and
// a source's extra channels are not touched.
TEST(ChannelCollection, AssignGoesChannelByChannel) {
    CChannelCollection source(CWaveFormat::kWave);
    source.SetChannelCount(3);
    for (int i = 0; i < 3; ++i)
        source.List()[i]->SetName("s" + std::to_string(i));
    CChannelCollection target(CWaveFormat::kWave);
    target.SetChannelCount(2);
    target.Assign(source, SL::AllEntities());
    EXPECT_EQ(target.ChannelCount(), 2);
    EXPECT_EQ(target.List()[1]->Name(), "s1");
    source.Assign(target, SL::AllEntities());
    EXPECT_EQ(source.List()[2]->Name(), "s2") << "extra channels are left alone";
}

} // namespace
