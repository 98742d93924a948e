#pragma once
// The container of a wave file: "INVALID", "AIFF" or "WINWAVE" (RIFF WAVE).
#include "foundation/Enumeration.h"

#include <string>

namespace SL {

class CWaveFileFormat : public GT::CEnumeration<CWaveFileFormat> {
public:
    enum EId : int {
        kInvalid = 0,
        kAiff = 1,
        kWinWave = 2,
    };

    CWaveFileFormat() = default;
    CWaveFileFormat(EId id) : GT::CEnumeration<CWaveFileFormat>(static_cast<int>(id)) {}
    explicit CWaveFileFormat(int code) : GT::CEnumeration<CWaveFileFormat>(code) {}
    explicit CWaveFileFormat(const std::string& name) : GT::CEnumeration<CWaveFileFormat>(name) {}

    static const GT::CStringTable& NameTable();
};

} // namespace SL
