#pragma once
// What a wave, channel or envelope describes: "NONE", "WAVE", "FFT", "PITCH", "GENERAL" and the four
// envelope kinds. The codes are opaque and only compared whole.
#include "foundation/Enumeration.h"

#include <string>

namespace SL {

class CWaveFormat : public GT::CEnumeration<CWaveFormat> {
public:
    enum EId : int {
        kNone = 0x00000,
        kWave = 0x1000A,
        kFft = 0x10014,
        kPitch = 0x10022,
        kGeneral = 0x10003,
        kAmplitudeEnvelope = 0x2000A,
        kPitchEnvelope = 0x20022,
        kFilterEnvelope = 0x20014,
        kPhaseEnvelope = 0x20044,
    };

    CWaveFormat() = default;
    CWaveFormat(EId id) : GT::CEnumeration<CWaveFormat>(static_cast<int>(id)) {}
    explicit CWaveFormat(int code) : GT::CEnumeration<CWaveFormat>(code) {}
    explicit CWaveFormat(const std::string& name) : GT::CEnumeration<CWaveFormat>(name) {}

    static const GT::CStringTable& NameTable();
};

} // namespace SL
