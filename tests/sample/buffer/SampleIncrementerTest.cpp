// The step sequences of the linear and channel-selection incrementers, and the selections that
// cannot make one.
#include "sample/buffer/SampleIncrementer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using SL::CChannelSelection;

// Byte offsets of the first `count` visited samples, as a cursor walks them.
template <class Incrementer> std::vector<std::int32_t> Offsets(Incrementer& incrementer, int count) {
    std::vector<std::int32_t> offsets{incrementer.FirstOffset()};
    while (static_cast<int>(offsets.size()) < count)
        offsets.push_back(offsets.back() + incrementer.NextStep());
    return offsets;
}

TEST(SampleIncrementer, SelectionsVisitTheirChannelsInListedOrder) {
    struct Case {
        int channels;
        CChannelSelection selection;
        std::vector<std::int32_t> offsets; // K = 2
    } const cases[] = {
        {4, {1, 3}, {2, 6, 10, 14, 18}},
        {4, {2, 0}, {4, 0, 12, 8, 20}},
        {3, {2}, {4, 10, 16, 22}},
        {2, {0, 1}, {0, 2, 4, 6}},    // all channels in order: as the linear walk
        {2, {1, 1}, {2, 2, 6, 6, 10}}, // repeats give zero steps
    };
    for (const Case& c : cases) {
        SL::CSampleIncrementer<2> incrementer(c.channels, c.selection);
        EXPECT_EQ(Offsets(incrementer, static_cast<int>(c.offsets.size())), c.offsets) << c.channels;
    }
    SL::CLinearSampleIncrementer<3> linear;
    EXPECT_EQ(Offsets(linear, 4), (std::vector<std::int32_t>{0, 3, 6, 9}));
}

TEST(SampleIncrementer, CloneContinuesTheCycle) {
    SL::CSampleIncrementer<1> incrementer(4, {2, 0, 3});
    incrementer.NextStep();
    std::unique_ptr<SL::ISampleIncrementer<1>> clone(incrementer.Clone());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(clone->NextStep(), incrementer.NextStep());
    EXPECT_FALSE(clone->IsEqual(&incrementer));
    EXPECT_TRUE(incrementer.IsEqual(&incrementer));
}

TEST(SampleIncrementer, RefusesEmptyAndOutOfRangeSelections) {
    EXPECT_THROW(SL::CSampleIncrementer<2>(2, {}), std::invalid_argument);
    EXPECT_THROW(SL::CSampleIncrementer<2>(2, {0, 2}), std::invalid_argument);
    EXPECT_THROW(SL::CSampleIncrementer<2>(2, {-1}), std::invalid_argument);
    EXPECT_THROW(SL::CSampleIncrementer<2>(0, {0}), std::invalid_argument);
}

} // namespace
