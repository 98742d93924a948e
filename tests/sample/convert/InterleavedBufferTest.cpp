// The interleaved view: encodings of every format in both byte orders, walks over channel ranges, the
// whole-frames rule and the iterators' copy, assignment and swap semantics.
#include "sample/convert/InterleavedBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using SL::CInterleavedBuffer;
using SL::EBitDepth;
using Bytes = std::vector<std::uint8_t>;

template <EBitDepth N> Bytes WriteOne(const typename CInterleavedBuffer<N>::T& value, int order) {
    Bytes bytes(CInterleavedBuffer<N>::kWidth);
    CInterleavedBuffer<N> view(order, bytes.data(), bytes.data() + bytes.size(), 1);
    *view.BeginOutput({0, 1}) = value;
    return bytes;
}

template <EBitDepth N> typename CInterleavedBuffer<N>::T ReadOne(const Bytes& bytes, int order) {
    auto view = CInterleavedBuffer<N>::ForReading(order, bytes.data(), bytes.data() + bytes.size(), 1);
    return *view.Begin({0, 1});
}

TEST(InterleavedBuffer, EncodesEachFormatInBothByteOrders) {
    EXPECT_EQ(WriteOne<EBitDepth::INTEGER16>(0x1234, 1), (Bytes{0x34, 0x12}));
    EXPECT_EQ(WriteOne<EBitDepth::INTEGER16>(0x1234, 0), (Bytes{0x12, 0x34}));
    EXPECT_EQ(WriteOne<EBitDepth::INTEGER24>(-2, 0), (Bytes{0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(WriteOne<EBitDepth::INTEGER24>(-2, 1), (Bytes{0xFE, 0xFF, 0xFF}));
    EXPECT_EQ(WriteOne<EBitDepth::INTEGER24>(1, 2), (Bytes{0x01, 0x00, 0x00})); // 24-bit: big only for 0
    EXPECT_EQ(WriteOne<EBitDepth::INTEGER32>(0x01020304, 2), (Bytes{1, 2, 3, 4}));  // others: any order but 1
    EXPECT_EQ(WriteOne<EBitDepth::COMPLEX32>({1.0f, -2.0f}, 0), (Bytes{0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0}));
    EXPECT_EQ(WriteOne<EBitDepth::COMPLEX32>({1.0f, -2.0f}, 1), (Bytes{0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0}));
    EXPECT_EQ(WriteOne<EBitDepth::FLOAT64>(1.0, 0), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(WriteOne<EBitDepth::POINT64>({1.0, 2.0}, 0),
              (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(WriteOne<EBitDepth::INTEGER8>(0x80, 0), (Bytes{0x80}));

    EXPECT_EQ(ReadOne<EBitDepth::INTEGER24>({0x80, 0, 0}, 0), -8388608);
    EXPECT_EQ(ReadOne<EBitDepth::INTEGER24>({0, 0, 0x80}, 1), -8388608);
    EXPECT_EQ(ReadOne<EBitDepth::INTEGER24>({0x7F, 0xFF, 0xFF}, 0), 8388607);
    EXPECT_EQ(ReadOne<EBitDepth::INTEGER8S>({0x80}, 0), -128);
    EXPECT_EQ(ReadOne<EBitDepth::FLOAT32>({0x3F, 0x80, 0, 0}, 0), 1.0f);
    EXPECT_EQ(ReadOne<EBitDepth::COMPLEX64>(WriteOne<EBitDepth::COMPLEX64>({0.25, -8.0}, 0), 0),
              std::complex<double>(0.25, -8.0));
}

TEST(InterleavedBuffer, OneChannelRangeStepsWholeFrames) {
    // Two INTEGER16 channels, 3 frames; channel 1 holds 2, 4, 6.
    const Bytes bytes{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
    auto view = CInterleavedBuffer<EBitDepth::INTEGER16>::ForReading(1, bytes.data(), bytes.data() + 12, 2);
    auto it = view.Begin({1, 2});
    std::vector<int> seen;
    for (int f = 0; f < 3; ++f, ++it)
        seen.push_back(*it);
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 6}));
    EXPECT_TRUE(it == view.End({1, 2}));
    EXPECT_EQ(view.Begin({1, 2}).FrameSkip(), 4);

    // The full range visits every sample in string order; its frame skip is one sample.
    auto all = view.Begin({0, 2});
    EXPECT_EQ(all.FrameSkip(), 2);
    seen.clear();
    for (; !(all == view.End({0, 2})); ++all)
        seen.push_back(*all);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // An empty string: Begin equals End for every range.
    auto empty = CInterleavedBuffer<EBitDepth::INTEGER16>::ForReading(1, nullptr, nullptr, 2);
    EXPECT_TRUE(empty.Begin({0, 1}) == empty.End({0, 1}));
}

TEST(InterleavedBuffer, OutputIteratorsWriteTheirColumn) {
    Bytes bytes(2 * 3 * 3, 0xAA);
    CInterleavedBuffer<EBitDepth::INTEGER24> view(0, bytes.data(), bytes.data() + bytes.size(), 3);
    auto it = view.BeginOutput({2, 3});
    for (int f = 0; f < 2; ++f, ++it)
        *it = f + 1;
    EXPECT_EQ(bytes, (Bytes{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 1, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 2}));

    // A copied output iterator writes at its own position, not its source's.
    auto a = view.BeginOutput({0, 1});
    auto b = a;
    ++b;
    *b = 7;
    *a = 5;
    EXPECT_EQ(bytes[2], 5);
    EXPECT_EQ(bytes[11], 7);
}

TEST(InterleavedBuffer, AssignmentAndSwapKeepEachIteratorsByteOrder) {
    const Bytes bytes{0x00, 0x01, 0x00, 0x02};
    auto little = CInterleavedBuffer<EBitDepth::INTEGER16>::ForReading(1, bytes.data(), bytes.data() + 4, 1);
    auto big = CInterleavedBuffer<EBitDepth::INTEGER16>::ForReading(0, bytes.data(), bytes.data() + 4, 1);
    auto target = big.Begin({0, 1});
    auto source = little.Begin({0, 1});
    ++source;
    target = source;
    EXPECT_EQ(*target, 2); // at the second sample, still read big-endian
    EXPECT_EQ(target.Endianness(), 0);

    auto other = little.Begin({0, 1});
    target.Swap(other);
    EXPECT_EQ(*target, 1);    // first sample, big-endian
    EXPECT_EQ(*other, 0x200); // second sample, little-endian

    // Changing the view's byte order later does not reach iterators already made.
    auto view = CInterleavedBuffer<EBitDepth::INTEGER16>::ForReading(1, bytes.data(), bytes.data() + 4, 1);
    auto made = view.Begin({0, 1});
    view.SetEndianness(0);
    EXPECT_EQ(*made, 0x100);
    EXPECT_EQ(*view.Begin({0, 1}), 1);
}

} // namespace
