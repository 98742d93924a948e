// What runs on the audio thread once set up allocates nothing: the transformer filling a device
// block from an iterator, and a streamed file iterator stepping through its samples.
#include "VectorIterators.h"
#include "WaveFixtures.h"

#include "sample/buffer/FileSampleBufferFactory.h"
#include "sample/buffer/ReferentialSampleBufferFactory.h"
#include "sample/buffer/SampleTransformer.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

// The allocation counter relies on this hook, which the first test checks through
// g_allocationsHooked.
QM_COUNTING_OPERATOR_NEW()

namespace {

using SL::EBitDepth;

TEST(NoAllocation, TransformerFillingADeviceBlock) {
    ASSERT_TRUE(qmtest::g_allocationsHooked);
    // 3000 samples over 2 channels make 1500 frames, while four 512-frame callbacks ask for 2048.
    // The source therefore runs dry during the third callback, and the rest is zero-filled.
    std::vector<std::int16_t> samples(3000, 7);
    buffertest::CVectorInputIterator<EBitDepth::INTEGER16> source(samples, 2);
    SL::CReferentialSampleBufferFactory factory;
    factory.SetAttribute(source.Attribute());
    std::vector<std::uint8_t> block(512 * 4);
    // The buffer and transformer are made before the counter starts, so their allocations are not
    // counted.
    const auto buffer = factory.CreateBufferForFrames(block.data(), 512);
    const auto transformer = SL::CreateSampleTransformer(source.Attribute().BitDepth());

    qmtest::CAllocationCounter counter;
    for (int callback = 0; callback < 4; ++callback)
        transformer->IteratorToBuffer(source, *buffer, SL::kTailZeroFill);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_FALSE(source.IsValid());
}

TEST(NoAllocation, StreamedFileIterator) {
    qmtest::TempDir dir;
    // 40000 samples of value 3 must sum to 120000 when every one is read.
    qmtest::WriteFile(dir / "long.wav", buffertest::RiffWave16(2, std::vector<std::int16_t>(40000, 3)));
    const auto it = std::dynamic_pointer_cast<SL::ITypedInputSampleIterator<EBitDepth::INTEGER16>>(
        SL::CFileSampleBufferFactory::CreateInputIterator((dir / "long.wav").string()));
    ASSERT_NE(it, nullptr);
    long sum = 0;
    qmtest::CAllocationCounter counter;
    for (; it->IsValid(); it->Next())
        sum += it->Value();
    // Seeking back to the start is also checked for allocation.
    it->Seek(0);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(sum, 120000);
}

} // namespace
