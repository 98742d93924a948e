// A wave into RIFF WAVE chunks: "fmt ", "fact", "data", "smpl".
#include "sample/convert/WaveDtoConversion.h"

#include "sample/channel/Wave.h"
#include "sample/convert/SampleFormatDispatch.h"

#include <algorithm>
#include <cmath>

namespace SL {

namespace {

using Chunks = CRiffWaveFileChunks;

// True when the depth code shares any bit with kindBit; below, 0x10000 selects format tag 1 and
// 0x20000 selects tag 3.
bool HasKind(const CBitDepth& depth, std::uint32_t kindBit) {
    return (static_cast<std::uint32_t>(depth.Code()) & kindBit) != 0;
}

// Rounded half away from zero in 64 bits, not clamped (NaN gives 0).
std::int64_t RoundToInt64(double value) {
    // Only NaN compares unequal to itself.
    if (!(value == value))
        return 0;
    // Ties go outward, so 2.5 gives 3 and -2.5 gives -3.
    const double r = value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    // The ±9e18 bound keeps the cast inside the int64 range, so infinities still convert.
    return static_cast<std::int64_t>(std::clamp(r, -9.0e18, 9.0e18));
}

std::uint32_t ClampToULong(std::int64_t value) {
    // Negative values give 0; values past 4294967295 give 4294967295.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 4294967295LL));
}

Chunks::CSamplerChunk::CSampleLoop SampleLoop(const ILoop& loop) {
    Chunks::CSamplerChunk::CSampleLoop record;
    const std::uint32_t start = RoundToULong(loop.LoopStart());
    const std::uint32_t end = RoundToULong(loop.LoopEnd());
    record.start = start;
    record.end = end;
    // Play count 1 with type 0 or 2 is what the reader maps back to a one-shot mode; the cases
    // below override it where needed.
    record.playCount = 1;
    switch (loop.LoopMode().Id()) {
    case CLoopMode::kForward: {
        // Held one frame before the first looped frame, written at that frame; in signed arithmetic, so
        // a loop held at -1 is written from frame 0. The end carries the transposed length's fraction.
        const double length = loop.LoopLength() / std::exp2(loop.LoopTranspose() / 12.0);
        double whole = 0.0;
        const double fraction = std::modf(length, &whole);
        // Example: held at 99.0 with length 400.25 gives start 100, end 499 and fraction
        // 1073741824; the reader turns that back into start 99 and end 499.25.
        const std::int64_t held = RoundToInt64(loop.LoopStart());
        record.start = ClampToULong(held + 1);
        record.end = ClampToULong(held + RoundToInt64(whole));
        record.fraction = RoundToULong(fraction * 4294967296.0);
        record.playCount = 0;
        break;
    }
    case CLoopMode::kAlternate:
        record.type = 1;
        record.playCount = 0;
        break;
    case CLoopMode::kOneShotR:
        record.type = 2;
        break;
    case CLoopMode::kForwardR:
        record.type = 2;
        record.playCount = 0;
        break;
    default:
        break;
    }
    return record;
}

} // namespace

// Saturates at both ends of the 32-bit range, so 4294967295.6 gives 4294967295 and -3 gives 0.
std::uint32_t RoundToULong(double value) {
    if (!(value == value))
        return 0;
    const double r = value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    if (r <= 0.0)
        return 0;
    if (r >= 4294967295.0)
        return 4294967295u;
    return static_cast<std::uint32_t>(r);
}

std::unique_ptr<CRiffWaveDto> CreateRiffWaveDtoFromWave(const IWave& wave, const CBitDepth& requested) {
    if (wave.WaveFormat() != CWaveFormat(CWaveFormat::kWave))
        return nullptr;
    const CBitDepth storedDepth = wave.StoredBitDepth();
    // Nothing is written unless the stored depth is one of the two file kinds.
    if (!HasKind(storedDepth, 0x10000) && !HasKind(storedDepth, 0x20000))
        return nullptr;
    CBitDepth depth = requested.Code() == EBitDepth::NONE ? storedDepth : requested;
    // A RIFF WAVE file holds integer PCM or IEEE float only, and its 8-bit PCM is unsigned.
    if (!HasKind(depth, 0x10000) && !HasKind(depth, 0x20000))
        return nullptr;
    // A signed 8-bit request is written as INTEGER8, because the file's 8-bit PCM is unsigned.
    if (depth.Code() == EBitDepth::INTEGER8S)
        depth = EBitDepth::INTEGER8;

    auto dto = std::make_unique<CRiffWaveDto>(std::make_shared<Chunks::CRiffWaveChunk::CDefaultChunkFactory>(true));
    // Frames run from 0 to the wave's range end; a negative end gives none.
    const std::int32_t frames = std::max(wave.Range().end, 0);
    const auto& collection = *wave.ChannelCollection();
    const std::uint32_t channels = static_cast<std::uint32_t>(collection.ChannelCount());
    if (channels == 0)
        return nullptr;
    const std::uint32_t width = static_cast<std::uint32_t>(FileBytesOf(depth.Code()));
    const std::uint32_t rate = RoundToULong(wave.SampleRate());

    auto format = std::make_shared<Chunks::CFormatChunk>();
    format->formatTag = HasKind(depth, 0x10000) ? 1 : 3;
    format->channels = static_cast<std::uint16_t>(channels);
    format->sampleRate = rate;
    // Example: 2-byte samples, 2 channels and 44100 Hz give 176400 bytes per second and a block
    // alignment of 4.
    format->averageBytesPerSecond = width * channels * rate;
    format->blockAlign = static_cast<std::uint16_t>(width * channels);
    // The bits per sample are the low 16 bits of the depth code.
    format->bitsPerSample = static_cast<std::uint16_t>(static_cast<std::uint32_t>(depth.Code()) & 0xFFFF);
    format->extraFormatBytes = 0;

    auto data = std::make_shared<Chunks::CDataChunk>(true);
    // Samples are encoded in the data chunk's own byte order; a null result abandons the whole
    // conversion.
    auto bytes = InterleaveChannelsByBitDepth(collection, wave.BitDepth(), {0, frames}, depth, data->Endianness());
    if (!bytes)
        return nullptr;
    data->SetBytes(std::move(bytes));

    auto sampler = std::make_shared<Chunks::CSamplerChunk>();
    const double sampleRate = wave.SampleRate();
    // Nanoseconds per frame, truncated; 0 for a rate that is not positive, at most 4294967295.
    const double period = sampleRate > 0.0 ? 1.0e9 / sampleRate : 0.0;
    // At 44100 Hz the period is 22675.73 ns, stored as 22675.
    sampler->samplePeriod = period >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(period);
    const double root = wave.KeyRoot();
    // The unity note and the part of a semitone above it.
    const double unity = root == root ? std::floor(root) : 0.0;
    sampler->midiUnityNote = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::clamp(unity, -2.0e9, 4.0e9)));
    // Example: root 60.5 gives note 60 and fraction 2147483648.
    sampler->midiPitchFraction = RoundToULong((root - unity) * 4294967296.0);
    // Exactly one loop record is written, whatever the loop mode.
    sampler->loops.push_back(SampleLoop(*wave.Loop()));

    auto fact = std::make_shared<Chunks::CFactChunk>();
    fact->sampleFrames = static_cast<std::uint32_t>(frames);

    // Chunks are appended in the order "fmt ", "fact", "data", "smpl".
    dto->push_back(format);
    dto->push_back(fact);
    dto->push_back(data);
    dto->push_back(sampler);
    return dto;
}

} // namespace SL
