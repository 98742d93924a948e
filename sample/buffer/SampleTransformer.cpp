/*
 * Copies samples between buffers and iterators of one format. Each typed method wraps its buffer
 * sides in a CBufferReader, a CBufferWriter or both, and copies one sample per step until a side
 * runs out. It fixes the result from which side ran out, then handles the tail: first the source
 * is drained, then the destination is zero-filled, each only if the tail mode asks for it. The
 * untyped overloads downcast both sides and forward to the typed ones. The file ends by building
 * one transformer per buffer format and by a factory that picks one by format code.
 */
#include "sample/buffer/SampleTransformer.h"

#include <cstring>

namespace SL {

namespace {

// Mode 2 passes both tests, so it drains and then fills. A value outside 0 to 2 passes neither
// test.
bool DrainsSource(int tailMode) {
    return tailMode == kTailDrainSource || tailMode == kTailDrainAndZeroFill;
}
bool FillsDestination(int tailMode) {
    return tailMode == kTailZeroFill || tailMode == kTailDrainAndZeroFill;
}

// Reads the samples of a source buffer in order: straight from memory when the buffer is
// referential, through a cursor otherwise.
template <EBitDepth N> class CBufferReader {
public:
    using T = typename CBufferSampleFormat<N>::T;
    static constexpr int K = CBufferSampleFormat<N>::K;

    // Exactly one of m_memory and m_cursor ends up set, and Read branches on that. The converter
    // takes the buffer's own byte order, so Decode returns native values.
    explicit CBufferReader(const ITypedSampleBuffer<N>& buffer)
        : m_count(buffer.SampleCount()), m_memory(buffer.IsReferential() ? buffer.Begin() : nullptr),
          m_converter(buffer.Attribute().Endianness()) {
        if (!m_memory)
            m_cursor = std::make_unique<typename ITypedSampleBuffer<N>::CInputCursor>(buffer.InputBegin());
    }
    bool AtEnd() const { return m_done == m_count; }
    T Read() {
        T value;
        if (m_memory) {
            // The offset is in 64-bit bytes. For INTEGER24 (K = 3), the fifth sample (m_done 4) is
            // decoded from bytes 12 to 14.
            value = m_converter.Decode(m_memory + m_done * K);
        } else {
            // The cursor is read before it is advanced, so each call yields the sample at the
            // current position and leaves the cursor on the next one.
            value = m_cursor->Read();
            ++*m_cursor;
        }
        ++m_done;
        return value;
    }
    // Stepping a source buffer to its end changes nothing but this walk.
    void Drain() { m_done = m_count; }

private:
    std::int64_t m_count;
    std::int64_t m_done = 0;
    std::uint8_t* m_memory;
    CSampleEndianConverter<N> m_converter;
    std::unique_ptr<typename ITypedSampleBuffer<N>::CInputCursor> m_cursor;
};

// Writes the samples of a destination buffer in order, as CBufferReader reads them.
template <EBitDepth N> class CBufferWriter {
public:
    using T = typename CBufferSampleFormat<N>::T;
    static constexpr int K = CBufferSampleFormat<N>::K;

    explicit CBufferWriter(const ITypedSampleBuffer<N>& buffer)
        : m_count(buffer.SampleCount()), m_memory(buffer.IsReferential() ? buffer.Begin() : nullptr),
          m_converter(buffer.Attribute().Endianness()) {
        if (!m_memory)
            m_cursor = std::make_unique<typename ITypedSampleBuffer<N>::COutputCursor>(buffer.OutputBegin());
    }
    bool AtEnd() const { return m_done == m_count; }
    void Write(const T& value) {
        if (m_memory) {
            m_converter.Encode(value, m_memory + m_done * K);
        } else {
            m_cursor->Write(value);
            ++*m_cursor;
        }
        ++m_done;
    }
    // Zero samples (every byte 0, also for INTEGER8) up to the end.
    void ZeroFill() {
        if (m_memory) {
            // Clears only the unwritten tail in one call. For example, with 10 samples of K = 2
            // and 4 already written, 12 bytes are cleared from byte 8.
            std::memset(m_memory + m_done * K, 0, static_cast<std::size_t>((m_count - m_done) * K));
            m_done = m_count;
            return;
        }
        // Without direct memory, zeros go through Write one sample at a time, so the cursor path
        // encodes them and m_done reaches m_count.
        while (!AtEnd())
            Write(T{});
    }

private:
    std::int64_t m_count;
    std::int64_t m_done = 0;
    std::uint8_t* m_memory;
    CSampleEndianConverter<N> m_converter;
    std::unique_ptr<typename ITypedSampleBuffer<N>::COutputCursor> m_cursor;
};

} // namespace

template <EBitDepth N>
int CSampleTransformer<N>::BufferToIterator(const ITypedSampleBuffer<N>& source,
                                            ITypedOutputSampleIterator<N>& destination, int tailMode) {
    CBufferReader<N> reader(source);
    // Each value goes through SetValue, and Next commits it. The loop stops as soon as either side
    // runs out, so on exit at least one side is used up.
    while (!reader.AtEnd() && destination.IsValid()) {
        destination.SetValue(reader.Read());
        destination.Next();
    }
    // The loop exits only when a side is used up, so an unfinished reader means the destination
    // ran out. Example: a 5-sample source into 3 places gives kSourceLeft; 3 into 5 gives
    // kSourceUsedUp; 3 into 3 gives kBothUsedUp.
    const int result = !reader.AtEnd() ? kSourceLeft : (!destination.IsValid() ? kBothUsedUp : kSourceUsedUp);
    if (DrainsSource(tailMode))
        reader.Drain();
    // Zeros go through SetValue as native values, so the destination does its own conversion.
    if (FillsDestination(tailMode)) {
        const typename CBufferSampleFormat<N>::T zero{};
        while (destination.IsValid()) {
            destination.SetValue(zero);
            destination.Next();
        }
    }
    return result;
}

template <EBitDepth N>
int CSampleTransformer<N>::IteratorToBuffer(ITypedInputSampleIterator<N>& source,
                                            const ITypedSampleBuffer<N>& destination, int tailMode) {
    CBufferWriter<N> writer(destination);
    while (source.IsValid() && !writer.AtEnd()) {
        writer.Write(source.Value());
        source.Next();
    }
    const int result = source.IsValid() ? kSourceLeft : (writer.AtEnd() ? kBothUsedUp : kSourceUsedUp);
    // The source is stepped to its end without calling Value, so the remaining samples are skipped
    // unread.
    if (DrainsSource(tailMode)) {
        while (source.IsValid())
            source.Next();
    }
    if (FillsDestination(tailMode))
        writer.ZeroFill();
    return result;
}

template <EBitDepth N>
int CSampleTransformer<N>::BufferToBuffer(const ITypedSampleBuffer<N>& source,
                                          const ITypedSampleBuffer<N>& destination, int tailMode) {
    CBufferReader<N> reader(source);
    CBufferWriter<N> writer(destination);
    while (!reader.AtEnd() && !writer.AtEnd())
        writer.Write(reader.Read());
    const int result = !reader.AtEnd() ? kSourceLeft : (writer.AtEnd() ? kBothUsedUp : kSourceUsedUp);
    if (DrainsSource(tailMode))
        reader.Drain();
    if (FillsDestination(tailMode))
        writer.ZeroFill();
    return result;
}

template <EBitDepth N>
int CSampleTransformer<N>::BufferToIterator(ISampleBuffer& source, IOutputSampleIterator& destination,
                                            int tailMode) {
    // If either cast fails, the method returns before any reader or writer is built, so neither
    // side is touched.
    auto* typedSource = dynamic_cast<ITypedSampleBuffer<N>*>(&source);
    auto* typedDestination = dynamic_cast<ITypedOutputSampleIterator<N>*>(&destination);
    if (!typedSource || !typedDestination)
        return kFormatMismatch;
    return BufferToIterator(*typedSource, *typedDestination, tailMode);
}

template <EBitDepth N>
int CSampleTransformer<N>::IteratorToBuffer(IInputSampleIterator& source, ISampleBuffer& destination,
                                            int tailMode) {
    auto* typedSource = dynamic_cast<ITypedInputSampleIterator<N>*>(&source);
    auto* typedDestination = dynamic_cast<ITypedSampleBuffer<N>*>(&destination);
    if (!typedSource || !typedDestination)
        return kFormatMismatch;
    return IteratorToBuffer(*typedSource, *typedDestination, tailMode);
}

template <EBitDepth N>
int CSampleTransformer<N>::BufferToBuffer(ISampleBuffer& source, ISampleBuffer& destination, int tailMode) {
    auto* typedSource = dynamic_cast<ITypedSampleBuffer<N>*>(&source);
    auto* typedDestination = dynamic_cast<ITypedSampleBuffer<N>*>(&destination);
    if (!typedSource || !typedDestination)
        return kFormatMismatch;
    return BufferToBuffer(*typedSource, *typedDestination, tailMode);
}

// The macro is applied to each format that SL_BUFFER_SAMPLE_FORMATS lists, which matches the
// extern declarations in the header.
#define SL_INSTANTIATE_TRANSFORMER_(name, K) SL_INSTANTIATE_BUFFER_TEMPLATE_(CSampleTransformer, name)
SL_BUFFER_SAMPLE_FORMATS(SL_INSTANTIATE_TRANSFORMER_)
#undef SL_INSTANTIATE_TRANSFORMER_

std::shared_ptr<ISampleTransformer> CreateSampleTransformer(const CBitDepth& format) {
    // The tag carries the format as a compile-time value, so each buffer format selects its own
    // CSampleTransformer. The empty pointer passed last is the result for any other code.
    return DispatchBufferSampleFormat(
        format.Code(),
        [](auto tag) -> std::shared_ptr<ISampleTransformer> {
            return std::make_shared<CSampleTransformer<decltype(tag)::value>>();
        },
        std::shared_ptr<ISampleTransformer>());
}

} // namespace SL
