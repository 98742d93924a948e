// Stepping a loop and evaluating an envelope run on the audio thread: they must not allocate.
// Allocations are counted through the sanitizer allocator's hooks where the tests run under
// AddressSanitizer, and otherwise by a replacement of the plain global operator new that forwards
// to malloc.
#include "sample/base/EnvelopeCurve.h"
#include "sample/base/LoopFrameIterator.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

QM_COUNTING_OPERATOR_NEW()

namespace {

using qmtest::CAllocationCounter;
const bool& g_hooked = qmtest::g_allocationsHooked;
const void* volatile g_sink = nullptr;

TEST(NoAllocation, CounterSeesAllocations) {
    ASSERT_TRUE(g_hooked);
    CAllocationCounter counter;
    std::vector<int> allocates(3);
    g_sink = allocates.data();
    EXPECT_EQ(counter.Count(), 1);
}

TEST(NoAllocation, SteppingALoop) {
    for (int mode : {0, 1, 3, 7, 8, 9, 11, 15}) {
        SL::CLoopFrameIterator it(0, SL::CLoopMode(mode), 100, 200, +1);
        SL::CMirrorFrameIterator mirror(0, 50, SL::CLoopMode(mode), 100, 200);
        long sum = 0;
        CAllocationCounter counter;
        for (int i = 0; i < 5000; ++i) {
            it.StepForward();
            sum += it.Frame();
        }
        it.Seek(12345);
        it.StepBackward();
        sum += mirror.Seek(7);
        EXPECT_EQ(counter.Count(), 0) << "mode " << mode;
        EXPECT_NE(sum, 0);
    }
}

TEST(NoAllocation, EvaluatingAnEnvelope) {
    using CurveType = SL::IEnvelope::CCurveType;
    for (CurveType::EId type : {CurveType::kLinear, CurveType::kLogarithmic, CurveType::kSpline}) {
        SL::CEnvelope envelope;
        for (int i = 0; i < 20; ++i)
            envelope.insert({i * 100.0, (i % 3) * 0.4, false});
        envelope.SetCurveType(type);
        const SL::CEnvelopeCurve curve(envelope);
        SL::CEnvelopeCursor cursor(envelope);
        double sum = 0;
        CAllocationCounter counter;
        cursor.Seek(-50.0);
        for (int i = 0; i < 2500; ++i) {
            sum += cursor.Value();
            cursor.Increment();
            sum += curve.ValueAt(i * 0.9);
        }
        EXPECT_EQ(counter.Count(), 0) << "curve type " << type;
        EXPECT_GT(sum, 0.0);
    }
}

} // namespace
