// The transformer's result codes and tail modes, for the six formats and both byte orders, with
// the expected stored bytes worked out here from the native bytes (reversed for order 0).
#include "VectorIterators.h"

#include "sample/buffer/ReferentialSampleBuffer.h"
#include "sample/buffer/SampleTransformer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using buffertest::CVectorInputIterator;
using buffertest::CVectorOutputIterator;
using SL::EBitDepth;
using Bytes = std::vector<std::uint8_t>;

// Typed fixture run once per sample format tag: N is the format, T its native value type and K the
// number of bytes one stored sample takes in a buffer, so a buffer of n samples spans n * K bytes.
template <class Tag> class SampleTransformer : public ::testing::Test {
protected:
    static constexpr EBitDepth N = Tag::value;
    using T = typename SL::CBufferSampleFormat<N>::T;
    static constexpr int K = SL::CBufferSampleFormat<N>::K;

    // Distinct, in-range sample values (INTEGER24 within 24 bits, with negatives where signed).
    static std::vector<T> Samples(int count) {
        // The integer branch takes the signed product before the remainder, so odd indexes give
        // negative values of magnitude below 8000000, within 24 bits signed; for example i = 1
        // gives -(1 * 1021 + 7) % 8000000 = -1028. The float values are sums of quarters and
        // halves, so they convert to FLOAT32 without rounding and their bytes can be compared
        // exactly.
        std::vector<T> samples;
        for (int i = 0; i < count; ++i) {
            if constexpr (N == EBitDepth::INTEGER8)
                samples.push_back(static_cast<T>(1 + i % 250));
            else if constexpr (N == EBitDepth::FLOAT32 || N == EBitDepth::FLOAT64)
                samples.push_back(static_cast<T>(i % 2 ? -0.25 * i : 0.5 * i + 0.125));
            else
                samples.push_back(static_cast<T>((i % 2 ? -1 : 1) * (i * 1021 + 7) % 8000000));
        }
        return samples;
    }
    // The stored bytes of a value: its native bytes (little-endian), the low three for INTEGER24,
    // reversed for byte order 0.
    static Bytes Stored(T value, int order) {
        // Copies the value's native bytes and keeps the first K; on the little-endian host this
        // comment assumes, that is the low three bytes for INTEGER24, since K is then smaller than
        // sizeof(T).
        std::uint8_t native[sizeof(T)];
        std::memcpy(native, &value, sizeof(T));
        Bytes bytes(native, native + K);
        if (order == 0)
            std::reverse(bytes.begin(), bytes.end());
        return bytes;
    }
    // Concatenates Stored for each value, so sample i occupies bytes [i * K, (i + 1) * K) of the
    // result.
    static Bytes StoredRun(const std::vector<T>& values, int order) {
        Bytes bytes;
        for (const T v : values) {
            const Bytes one = Stored(v, order);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        return bytes;
    }
};

using Formats = ::testing::Types<SL::SampleFormatTag<EBitDepth::INTEGER8>, SL::SampleFormatTag<EBitDepth::INTEGER16>,
                                 SL::SampleFormatTag<EBitDepth::INTEGER24>, SL::SampleFormatTag<EBitDepth::INTEGER32>,
                                 SL::SampleFormatTag<EBitDepth::FLOAT32>, SL::SampleFormatTag<EBitDepth::FLOAT64>>;
// Each TYPED_TEST below is instantiated once for each of the six format tags in Formats.
TYPED_TEST_SUITE(SampleTransformer, Formats);

// The cases show the result codes: 1 when the source ends before the buffer is full, 0 when the
// buffer fills while the source still has samples, 2 when both end together (also for an empty
// source into an empty buffer). Tail 1 zeroes the unfilled rest of the buffer, tails 0 and 3 leave
// it as it was. With a longer source, tails 0 and 2 use up the whole source, while tail 1 leaves
// it on the first sample that did not fit.
TYPED_TEST(SampleTransformer, IteratorToBufferResultsAndTails) {
    constexpr EBitDepth N = TestFixture::N;
    constexpr int K = TestFixture::K;
    struct Case {
        int sourceSamples, bufferSamples, tail;
        int result;
        int written;      // samples copied from the source
        bool zeroed;      // the rest of the buffer is zero, else untouched
        int sourceLeftAt; // index the source stands on afterwards (-1: used up)
    } const cases[] = {
        {100, 256, 1, 1, 100, true, -1},   {300, 256, 1, 0, 256, false, 256}, {256, 256, 0, 2, 256, false, -1},
        {256, 256, 1, 2, 256, false, -1},  {256, 256, 2, 2, 256, false, -1},  {256, 256, 3, 2, 256, false, -1},
        {300, 256, 0, 0, 256, false, -1},  {300, 256, 2, 0, 256, false, -1},  {0, 256, 1, 1, 0, true, -1},
        {0, 0, 1, 2, 0, false, -1},        {100, 256, 3, 1, 100, false, -1},  {100, 256, 0, 1, 100, false, -1},
    };
    // Every case runs for both byte orders, so the expected bytes are rebuilt per order through
    // StoredRun.
    for (const int order : {0, 1}) {
        for (const Case& c : cases) {
            const auto samples = TestFixture::Samples(c.sourceSamples);
            CVectorInputIterator<N> source(samples);
            // The 0xAA fill tells untouched bytes apart from zeroed ones, and the eight extra
            // bytes after the buffer must still hold it afterwards, catching any write past the
            // buffer's end.
            Bytes block(c.bufferSamples * K + 8, 0xAA); // 8 guard bytes after the buffer
            // The buffer covers only the first bufferSamples * K bytes of the block, in the byte
            // order under test; the guard bytes lie outside it.
            SL::CReferentialSampleBuffer<N> buffer(block.data(), block.data() + c.bufferSamples * K, 1, order);
            // The transformer is chosen at run time from the format code; the six formats in the
            // suite all have one, so a null result fails the case at once.
            const auto transformer = SL::CreateSampleTransformer(SL::CBitDepth(N));
            ASSERT_NE(transformer, nullptr);

            EXPECT_EQ(transformer->IteratorToBuffer(source, buffer, c.tail), c.result)
                << c.sourceSamples << " into " << c.bufferSamples << ", tail " << c.tail << ", order " << order;

            // Expected block: the stored bytes of the samples written, then the rest of the buffer
            // as zeros or 0xAA, then eight guard bytes. For 100 INTEGER16 samples into 256 with
            // tail 1: 200 stored bytes, 312 zeros, 8 times 0xAA.
            Bytes expected =
                TestFixture::StoredRun(std::vector(samples.begin(), samples.begin() + c.written), order);
            expected.resize(c.bufferSamples * K, c.zeroed ? 0x00 : 0xAA);
            expected.resize(expected.size() + 8, 0xAA);
            EXPECT_EQ(block, expected) << c.sourceSamples << " into " << c.bufferSamples << ", tail " << c.tail;
            // A source that was used up must report invalid; otherwise its index must be where the
            // case says it stopped.
            if (c.sourceLeftAt < 0)
                EXPECT_FALSE(source.IsValid());
            else
                EXPECT_EQ(source.Index(), static_cast<std::size_t>(c.sourceLeftAt));
        }
    }
}

// The results match those of IteratorToBuffer with the roles swapped: 1 when the buffer's ten
// samples run out first, 0 when the iterator or destination fills first, 2 when both end together.
// Tail 1 pads the destination with zeros: the capacity 14 iterator gets the ten samples and then
// four T{}.
TYPED_TEST(SampleTransformer, BufferToIteratorAndBufferToBuffer) {
    constexpr EBitDepth N = TestFixture::N;
    constexpr int K = TestFixture::K;
    using T = typename TestFixture::T;
    const auto samples = TestFixture::Samples(10);
    SL::CSampleTransformer<N> transformer;

    for (const int order : {0, 1}) {
        Bytes stored = TestFixture::StoredRun(samples, order);
        // The same source buffer serves every call below and each call reads it again from its
        // first sample, so reading it does not consume it.
        SL::CReferentialSampleBuffer<N> source(stored.data(), stored.data() + stored.size(), 2, order);

        // Capacities above, below and equal to the buffer's ten samples, giving the results 1, 0
        // and 2.
        CVectorOutputIterator<N> roomy(14), tight(6), exact(10);
        EXPECT_EQ(transformer.BufferToIterator(source, roomy, 1), 1);
        std::vector<T> expected = samples;
        expected.resize(14, T{});
        EXPECT_EQ(roomy.written, expected);
        EXPECT_EQ(transformer.BufferToIterator(source, tight, 2), 0);
        EXPECT_EQ(tight.written, std::vector<T>(samples.begin(), samples.begin() + 6));
        EXPECT_EQ(transformer.BufferToIterator(source, exact, 3), 2);

        // Into a buffer of the other byte order: the values survive, the bytes are those of that order.
        for (const int size : {6, 10, 12}) {
            Bytes block(size * K, 0xAA);
            SL::CReferentialSampleBuffer<N> destination(block.data(), block.data() + block.size(), 2, 1 - order);
            // Sizes 6, 10 and 12 give results 0, 2 and 1; size 12 also gets two zero samples from
            // tail 1, which the padded values below expect.
            EXPECT_EQ(transformer.BufferToBuffer(source, destination, 1), size < 10 ? 0 : size == 10 ? 2 : 1);
            std::vector<T> values(samples.begin(), samples.begin() + std::min(size, 10));
            // Only the first min(size, 10) values come from the source; padding with T{} to size
            // models the zeroing tail.
            values.resize(size, T{});
            EXPECT_EQ(block, TestFixture::StoredRun(values, 1 - order)) << size;
        }
    }
}

// The chosen sample values have two equal bytes, so the expected bytes are the same in either byte
// order. The third sample does not fit, so the result is 0, and byte 4, the partial sample, keeps
// its 0xAA.
TEST(SampleTransformer, NeverWritesPastAPartialLastSample) {
    // Five bytes for 16-bit samples: two whole samples; the fifth byte and the guard stay as they are.
    Bytes block(8, 0xAA);
    SL::CReferentialSampleBuffer<EBitDepth::INTEGER16> buffer(block.data(), block.data() + 5, 1, 1);
    CVectorInputIterator<EBitDepth::INTEGER16> source({0x0101, 0x0202, 0x0303});
    SL::CSampleTransformer<EBitDepth::INTEGER16> transformer;
    EXPECT_EQ(transformer.IteratorToBuffer(source, buffer, 1), 0);
    EXPECT_EQ(block, (Bytes{0x01, 0x01, 0x02, 0x02, 0xAA, 0xAA, 0xAA, 0xAA}));

    // An empty source with tail 1 gives result 1 and zeroes just the two whole samples; the
    // partial fifth byte and the guard still hold 0xAA.
    CVectorInputIterator<EBitDepth::INTEGER16> empty({});
    EXPECT_EQ(transformer.IteratorToBuffer(empty, buffer, 1), 1);
    EXPECT_EQ(block, (Bytes{0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA}));
}

// Only the six formats of the typed suite have a transformer; for every other code the factory
// returns null.
TEST(SampleTransformer, RefusesOtherFormats) {
    for (const EBitDepth code : {EBitDepth::NONE, EBitDepth::INTEGER8S, EBitDepth::COMPLEX32, EBitDepth::POINT64})
        EXPECT_EQ(SL::CreateSampleTransformer(SL::CBitDepth(code)), nullptr);

    // An INTEGER24 transformer is handed an INTEGER32 buffer through the untyped interfaces. The
    // call must return kFormatMismatch, leave the block as made (all zero, as Bytes(8)
    // value-initialises it) and leave the source still reporting IsGood.
    Bytes block(8);
    SL::CReferentialSampleBuffer<EBitDepth::INTEGER32> int32Buffer(block.data(), block.data() + 8, 1, 1);
    CVectorInputIterator<EBitDepth::INTEGER24> int24Source({1, 2});
    const auto transformer = SL::CreateSampleTransformer(SL::CBitDepth(EBitDepth::INTEGER24));
    SL::ISampleBuffer& untypedBuffer = int32Buffer;
    SL::IInputSampleIterator& untypedSource = int24Source;
    EXPECT_EQ(transformer->IteratorToBuffer(untypedSource, untypedBuffer, 1), SL::kFormatMismatch);
    EXPECT_EQ(block, Bytes(8, 0));
    EXPECT_TRUE(int24Source.IsGood());
}

} // namespace
