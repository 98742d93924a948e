/*
 * Provides small voice helpers: starting a fade-out, the largest n-bit sample value, and the frame
 * where an envelope stage ends.
 */
#include "sample/base/VoiceHelpers.h"

#include "sample/base/FrameMath.h"

namespace SL {

bool BeginFadeOut(CVoiceState& state) {
    // Written as a negated >=, so a NaN fade also returns false.
    if (!(state.fade >= 1.0))
        return false;
    state.fade = 0.99;
    return true;
}

std::int32_t MaxSampleValue(std::int32_t bits) {
    if (bits < 1 || bits > 32)
        return 0;
    // The shift is done in 64 bits, so 32 bits gives 2^31 - 1 without overflow.
    return static_cast<std::int32_t>((std::int64_t{1} << (bits - 1)) - 1);
}

std::int32_t EnvelopeEndFrame(const CEnvelope& envelope, bool hasPoints) {
    if (!hasPoints || envelope.empty())
        return INT32_MAX;
    return TruncateToInt32(envelope.back().x);
}

} // namespace SL
