#pragma once
// Copies samples of one format between a sample buffer and a sample iterator, or between two
// buffers, converting each buffer side between its byte order and native. Buffers in memory are
// walked as plain loops over their bytes; a copy allocates nothing. Walks count whole samples, so a
// span that is not a whole number of samples is never written past.
#include "sample/base/BitDepth.h"
#include "sample/buffer/SampleBuffer.h"
#include "sample/buffer/SampleIterator.h"

#include <memory>

namespace SL {

// What happens after the copy loop.
enum ETailMode : int {
    kTailDrainSource = 0, // step the source to its end, discarding its samples
    kTailZeroFill = 1,    // write zero samples (all bytes 0) up to the destination's end
    kTailDrainAndZeroFill = 2,
    kTailNone = 3, // any other value also leaves both sides as they are
};

// Which side ran out, decided before the tail is handled.
enum ETransformResult : int {
    kSourceLeft = 0,     // the destination ran out first
    kSourceUsedUp = 1,   // the destination still has room
    kBothUsedUp = 2,     // both ran out together
    kFormatMismatch = -1, // a side is not of the transformer's format; nothing was copied
};

class ISampleTransformer {
public:
    virtual ~ISampleTransformer() = default;
    // The sides must be typed for the transformer's format, else kFormatMismatch.
    virtual int BufferToIterator(ISampleBuffer& source, IOutputSampleIterator& destination, int tailMode) = 0;
    virtual int IteratorToBuffer(IInputSampleIterator& source, ISampleBuffer& destination, int tailMode) = 0;
    virtual int BufferToBuffer(ISampleBuffer& source, ISampleBuffer& destination, int tailMode) = 0;
};

template <EBitDepth N> class CSampleTransformer final : public ISampleTransformer {
public:
    int BufferToIterator(ISampleBuffer& source, IOutputSampleIterator& destination, int tailMode) override;
    int IteratorToBuffer(IInputSampleIterator& source, ISampleBuffer& destination, int tailMode) override;
    int BufferToBuffer(ISampleBuffer& source, ISampleBuffer& destination, int tailMode) override;

    int BufferToIterator(const ITypedSampleBuffer<N>& source, ITypedOutputSampleIterator<N>& destination,
                         int tailMode);
    int IteratorToBuffer(ITypedInputSampleIterator<N>& source, const ITypedSampleBuffer<N>& destination,
                         int tailMode);
    int BufferToBuffer(const ITypedSampleBuffer<N>& source, const ITypedSampleBuffer<N>& destination, int tailMode);
};

#define SL_EXTERN_TRANSFORMER_(name, K) SL_EXTERN_BUFFER_TEMPLATE_(CSampleTransformer, name)
SL_BUFFER_SAMPLE_FORMATS(SL_EXTERN_TRANSFORMER_)
#undef SL_EXTERN_TRANSFORMER_

// A transformer for one of the six buffer formats; null for any other format.
std::shared_ptr<ISampleTransformer> CreateSampleTransformer(const CBitDepth& format);

} // namespace SL
