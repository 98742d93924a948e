/*
 * Holds one process-wide wave-file converter that callers install and fetch. Until one is
 * installed, the getter returns an empty pointer.
 */
#include "sample/base/WaveFileConverter.h"

namespace SL {

namespace {

std::shared_ptr<IWaveFileConverter>& InstalledConverter() {
    static std::shared_ptr<IWaveFileConverter> converter;
    return converter;
}

} // namespace

std::shared_ptr<IWaveFileConverter> WaveFileConverter() {
    return InstalledConverter();
}

void SetWaveFileConverter(std::shared_ptr<IWaveFileConverter> converter) {
    InstalledConverter() = std::move(converter);
}

} // namespace SL
