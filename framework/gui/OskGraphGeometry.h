#pragma once
// The geometry of the display-only graph controls: the bar graph's length and pieces, the bias
// curve, the envelope polyline and the fade range bands. Plain integer arithmetic in 64 bits, so no
// script value overflows it; inputs the controls refuse at creation give empty results here.
#include <cstdint>
#include <vector>

#include "framework/core/OskText.h"

// ---- Bar graph ----

// min(level, full) x width / full, limited to 0 .. width; 0 when full is 0.
std::int32_t OskBarLength(std::int32_t full, std::int32_t level, std::int32_t width);

// One copy from the whole bitmap: destination, size and source.
struct COskPicturePiece {
    COskPoint at;
    COskSize size;
    COskPoint source;
};
// The bitmap's left and right caps meeting at left + length / 2.
std::vector<COskPicturePiece> OskBarPieces(const COskRect& rect, std::int32_t length, const COskSize& bitmap);

// ---- Bias ----

struct COskBiasInput {
    std::int32_t levelIndex = 0, levelCount = 1;
    std::int32_t positionIndex = 0, positionCount = 1;
    std::int32_t direction = 0;
};
// Width below which the bias curve has no span: R - L = (width - 3) x 100 must be positive.
constexpr std::int32_t kOskBiasMinimumWidth = 4;
// The three points (first, corner, last) of the bias curve; empty for a rectangle narrower than
// kOskBiasMinimumWidth or counts below 2. A direction outside 0 .. 3 gives flat sides.
std::vector<COskPoint> OskBiasPolyline(const COskRect& rect, const COskBiasInput& input);
// The end of a line of slope k (100 x dy/dx) from p toward x, cut at the rows t and b (hundredths).
COskPoint OskBiasSlopeEndPoint(const COskPoint& p, std::int64_t k, std::int64_t x, std::int64_t t,
                               std::int64_t b);

// ---- Envelope ----

// (index, count) of the nine parameters: L0 .. L4, then T1 .. T4.
struct COskEnvelopeParameter {
    std::int32_t index = 0;
    std::int32_t count = 1;
};
std::vector<COskPoint> OskEnvelopePolyline(const COskRect& rect,
                                           const COskEnvelopeParameter (&parameters)[9]);

// ---- Fade range ----

struct COskFadeBand {
    enum EKind { kOutside, kFade, kRange };
    std::int32_t left;
    std::int32_t right;
    EKind kind;
};
// The five bands across the display range lower .. upper; empty when upper <= lower.
std::vector<COskFadeBand> OskFadeRangeBands(const COskRect& rect, std::int32_t displayLower,
                                            std::int32_t displayUpper, std::int32_t rangeLower,
                                            std::int32_t rangeUpper, std::int32_t fadeLower,
                                            std::int32_t fadeUpper);
