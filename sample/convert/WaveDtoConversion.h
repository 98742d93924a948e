#pragma once
// Whole waves to and from the chunks of RIFF WAVE and AIFF files: the two readers make a new wave of the
// requested in-memory format (NONE: the file's own) with rate, stored format, channels, keys, loop and
// name; the two writers make the chunks of a file in the requested sample format (NONE: the wave's
// stored one). Refusal is a null result; nothing here throws for outside input.
#include "sample/base/BitDepth.h"
#include "sample/base/WaveFileDto.h"
#include "sample/base/WaveFormat.h"

#include <cstdint>
#include <memory>

namespace SL {

class IWave;

std::shared_ptr<IWave> CreateWaveFromRiffWaveDto(const CRiffWaveDto& dto, const CBitDepth& requested);
std::shared_ptr<IWave> CreateWaveFromFormAiffDto(const CFormAiffDto& dto, const CBitDepth& requested);
std::unique_ptr<CRiffWaveDto> CreateRiffWaveDtoFromWave(const IWave& wave, const CBitDepth& requested);
std::unique_ptr<CFormAiffDto> CreateFormAiffDtoFromWave(const IWave& wave, const CBitDepth& requested);

// Rounded half away from zero, then clamped to [0, 4294967295]; not a number gives 0.
std::uint32_t RoundToULong(double value);

} // namespace SL
