#pragma once
// Shared by the wave reader and writer tests: the converter installed for a test, waves' samples as
// doubles, and transfer objects put together chunk by chunk.
#include "sample/channel/Wave.h"
#include "sample/convert/InterleavedBuffer.h"
#include "sample/convert/SampleConversion.h"
#include "sample/base/WaveFileConverter.h"
#include "sample/convert/WaveDtoConverter.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace wavetest {

// Installs the real converter for the test's lifetime.
class ConverterScope {
public:
    ConverterScope() : m_previous(SL::WaveFileConverter()) {
        SL::SetWaveFileConverter(std::make_shared<SL::CWaveDtoConverter>());
    }
    ~ConverterScope() { SL::SetWaveFileConverter(m_previous); }

private:
    std::shared_ptr<SL::IWaveFileConverter> m_previous;
};

template <SL::EBitDepth N> const SL::CChannel<N>* Channel(const SL::IWave& wave, std::size_t i) {
    const auto& list = wave.ChannelCollection()->List();
    return i < list.size() ? dynamic_cast<const SL::CChannel<N>*>(list[i].get()) : nullptr;
}

// The wave's samples frame by frame, as the elements of format N.
template <SL::EBitDepth N> std::vector<SL::SampleElement<N>> Interleaved(const SL::IWave& wave) {
    std::vector<SL::SampleElement<N>> values;
    const auto& list = wave.ChannelCollection()->List();
    const std::int32_t frames = wave.Range().end;
    for (std::int32_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < list.size(); ++c) {
            const auto* channel = Channel<N>(wave, c);
            if (!channel)
                return {};
            values.push_back(channel->Elements().at(f));
        }
    return values;
}

inline bool PythonHas(const std::string& module) {
    return qmtest::RunCommand("/usr/bin/python3 -c 'import " + module + "' >/dev/null 2>&1") == 0;
}

} // namespace wavetest
