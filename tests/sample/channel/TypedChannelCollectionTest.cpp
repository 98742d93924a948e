/*
 * Runs every test once per sample format against CTypedChannelCollection, a typed view over a
 * shared, untyped channel collection. The tests cover sizing, locations and range-checked access,
 * and how channels of another format, null channels and empty slots read through the view. They
 * also cover equality and cloning, the vector-like editing calls with their iterator checks, and
 * the iterator objects themselves.
 */
#include "sample/channel/TypedChannelCollection.h"

#include "sample/channel/ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using SL::CLocation;
using SL::CWaveFormat;

template <class Tag> class TypedCollection : public ::testing::Test {
public:
    static constexpr SL::EBitDepth N = Tag::value;
    // INTEGER16 stands in only when the tested format is FLOAT64, so kOther always differs from N.
    static constexpr SL::EBitDepth kOther =
        N == SL::EBitDepth::FLOAT64 ? SL::EBitDepth::INTEGER16 : SL::EBitDepth::FLOAT64;
    using View = SL::CTypedChannelCollection<N>;
    using Channel = SL::CChannel<N>;
    // Makes a fresh wave channel of the tested format, so each call gives a separate object.
    static std::shared_ptr<Channel> NewChannel() { return std::make_shared<Channel>(CWaveFormat::kWave); }
};
// AllFormats lists the ten formats, so every typed test here runs ten times.
TYPED_TEST_SUITE(TypedCollection, SL::test::AllFormats);

TYPED_TEST(TypedCollection, CollectionFaceAndConsistency) {
    typename TestFixture::View view(CWaveFormat::kWave);
    EXPECT_EQ(view.Size(), 0u);
    EXPECT_EQ(view.Capacity(), 0u);
    EXPECT_TRUE(view.Empty());
    EXPECT_EQ(view.MaxSize(), 536870911u);
    EXPECT_EQ(view.Location(), (CLocation{0, 0}));

    // SetChannelCount fills the list with new channels of the view's format. Calling it again with
    // the same count replaces them, which is why the old pointer is gone afterwards.
    view.SetChannelCount(2);
    ASSERT_EQ(view.Size(), 2u);
    auto* first = view[0];
    ASSERT_NE(first, nullptr) << "the view's factory makes channels of its format";
    EXPECT_EQ(first->WaveFormat(), CWaveFormat(CWaveFormat::kWave));
    EXPECT_TRUE(view.IsConsistent());
    view.SetChannelCount(2);
    EXPECT_NE(view[0], first);

    view.SetChannelCount(3);
    // SetLocation reaches every channel, so channel 2 now holds 100 samples.
    view.SetLocation({0, 100});
    EXPECT_EQ(view.Location(), (CLocation{0, 100}));
    EXPECT_EQ(view.At(2)->Size(), 100);
    EXPECT_EQ(view.At(2), view.Back());
    EXPECT_EQ(view.At(0), view.Front());
    // With three entries, index 3 makes At, GetAt and SetAt throw std::out_of_range.
    EXPECT_THROW(view.At(3), std::out_of_range);
    EXPECT_THROW(view.GetAt(3), std::out_of_range);
    EXPECT_THROW(view.SetAt(3, TestFixture::NewChannel()), std::out_of_range);

    // A channel of another format: read as null, refused by the class test, though the untyped
    // collection's own test still passes.
    auto foreign = std::make_shared<SL::CChannel<TestFixture::kOther>>(CWaveFormat::kWave);
    foreign->SetLocation({0, 100});
    // List() exposes the untyped list of shared pointers, so a channel of any class can be placed
    // behind the view.
    view.List()[1] = foreign;
    EXPECT_TRUE(view.ChannelCollection()->IsConsistent());
    EXPECT_FALSE(view.IsConsistent());
    // A wrong-format entry reads as nullptr through indexing, At, GetAt and an iterator's
    // operator->, rather than throwing.
    EXPECT_EQ(view[1], nullptr);
    EXPECT_EQ(view.At(1), nullptr);
    EXPECT_EQ(view.GetAt(1), nullptr);
    EXPECT_EQ((view.Begin() += 1).operator->(), nullptr);

    // A null channel passes the class test but is never handed out as a typed channel.
    auto null = std::make_shared<SL::CNullChannel>(CWaveFormat::kWave);
    null->SetLocation({0, 100});
    view.List()[1] = null;
    EXPECT_TRUE(view.IsConsistent());
    EXPECT_EQ(view[1], nullptr);
    EXPECT_EQ(view.GetAt(1), nullptr);
    // Only dereferencing an iterator at the null channel throws std::logic_error.
    EXPECT_THROW(*(view.Begin() += 1), std::logic_error);

    // Growing with Resize adds empty slots, which read as nullptr and make the class test fail.
    view.Resize(5);
    EXPECT_EQ(view[4], nullptr);
    EXPECT_FALSE(view.IsConsistent()) << "empty entries";
    // A negative count is expected to empty the view.
    view.SetChannelCount(-4);
    EXPECT_TRUE(view.Empty());
}

TYPED_TEST(TypedCollection, StereoEqualityAndCopies) {
    using View = typename TestFixture::View;
    View view(CWaveFormat::kWave);
    view.SetChannelCount(2);
    view.SetLocation({0, 4});
    // Pans of -1 and 1 on the two channels make the view stereo.
    view[0]->SetPan(-1.0);
    view[1]->SetPan(1.0);
    EXPECT_TRUE(view.IsStereo());
    view[1]->Data()[2] = SL::test::SampleValue<TestFixture::N>(7);

    // Clone copies the channels as well: the clone's channel 1 is another object with equal
    // samples, and changing it leaves the original untouched but ends equality.
    std::unique_ptr<View> clone(view.Clone());
    EXPECT_TRUE(clone->IsEqual(&view));
    EXPECT_TRUE(clone->IsEqual(view));
    EXPECT_NE((*clone)[1], view[1]);
    (*clone)[1]->Data()[2] = SL::test::SampleValue<TestFixture::N>(8);
    EXPECT_EQ(view[1]->Data()[2], SL::test::SampleValue<TestFixture::N>(7));
    EXPECT_FALSE(clone->IsEqual(&view));

    // ToTypedChannelCollection gives a new list holding the same channels. A level set through it
    // shows in view, but shrinking it leaves view's list alone.
    const auto shared = SL::ToTypedChannelCollection<TestFixture::N>(*view.ChannelCollection());
    EXPECT_EQ((*shared)[0], view[0]) << "the channels are shared";
    (*shared)[0]->SetLevel(0.25);
    EXPECT_EQ(view[0]->Level(), 0.25);
    shared->SetChannelCount(1);
    EXPECT_EQ(view.Size(), 2u) << "but not the list";
    EXPECT_EQ(SL::ToChannelCollection<TestFixture::N>(shared), shared->ChannelCollection());

    const SL::CTypedChannelCollection<TestFixture::kOther> otherFormat(CWaveFormat::kWave);
    const View empty(CWaveFormat::kWave);
    // IsEqual is false against a view of another format and against the untyped collection itself,
    // even when both are empty.
    EXPECT_FALSE(empty.IsEqual(&otherFormat));
    EXPECT_FALSE(empty.IsEqual(empty.ChannelCollection().get())) << "a view never equals an untyped collection";
    EXPECT_TRUE(empty.IsEqual(&empty));

    // A view built on an existing collection works on that collection, so PopBack here shrinks
    // view as well.
    View sameCollection(view.ChannelCollection());
    sameCollection.PopBack();
    EXPECT_EQ(view.Size(), 1u) << "views on one collection see each other's changes";
    // A null collection is refused both at construction and by SetChannelCollection, and the
    // refused call leaves the old collection in place.
    EXPECT_THROW(View(std::shared_ptr<SL::CChannelCollection>()), std::invalid_argument);
    EXPECT_THROW(sameCollection.SetChannelCollection(nullptr), std::invalid_argument);
    EXPECT_EQ(sameCollection.ChannelCollection(), view.ChannelCollection());
}

TYPED_TEST(TypedCollection, VectorFace) {
    using View = typename TestFixture::View;
    View view(CWaveFormat::kWave);
    const auto p = TestFixture::NewChannel();

    // Assign stores the one pointer three times, so all three entries are the same channel.
    view.Assign(3, p);
    EXPECT_EQ(view[0], view[2]);
    view[0]->SetLevel(0.5);
    EXPECT_EQ(view[2]->Level(), 0.5);
    // The two new slots share the given channel, which is not p.
    view.Resize(5, TestFixture::NewChannel());
    EXPECT_EQ(view[3], view[4]);
    EXPECT_NE(view[3], p.get());
    view.Resize(1);
    EXPECT_EQ(view.Size(), 1u);
    // Shrinking keeps the front entries, so entry 0 is still p.
    EXPECT_EQ(view.GetAt(0), p);
    view.Clear();
    // PopBack on an empty view is expected to change nothing.
    view.PopBack();
    EXPECT_TRUE(view.Empty());
    EXPECT_THROW(view.Front(), std::out_of_range);
    EXPECT_THROW(view.Back(), std::out_of_range);

    // Erase on an empty view; Insert at Begin and End.
    auto erased = view.Erase(view.Begin());
    EXPECT_TRUE(erased == view.Begin());
    auto at = view.Insert(view.Begin(), p);
    EXPECT_EQ(at - view.Begin(), 0);
    view.PushBack(TestFixture::NewChannel());
    at = view.Insert(view.End(), TestFixture::NewChannel());
    EXPECT_EQ(at - view.Begin(), 2);
    EXPECT_EQ(&*at, view[2]);
    // Inserting two copies of p at 1 into [p, a, b] gives [p, p, p, a, b].
    view.Insert(view.Begin() += 1, 2, p);
    ASSERT_EQ(view.Size(), 5u);
    EXPECT_EQ(view[1], p.get());
    EXPECT_EQ(view[2], p.get());

    // Erase a range, an empty range and one entry.
    const auto* last = view[4];
    // Erasing [1, 3) removes two entries and returns an iterator at the entry that followed them.
    auto next = view.Erase(view.Begin() += 1, view.Begin() += 3);
    EXPECT_EQ(view.Size(), 3u);
    EXPECT_EQ(next.operator->(), view[1]);
    // An empty range removes nothing and returns its own position.
    next = view.Erase(view.Begin() += 1, view.Begin() += 1);
    EXPECT_EQ(view.Size(), 3u);
    EXPECT_EQ(next - view.Begin(), 1);
    next = view.Erase(view.Begin() += 1);
    EXPECT_EQ(next.operator->(), last);
    // Erasing the last entry returns End.
    next = view.Erase(view.Begin() += 1);
    EXPECT_TRUE(next == view.End());

    view.Reserve(64);
    EXPECT_GE(view.Capacity(), 64u);
    // Requests above MaxSize throw std::length_error, and the view keeps its one entry.
    EXPECT_THROW(view.Reserve(view.MaxSize() + 1), std::length_error);
    EXPECT_THROW(view.Resize(view.MaxSize() + 1), std::length_error);
    EXPECT_THROW(view.Assign(view.MaxSize() + 1, p), std::length_error);
    EXPECT_EQ(view.Size(), 1u) << "refused growth leaves the list";
}

// Every editing call checks its iterators. A default iterator, a reverse one, one from another
// view, or one outside [Begin, End] throws std::invalid_argument, and neither view changes.
TYPED_TEST(TypedCollection, IteratorArgumentsMustBelongToTheView) {
    using View = typename TestFixture::View;
    View view(CWaveFormat::kWave);
    view.SetChannelCount(2);
    View other(CWaveFormat::kWave);
    other.SetChannelCount(2);
    const auto p = TestFixture::NewChannel();

    using Iterator = typename View::Iterator;
    const std::pair<const char*, Iterator> refused[] = {
        {"empty", Iterator()},
        {"reverse begin", view.RBegin()},
        {"reverse end", view.REnd()},
        {"another list", other.Begin()},
        {"past the end", view.End() += 1},
        {"before the start", view.Begin() -= 1},
    };
    for (const auto& [what, iterator] : refused) {
        EXPECT_THROW(view.Insert(iterator, p), std::invalid_argument) << what;
        EXPECT_THROW(view.Insert(iterator, 2, p), std::invalid_argument) << what;
        EXPECT_THROW(view.Erase(iterator), std::invalid_argument) << what;
        EXPECT_THROW(view.Erase(view.Begin(), iterator), std::invalid_argument) << what;
    }
    // End is accepted by Insert but not as a single Erase position, and a range whose end comes
    // before its start is refused.
    EXPECT_THROW(view.Erase(view.End()), std::invalid_argument);
    EXPECT_THROW(view.Erase(view.End(), view.Begin()), std::invalid_argument);
    EXPECT_EQ(view.Size(), 2u);
    EXPECT_EQ(other.Size(), 2u);
    // A default iterator has no implementation (see the nullptr check further on), so
    // dereferencing or incrementing it throws.
    EXPECT_THROW(*Iterator(), std::logic_error);
    EXPECT_THROW(++Iterator(), std::logic_error);
}

TYPED_TEST(TypedCollection, Iterators) {
    using View = typename TestFixture::View;
    View view(CWaveFormat::kWave);
    view.SetChannelCount(3);
    const View& constView = view;

    const auto begin = view.Begin();
    const auto end = view.End();
    // Implementation() exposes the polymorphic iterator behind the wrapper, so difference,
    // indexing and ordering are checked on it directly.
    const auto* b = begin.Implementation();
    const auto* e = end.Implementation();
    EXPECT_EQ(*e - *b, 3);
    EXPECT_EQ(*b - *e, -3);
    EXPECT_EQ((*b)[2], view[2]);
    EXPECT_EQ((*b)[0], view[0]);
    EXPECT_TRUE(*b < *e);
    EXPECT_FALSE(*e < *b);
    EXPECT_FALSE(*b < *b);

    // Clone gives a separate iterator at the same position. The moves that follow, including += 0
    // and += -1 from End, must land on the expected channels.
    std::unique_ptr<SL::IRandomAccessIterator<0, typename TestFixture::Channel>> walker(b->Clone());
    EXPECT_TRUE(walker->IsEqual(b));
    ++*walker;
    EXPECT_FALSE(walker->IsEqual(b)) << "moving a clone leaves the original";
    ++++*walker;
    EXPECT_TRUE(walker->IsEqual(e));
    *walker += 0;
    EXPECT_TRUE(walker->IsEqual(e));
    *walker += -1;
    EXPECT_EQ(walker->operator->(), view[2]);
    *walker += 2;
    *walker -= 2;
    EXPECT_EQ(&**walker, view[2]);
    --*walker;
    EXPECT_EQ(&**walker, view[1]);

    // Kinds never mix: a read-only and a mutable iterator at one position, other formats, channels.
    const auto constBegin = constView.Begin();
    EXPECT_FALSE(b->IsEqual(constBegin.Implementation()));
    EXPECT_FALSE(constBegin.Implementation()->IsEqual(b));
    SL::CTypedChannelCollection<TestFixture::kOther> otherFormat(CWaveFormat::kWave);
    otherFormat.SetChannelCount(3);
    const auto otherBegin = otherFormat.Begin();
    EXPECT_FALSE(b->IsEqual(otherBegin.Implementation()));
    // IsEqual also takes objects that are not iterators, such as a channel, and nullptr, and
    // returns false for them.
    EXPECT_FALSE(b->IsEqual(view[0]));
    EXPECT_FALSE(b->IsEqual(nullptr));

    // An empty collection: begin and end are equal, no distance, no order.
    View none(CWaveFormat::kWave);
    const auto noneBegin = none.Begin();
    const auto noneEnd = none.End();
    EXPECT_TRUE(noneBegin.Implementation()->IsEqual(noneEnd.Implementation()));
    EXPECT_EQ(*noneEnd.Implementation() - *noneBegin.Implementation(), 0);
    EXPECT_FALSE(*noneBegin.Implementation() < *noneEnd.Implementation());

    // The wrappers walk as iterators do and copy by cloning.
    int count = 0;
    // The three new channels have no samples yet, so each has size 0.
    for (auto it = view.Begin(); !(it == view.End()); ++it, ++count)
        EXPECT_EQ(it->Size(), 0);
    EXPECT_EQ(count, 3);
    // Copying the wrapper clones its implementation, so ++copy leaves begin at position 0.
    auto copy = begin;
    ++copy;
    EXPECT_EQ(begin - view.Begin(), 0);
    EXPECT_EQ(copy - begin, 1);
    EXPECT_TRUE(begin < copy);
    EXPECT_EQ(constView.End() - constView.Begin(), 3);
    EXPECT_EQ(constView.Begin()[1], view[1]);
    EXPECT_EQ(typename View::Iterator().Implementation(), nullptr);
    // The added empty fourth slot reads as nullptr through indexing and through operator->.
    view.Resize(4);
    EXPECT_EQ(view.Begin()[3], nullptr);
    EXPECT_EQ((view.Begin() += 3).operator->(), nullptr);
}

} // namespace
