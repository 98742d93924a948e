/*
 * Connects the sample library's wave-file front end and the decoded-tone store's wave reader to
 * this program. InstallWaveFileSupport sets both. ReadSixteenBitWaveFile reads a file through the
 * library as 64-bit floats and turns it back into interleaved 16-bit integers.
 */
#include "model/WaveFileSupport.h"

#include "model/DecodedToneStore.h"
#include "sample/channel/Wave.h"
#include "sample/base/WaveFileIo.h"
#include "sample/convert/WaveDtoConverter.h"

#include <cmath>

void InstallWaveFileSupport() {
    SL::SetWaveFileConverter(std::make_shared<SL::CWaveDtoConverter>());
    CBufferedWaveSamples::SetWaveFileReader(&ReadSixteenBitWaveFile);
}

bool ReadSixteenBitWaveFile(const std::string& path, SL::CSampleAttribute& attribute, std::vector<std::int16_t>& samples) {
    SL::CWaveFileIo io(true);
    // Read as doubles (x / 32767, exact) and scaled back, so every stored value, -32768 included,
    // comes back unchanged.
    const auto wave = io.ReadWaveFile(path, false, SL::CBitDepth(SL::EBitDepth::FLOAT64));
    // Only files stored as 16-bit integers are accepted; the float read serves only as the
    // transport.
    if (!wave || wave->StoredBitDepth().Code() != SL::EBitDepth::INTEGER16)
        return false;
    const auto& list = wave->ChannelCollection()->List();
    // A negative range end counts as zero frames. Every channel must hold at least that many
    // values, or the read fails before the output is touched.
    const std::int32_t frames = std::max(wave->Range().end, 0);
    std::vector<const double*> columns;
    for (const auto& entry : list) {
        const auto* channel = dynamic_cast<const SL::CChannel<SL::EBitDepth::FLOAT64>*>(entry.get());
        if (!channel || channel->Size() < frames)
            return false;
        columns.push_back(channel->Elements().data());
    }
    // The output is interleaved frame by frame: channel 0 of frame 0, channel 1 of frame 0, then
    // channel 0 of frame 1, and so on.
    samples.assign(static_cast<std::size_t>(frames) * columns.size(), 0);
    std::size_t k = 0;
    for (std::int32_t f = 0; f < frames; ++f)
        for (const double* column : columns)
            samples[k++] = static_cast<std::int16_t>(std::lround(column[f] * 32767.0));
    attribute = SL::CSampleAttribute(SL::EBitDepth::INTEGER16, wave->SampleRate(), static_cast<std::int32_t>(columns.size()),
                                     frames);
    return true;
}
