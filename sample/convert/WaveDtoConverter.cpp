/*
 * Implements the wave-file converter interface by forwarding each reader and writer to the
 * namespace-level function of the same name, and each check or repair to the wave itself; it keeps
 * no state of its own.
 */
#include "sample/convert/WaveDtoConverter.h"

#include "sample/channel/Wave.h"
#include "sample/convert/WaveDtoConversion.h"

namespace SL {

std::shared_ptr<IWave> CWaveDtoConverter::CreateWaveFromRiffWaveDto(const CRiffWaveDto& dto, const CBitDepth& bitDepth) {
    // The SL:: qualification selects the free function rather than this member of the same name.
    return SL::CreateWaveFromRiffWaveDto(dto, bitDepth);
}

std::shared_ptr<IWave> CWaveDtoConverter::CreateWaveFromFormAiffDto(const CFormAiffDto& dto, const CBitDepth& bitDepth) {
    return SL::CreateWaveFromFormAiffDto(dto, bitDepth);
}

std::unique_ptr<CRiffWaveDto> CWaveDtoConverter::CreateRiffWaveDtoFromWave(const IWave& wave, const CBitDepth& bitDepth) {
    return SL::CreateRiffWaveDtoFromWave(wave, bitDepth);
}

std::unique_ptr<CFormAiffDto> CWaveDtoConverter::CreateFormAiffDtoFromWave(const IWave& wave, const CBitDepth& bitDepth) {
    return SL::CreateFormAiffDtoFromWave(wave, bitDepth);
}

bool CWaveDtoConverter::IsValid(const IWave& wave) {
    return wave.IsValid();
}

void CWaveDtoConverter::Normalize(IWave& wave) {
    wave.Normalize();
}

} // namespace SL
