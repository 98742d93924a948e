#pragma once
// The header finalisers of wave files written in place: they write the whole header of a RIFF WAVE
// file (sample data from byte 46) or an AIFF file (from byte 54) for the sample bytes of a range,
// over the samples already in the file, and a pad byte after an odd length.
#include "sample/buffer/DataRange.h"

namespace SL {

// False, writing nothing, for a failed stream or a range the 32-bit chunk sizes cannot hold; false
// also when a write or seek fails (the header may then be partly written).
bool WriteRiffWaveHeader(const CSampleAttribute& attribute, const std::shared_ptr<std::ostream>& stream,
                         const CDataRange& range);
bool WriteFormAiffHeader(const CSampleAttribute& attribute, const std::shared_ptr<std::ostream>& stream,
                         const CDataRange& range);

} // namespace SL
