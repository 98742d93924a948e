// A wave into AIFF chunks: "COMM", "SSND", "MARK", "INST", "NAME".
#include "sample/convert/WaveDtoConversion.h"

#include "sample/channel/SampleRounding.h"
#include "sample/channel/Wave.h"
#include "sample/convert/SampleFormatDispatch.h"

#include <algorithm>
#include <cmath>

namespace SL {

namespace {

using Chunks = CFormAiffFileChunks;

Chunks::CMarkerChunk::CMarker Marker(std::int16_t id, std::int32_t position, const char* name) {
    Chunks::CMarkerChunk::CMarker marker;
    marker.id = id;
    marker.position = static_cast<std::uint32_t>(position);
    marker.name = name;
    marker.nameLength = static_cast<std::uint8_t>(marker.name.size());
    return marker;
}

// Forward maps to 1 and alternate to 2; every other mode maps to 0, which the reader turns back
// into one-shot.
std::int16_t SustainPlayMode(const CLoopMode& mode) {
    switch (mode.Id()) {
    case CLoopMode::kForward:
        return 1;
    case CLoopMode::kAlternate:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// Returns null for a wave format other than kWave, a stored or target format the integer test
// rejects, a failed sample conversion, or a wave with no channels. A requested format of NONE
// writes the stored format. The chunks are appended as COMM, SSND, MARK, INST, NAME.
std::unique_ptr<CFormAiffDto> CreateFormAiffDtoFromWave(const IWave& wave, const CBitDepth& requested) {
    if (wave.WaveFormat() != CWaveFormat(CWaveFormat::kWave))
        return nullptr;
    const auto isInteger = [](const CBitDepth& depth) { return (static_cast<std::uint32_t>(depth.Code()) & 0x10000) != 0; };
    if (!isInteger(wave.StoredBitDepth()))
        return nullptr;
    CBitDepth depth = requested.Code() == EBitDepth::NONE ? wave.StoredBitDepth() : requested;
    // AIFF holds integer samples only, and its 8-bit samples are signed.
    if (!isInteger(depth))
        return nullptr;
    if (depth.Code() == EBitDepth::INTEGER8)
        depth = EBitDepth::INTEGER8S;

    const auto& collection = *wave.ChannelCollection();
    if (collection.ChannelCount() == 0)
        return nullptr;
    auto dto = std::make_unique<CFormAiffDto>(std::make_shared<Chunks::CFormAiffChunk::CDefaultChunkFactory>(true));
    // The frame count comes from the wave's range end, clamped so a negative end gives an empty
    // sound chunk.
    const std::int32_t frames = std::max(wave.Range().end, 0);

    auto common = std::make_shared<Chunks::CCommonChunk>();
    common->channels = static_cast<std::int16_t>(collection.ChannelCount());
    common->sampleFrames = static_cast<std::uint32_t>(frames);
    common->bitsPerSample = static_cast<std::int16_t>(static_cast<std::uint32_t>(depth.Code()) & 0xFFFF);
    common->sampleRate = wave.SampleRate();

    auto sound = std::make_shared<Chunks::CSoundDataChunk>(true);
    sound->offset = 0;
    sound->blockSize = 0;
    // Every channel is interleaved over frames [0, frames) in the sound chunk's own byte order, so
    // the reader decodes it with the same Endianness().
    auto bytes = InterleaveChannelsByBitDepth(collection, wave.BitDepth(), {0, frames}, depth, sound->Endianness());
    if (!bytes)
        return nullptr;
    sound->SetBytes(std::move(bytes));

    const ILoop& loop = *wave.Loop();
    const bool forward = loop.LoopMode().Id() == CLoopMode::kForward;
    auto markers = std::make_shared<Chunks::CMarkerChunk>();
    // Marker ids 2 and 3 are the ones the instrument chunk names as sustain begin and end.
    // Widening to 64 bits keeps the +1 from overflowing before the narrowing cast. Example: a
    // forward loop from frame 99 to 199 writes markers at 100 and 200.
    markers->markers.push_back(Marker(1, loop.PlayStartFrame(), "play start position"));
    markers->markers.push_back(
        Marker(2, static_cast<std::int32_t>(std::int64_t{loop.LoopStartFrame()} + (forward ? 1 : 0)), "loop start position"));
    markers->markers.push_back(
        Marker(3, static_cast<std::int32_t>(std::int64_t{loop.LoopEndFrame()} + 1), "loop end position"));
    markers->count = static_cast<std::uint16_t>(markers->markers.size());

    auto instrument = std::make_shared<Chunks::CInstrumentChunk>();
    const double root = wave.KeyRoot();
    // Worked example: a root of 60.4 gives base note 60 and detune 40, which the reader turns back
    // into 60 + 40/100.
    instrument->baseNote = RoundToSignedChar(root);
    instrument->detune = RoundToSignedChar((root - RoundHalfAwayFromZero(root)) * 100.0);
    // The note and velocity ranges and the gain are fixed values; the wave's low and high keys are
    // not written.
    instrument->lowNote = 1;
    instrument->highNote = 127;
    instrument->lowVelocity = 1;
    instrument->highVelocity = 127;
    instrument->gain = 0;
    instrument->sustainLoopPlayMode = SustainPlayMode(loop.LoopMode());
    instrument->sustainLoopBegin = 2;
    instrument->sustainLoopEnd = 3;

    auto name = std::make_shared<Chunks::CTextChunk>(Chunks::kName);
    name->text = wave.Name();

    dto->push_back(common);
    dto->push_back(sound);
    dto->push_back(markers);
    dto->push_back(instrument);
    dto->push_back(name);
    return dto;
}

} // namespace SL
