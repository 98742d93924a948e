// RIFF WAVE chunks into a wave.
#include "sample/convert/WaveDtoConversion.h"

#include "sample/channel/Wave.h"
#include "sample/convert/SampleFormatDispatch.h"
#include "sample/convert/WaveReaderSupport.h"

namespace SL {

namespace {

using Chunks = CRiffWaveFileChunks;

// ("smpl" loop type, play count) to loop mode, for everything but a forward loop.
CLoopMode SamplerLoopMode(std::uint32_t type, std::uint32_t playCount) {
    if (type == 0 && playCount == 1)
        return CLoopMode::kOneShot;
    if (type == 1 && playCount == 0)
        return CLoopMode::kAlternate;
    if (type == 2 && playCount == 1)
        return CLoopMode::kOneShotR;
    if (type == 2 && playCount == 0)
        return CLoopMode::kForwardR;
    return CLoopMode::kOneShot;
}

} // namespace

std::shared_ptr<IWave> CreateWaveFromRiffWaveDto(const CRiffWaveDto& dto, const CBitDepth& requested) {
    const auto* format = FindChunkAs<Chunks::CFormatChunk>(dto, Chunks::kFormat);
    const auto* fact = FindChunkAs<Chunks::CFactChunk>(dto, Chunks::kFact);
    const auto* sampler = FindChunkAs<Chunks::CSamplerChunk>(dto, Chunks::kSampler);
    const auto* data = FindChunkAs<Chunks::CDataChunk>(dto, Chunks::kData);
    if (!format || format->channels > kMaxFileChannels)
        return nullptr;

    // The file's sample format: integer PCM (tag 1) or IEEE float (tag 3), also as the sub-format of the
    // extensible tag. Other tags are read only when no sample bytes are to be converted.
    CBitDepth stored;
    const bool loaded = data && data->IsLoaded();
    const std::uint16_t tag = format->SampleFormatTag();
    if (tag == 1 || tag == 3) {
        const auto depth = BitDepthOfFile(tag == 1, format->bitsPerSample);
        if (!depth)
            return nullptr;
        stored = *depth;
    } else if (loaded) {
        return nullptr;
    }

    std::shared_ptr<IWave> wave = CreateWaveForBitDepth(CWaveFormat::kWave, requested.Code() == EBitDepth::NONE ? stored : requested);
    wave->SetStoredBitDepth(stored);
    const std::int32_t channels = format->channels;
    if (loaded) {
        CSampleByteSource bytes(*data);
        auto collection = DeinterleaveSamplesByBitDepth(CWaveFormat::kWave, bytes, wave->BitDepth(), stored,
                                                        data->Endianness(), channels);
        if (!collection)
            return nullptr;
        wave->SetChannels(std::move(collection));
    } else {
        std::int64_t frames = 0;
        if (stored.Code() == EBitDepth::NONE)
            frames = fact ? fact->sampleFrames : 0;
        else if (data)
            frames = WholeFrames(data->Length(), stored, channels);
        wave->SetChannels(MeasuredChannels(channels, frames));
    }
    SetStereoPans(*wave);
    wave->SetSampleRate(static_cast<double>(format->sampleRate));

    if (sampler) {
        // The fraction is the part of a semitone above the unity note.
        const double key = static_cast<double>(sampler->midiUnityNote) +
                           static_cast<double>(sampler->midiPitchFraction) / 4294967296.0;
        wave->SetKeyLow(key);
        wave->SetKeyRoot(key);
        wave->SetKeyHigh(key);
    }
    ILoop& loop = *wave->Loop();
    SetDefaultLoop(*wave);
    if (sampler && !sampler->loops.empty()) {
        const auto& first = sampler->loops.front();
        // A forward loop is held one frame before its first looped frame; in signed arithmetic, so a
        // loop from frame 0 starts at -1 rather than wrapping to 4294967295.
        if (first.type == 0 && first.playCount != 1) {
            loop.SetLoopStart(static_cast<double>(first.start) - 1.0);
            loop.SetLoopMode(CLoopMode::kForward);
        } else {
            loop.SetLoopStart(static_cast<double>(first.start));
            loop.SetLoopMode(SamplerLoopMode(first.type, first.playCount));
        }
        loop.SetPlayStart(0.0);
        loop.SetLoopEnd(static_cast<double>(first.end) + static_cast<double>(first.fraction) / 4294967296.0);
        loop.SetLoopTranspose(0.0);
    }
    return wave;
}

} // namespace SL
