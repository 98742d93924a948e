#pragma once
// The conversions between wave-file transfer objects and wave entities, as the wave-file front end
// reaches them. The conversion layer installs its implementation; until one is installed, files are
// still recognised and parsed but give no wave, and no wave can be written.
#include "sample/base/BitDepth.h"
#include "sample/base/WaveFileDto.h"

#include <memory>

namespace SL {

class IWave;

class IWaveFileConverter {
public:
    virtual ~IWaveFileConverter() = default;

    // A new wave from the chunks, or null when they cannot make one. The transfer object is not changed.
    // The front end hands over loaded sample-data chunks whose bodies are left in the stream (read
    // through CStreamableData::ReadStreamed while the call lasts).
    virtual std::shared_ptr<IWave> CreateWaveFromRiffWaveDto(const CRiffWaveDto& dto, const CBitDepth& bitDepth) = 0;
    virtual std::shared_ptr<IWave> CreateWaveFromFormAiffDto(const CFormAiffDto& dto, const CBitDepth& bitDepth) = 0;
    // A new transfer object holding the wave's chunks, or null when the wave cannot be written so.
    virtual std::unique_ptr<CRiffWaveDto> CreateRiffWaveDtoFromWave(const IWave& wave, const CBitDepth& bitDepth) = 0;
    virtual std::unique_ptr<CFormAiffDto> CreateFormAiffDtoFromWave(const IWave& wave, const CBitDepth& bitDepth) = 0;

    // The wave's own validity test and repair (its IsValid and Normalize).
    virtual bool IsValid(const IWave& wave) = 0;
    virtual void Normalize(IWave& wave) = 0;
};

// The installed converter (null when none is).
std::shared_ptr<IWaveFileConverter> WaveFileConverter();
void SetWaveFileConverter(std::shared_ptr<IWaveFileConverter> converter);

} // namespace SL
