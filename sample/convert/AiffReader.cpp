// AIFF chunks into a wave.
#include "sample/convert/WaveDtoConversion.h"

#include "sample/channel/Wave.h"
#include "sample/convert/SampleFormatDispatch.h"
#include "sample/convert/WaveReaderSupport.h"

namespace SL {

namespace {

using Chunks = CFormAiffFileChunks;

// Mode 1 maps to forward and 2 to alternate; 0 and every other value map to one-shot. This is the
// inverse of the writer's SustainPlayMode.
CLoopMode SustainLoopMode(std::int16_t playMode) {
    switch (playMode) {
    case 1:
        return CLoopMode::kForward;
    case 2:
        return CLoopMode::kAlternate;
    default:
        return CLoopMode::kOneShot;
    }
}

} // namespace

// Only the common chunk is required. A missing common chunk, too many channels or an unsupported
// sample width returns null, and a requested format of NONE keeps the file's stored format.
std::shared_ptr<IWave> CreateWaveFromFormAiffDto(const CFormAiffDto& dto, const CBitDepth& requested) {
    const auto* common = FindChunkAs<Chunks::CCommonChunk>(dto, Chunks::kCommon);
    const auto* sound = FindChunkAs<Chunks::CSoundDataChunk>(dto, Chunks::kSoundData);
    const auto* markers = FindChunkAs<Chunks::CMarkerChunk>(dto, Chunks::kMarker);
    const auto* instrument = FindChunkAs<Chunks::CInstrumentChunk>(dto, Chunks::kInstrument);
    const auto* name = FindChunkAs<Chunks::CTextChunk>(dto, Chunks::kName);
    if (!common || common->channels > kMaxFileChannels)
        return nullptr;
    const auto file = BitDepthOfFile(true, common->bitsPerSample);
    if (!file)
        return nullptr;
    const CBitDepth stored = *file;

    std::shared_ptr<IWave> wave = CreateWaveForBitDepth(CWaveFormat::kWave, requested.Code() == EBitDepth::NONE ? stored : requested);
    wave->SetStoredBitDepth(stored);
    const std::int32_t channels = common->channels;
    if (sound && sound->IsLoaded()) {
        // 8-bit AIFF samples are signed; the chunk holds the samples only, its offset already passed over.
        const CBitDepth source = stored.Code() == EBitDepth::INTEGER8 ? CBitDepth(EBitDepth::INTEGER8S) : stored;
        CSampleByteSource bytes(*sound);
        auto collection = DeinterleaveSamplesByBitDepth(CWaveFormat::kWave, bytes, wave->BitDepth(), source,
                                                        sound->Endianness(), channels);
        if (!collection)
            return nullptr;
        wave->SetChannels(std::move(collection));
    } else {
        // Without loaded sample data, the channels are sized from the chunk's byte count; a
        // missing sound chunk counts as 0 bytes.
        const std::int64_t bytes = sound ? sound->SampleByteCount() : 0;
        wave->SetChannels(MeasuredChannels(channels, WholeFrames(bytes, stored, channels)));
    }
    SetStereoPans(*wave);
    if (name)
        wave->SetName(name->text);
    wave->SetSampleRate(common->sampleRate);
    if (instrument) {
        // The detune is in hundredths of a key: base note 60 with detune 25 gives 60.25 for the
        // low, root and high keys.
        const double key = instrument->baseNote + instrument->detune / 100.0;
        wave->SetKeyLow(key);
        wave->SetKeyRoot(key);
        wave->SetKeyHigh(key);
    }

    ILoop& loop = *wave->Loop();
    SetDefaultLoop(*wave);
    // The loop mode is set from the instrument even without markers; without an instrument, the
    // default loop stays.
    if (instrument) {
        const std::int16_t playMode = instrument->sustainLoopPlayMode;
        loop.SetLoopMode(SustainLoopMode(playMode));
        if (markers) {
            // Signed arithmetic: a forward loop from frame 0 starts at -1, an end marker at 0 ends at -1.
            for (const auto& marker : markers->markers) {
                const double position = static_cast<double>(marker.position);
                // Worked example for play mode 1: a begin marker at 100 gives loop start 99, and
                // an end marker at 200 gives loop end 199, undoing the writer's +1 on each.
                if (marker.id == instrument->sustainLoopBegin) {
                    loop.SetLoopStart(playMode == 1 ? position - 1.0 : position);
                    loop.SetPlayStart(0.0);
                } else if (marker.id == instrument->sustainLoopEnd) {
                    loop.SetLoopEnd(position - 1.0);
                }
            }
        }
    }
    return wave;
}

} // namespace SL
