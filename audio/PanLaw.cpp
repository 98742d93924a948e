/*
 * Turns a pan into left and right gains by reading one table twice: the right gain at index p and
 * the left gain at the mirrored index 127 - p, each scaled from 0..255 to 0..1.
 */
#include "audio/PanLaw.h"

#include <array>
#include <cstdint>

namespace {

// Right-channel gain x 255 for pans 0 to 127; the left channel reads it mirrored.
constexpr std::array<std::uint8_t, 128> kRightGains = {
    0,   2,   4,   8,   10,  14,  16,  18,  22,  24,  28,  30,  32,  36,  38,  42,  44,  46,  50,  52,  56,  58,
    62,  64,  66,  70,  72,  76,  78,  80,  84,  86,  90,  92,  94,  98,  100, 104, 106, 110, 112, 114, 118, 120,
    124, 126, 128, 132, 134, 138, 140, 142, 146, 148, 152, 154, 158, 160, 162, 166, 168, 172, 174, 178, 178, 182,
    186, 188, 190, 194, 196, 200, 202, 206, 208, 210, 214, 216, 220, 222, 224, 228, 230, 234, 236, 238, 242, 244,
    248, 250, 252, 254, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

} // namespace

void PanLawGains(unsigned pan, double& left, double& right) {
    // Only the low seven bits count, so a pan of 130 acts as 2: right reads index 2 and left reads
    // index 125.
    const unsigned p = pan & 127u;
    left = kRightGains[127u - p] / 255.0;
    right = kRightGains[p] / 255.0;
}
