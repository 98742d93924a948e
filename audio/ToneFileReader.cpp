/*
 * Decodes a wave file into interleaved 16-bit samples through the sample library's file iterator,
 * and hands that reader to the decoded-tone store.
 */
#include "audio/ToneFileReader.h"

#include "model/DecodedToneStore.h"
#include "sample/buffer/FileSampleBufferFactory.h"
#include "sample/buffer/SampleIterator.h"

bool ReadToneFile(const std::string& path, SL::CSampleAttribute& attribute, std::vector<std::int16_t>& samples) {
    samples.clear();
    const std::shared_ptr<SL::IInputSampleIterator> iterator = SL::CFileSampleBufferFactory::CreateInputIterator(path);
    // A null iterator, or one of another bit depth, casts to null, so the call fails with samples
    // left empty.
    auto* typed = dynamic_cast<SL::ITypedInputSampleIterator<SL::EBitDepth::INTEGER16>*>(iterator.get());
    if (!typed)
        return false;
    attribute = typed->Attribute();
    // Counts below 0 count as 0, and the product is taken in 64 bits.
    const std::int64_t count =
        std::int64_t{std::max(attribute.FrameCount(), 0)} * std::int64_t{std::max(attribute.ChannelCount(), 0)};
    samples.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 24)));
    for (std::int64_t i = 0; i < count; ++i) {
        samples.push_back(typed->Value());
        if (!typed->IsValid())
            break;
        typed->Next();
    }
    return true;
}

void InstallToneFileReader() {
    CBufferedWaveSamples::SetWaveFileReader(ReadToneFile);
}
