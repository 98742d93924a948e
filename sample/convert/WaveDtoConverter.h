#pragma once
// The wave-file front end's converter between transfer objects and waves: the RIFF WAVE and AIFF
// readers and writers of this folder, and the wave's own validity test and repair.
#include "sample/base/WaveFileConverter.h"

namespace SL {

class CWaveDtoConverter : public IWaveFileConverter {
public:
    std::shared_ptr<IWave> CreateWaveFromRiffWaveDto(const CRiffWaveDto& dto, const CBitDepth& bitDepth) override;
    std::shared_ptr<IWave> CreateWaveFromFormAiffDto(const CFormAiffDto& dto, const CBitDepth& bitDepth) override;
    std::unique_ptr<CRiffWaveDto> CreateRiffWaveDtoFromWave(const IWave& wave, const CBitDepth& bitDepth) override;
    std::unique_ptr<CFormAiffDto> CreateFormAiffDtoFromWave(const IWave& wave, const CBitDepth& bitDepth) override;
    bool IsValid(const IWave& wave) override;
    void Normalize(IWave& wave) override;
};

} // namespace SL
