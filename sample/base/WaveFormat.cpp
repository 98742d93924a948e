/*
 * Supplies the name table for the wave-format enumeration, pairing each of its nine codes with a
 * name.
 */
#include "sample/base/WaveFormat.h"

namespace SL {

const GT::CStringTable& CWaveFormat::NameTable() {
    // A function-local static: the table is built on the first call, and every later call returns
    // the same object.
    static const GT::CStringTable table({{kNone, "NONE"},
                                         {kWave, "WAVE"},
                                         {kFft, "FFT"},
                                         {kPitch, "PITCH"},
                                         {kGeneral, "GENERAL"},
                                         {kAmplitudeEnvelope, "AMPLITUDE_ENVELOPE"},
                                         {kPitchEnvelope, "PITCH_ENVELOPE"},
                                         {kFilterEnvelope, "FILTER_ENVELOPE"},
                                         {kPhaseEnvelope, "PHASE_ENVELOPE"}},
                                        {-1, ""});
    return table;
}

} // namespace SL
