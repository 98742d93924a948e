/*
 * Gives the wave-file container enumeration its names, built once on the first call and shared
 * afterwards.
 */
#include "sample/base/WaveFileFormat.h"

namespace SL {

const GT::CStringTable& CWaveFileFormat::NameTable() {
    static const GT::CStringTable table({{kInvalid, "INVALID"}, {kAiff, "AIFF"}, {kWinWave, "WINWAVE"}},
                                        {-1, ""});
    return table;
}

} // namespace SL
