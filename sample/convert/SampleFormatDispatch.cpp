/*
 * Turns format codes known only at run time into template calls compiled per ordered pair, in two
 * stages, so each stage switches over the ten formats once. Interleaving picks the source format
 * first, views the untyped channels as the typed collection of that format, then picks the
 * destination and calls InterleaveChannels for the pair. Deinterleaving picks the destination
 * first and the source inside the typed stage, then hands back the typed result as an untyped
 * collection. Each dispatch passes an empty pointer as its fallback result.
 */
#include "sample/convert/SampleFormatDispatch.h"

#include "sample/convert/DeinterleaveSamples.h"
#include "sample/convert/InterleaveChannels.h"

namespace SL {

// Stage one of interleaving: the lambda's parameter carries the chosen source format in its type.
std::shared_ptr<GT::ByteVector> InterleaveChannelsByBitDepth(const CChannelCollection& channels, const CBitDepth& source,
                                                             const CLocation& range, const CBitDepth& destination,
                                                             std::int32_t byteOrder) {
    return DispatchSampleFormat(
        source.Code(),
        [&](auto s) {
            // decltype(s)::value recovers the dispatched format as a compile-time constant, usable
            // as a template argument.
            constexpr EBitDepth S = decltype(s)::value;
            // The channels are viewed in the source format before stage two chooses the
            // destination.
            return InterleaveChannelsByBitDepth<S>(*ToTypedChannelCollection<S>(channels), range, destination, byteOrder);
        },
        std::shared_ptr<GT::ByteVector>());
}

// Stage two of interleaving, with the source format fixed; it is explicitly instantiated for every
// format at the end of this file.
template <EBitDepth N>
std::shared_ptr<GT::ByteVector> InterleaveChannelsByBitDepth(const CTypedChannelCollection<N>& channels,
                                                             const CLocation& range, const CBitDepth& destination,
                                                             std::int32_t byteOrder) {
    return DispatchSampleFormat(
        destination.Code(),
        [&](auto d) { return InterleaveChannels<N, decltype(d)::value>(channels, range, byteOrder); },
        std::shared_ptr<GT::ByteVector>());
}

// Stage one of deinterleaving dispatches on the destination, the reverse of interleaving, because
// the element type of the collection being built is fixed by the destination.
std::shared_ptr<CChannelCollection> DeinterleaveSamplesByBitDepth(const CWaveFormat& format, CSampleByteSource& bytes,
                                                                  const CBitDepth& destination, const CBitDepth& source,
                                                                  std::int32_t byteOrder, std::int32_t channelCount) {
    return DispatchSampleFormat(
        destination.Code(),
        [&](auto d) {
            constexpr EBitDepth D = decltype(d)::value;
            // ToChannelCollection gives the typed result back as the untyped collection the caller
            // receives.
            return ToChannelCollection<D>(
                DeinterleaveSamplesByBitDepth<D>(format, bytes, source, byteOrder, channelCount));
        },
        std::shared_ptr<CChannelCollection>());
}

// For bytes already in memory: they are wrapped in a byte source that lives only for this call.
std::shared_ptr<CChannelCollection> DeinterleaveSamplesByBitDepth(const CWaveFormat& format, const GT::ByteVector& bytes,
                                                                  const CBitDepth& destination, const CBitDepth& source,
                                                                  std::int32_t byteOrder, std::int32_t channelCount) {
    CSampleByteSource memory(bytes);
    return DeinterleaveSamplesByBitDepth(format, memory, destination, source, byteOrder, channelCount);
}

// Stage two of deinterleaving: with the destination fixed, it dispatches on the source code and
// calls DeinterleaveSamples for the pair.
template <EBitDepth N>
std::shared_ptr<CTypedChannelCollection<N>> DeinterleaveSamplesByBitDepth(const CWaveFormat& format,
                                                                           CSampleByteSource& bytes,
                                                                           const CBitDepth& source, std::int32_t byteOrder,
                                                                           std::int32_t channelCount) {
    return DispatchSampleFormat(
        source.Code(),
        [&](auto s) { return DeinterleaveSamples<decltype(s)::value, N>(format, bytes, byteOrder, channelCount); },
        std::shared_ptr<CTypedChannelCollection<N>>());
}

// The second stages for the ten formats, from the format table.
#define SL_DISPATCH_STAGES_(name, ...)                                                                           \
    template std::shared_ptr<GT::ByteVector> InterleaveChannelsByBitDepth<EBitDepth::name>(                    \
        const CTypedChannelCollection<EBitDepth::name>&, const CLocation&, const CBitDepth&, std::int32_t);      \
    template std::shared_ptr<CTypedChannelCollection<EBitDepth::name>> DeinterleaveSamplesByBitDepth<EBitDepth::name>( \
        const CWaveFormat&, CSampleByteSource&, const CBitDepth&, std::int32_t, std::int32_t);
// SL_SAMPLE_FORMATS expands the macro once per format, emitting explicit instantiations of both
// second stages, because their template bodies are defined only in this file.
SL_SAMPLE_FORMATS(SL_DISPATCH_STAGES_)
#undef SL_DISPATCH_STAGES_

} // namespace SL
