/*
 * Maps measures to pixels and back for the arrangement editor. Products go through 64-bit
 * arithmetic and are clamped to the 32-bit range, so a huge start or cell width saturates instead
 * of wrapping.
 */
#include "app/editors/ArrangeGeometry.h"

#include <algorithm>
#include <cmath>

#include "foundation/StringConversion.h"

namespace {

// The vertical span of one text row, in pixels from the block's top; the last row reaches the
// block's full height of 85.
struct CRowSpan {
    std::int32_t top;
    std::int32_t bottom;
};
constexpr CRowSpan kRowSpans[CArrangeGeometry::kRows] = {{4, 16}, {24, 36}, {44, 56}, {65, 85}};

std::int32_t ToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// a / b rounded to the nearest integer, halves away from zero; b is positive.
std::int32_t NearestQuotient(std::int64_t a, std::int64_t b) {
    // Example: 125 / 50 = 2.5 gives 3, and -125 / 50 gives -3.
    const double x = static_cast<double>(a) / static_cast<double>(b);
    return ToInt32(static_cast<std::int64_t>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5)));
}

} // namespace

COskRect CArrangeGeometry::BlockRect(std::int32_t start, std::int32_t length) const {
    // Example: cell width 50, start 2 and length 3 give x from 100 to 250.
    return {ToInt32(std::int64_t{m_cellWidth} * start), 0, ToInt32(std::int64_t{m_cellWidth} * (std::int64_t{start} + length)),
            kBlockHeight};
}

COskRect CArrangeGeometry::RowRect(int row, const COskRect& block) {
    if (row < 0 || row >= kRows)
        return {};
    // Row 3 sits one pixel further in and is wider; a block narrower than the row clips it.
    const std::int32_t left = block.left + (row == 3 ? 3 : 2);
    const std::int32_t width = std::min(row == 3 ? 43 : 33, block.Width());
    return {left, block.top + kRowSpans[row].top, left + width, block.top + kRowSpans[row].bottom};
}

int CArrangeGeometry::RowAt(const COskRect& block, const COskPoint& point) {
    for (int row = 0; row < kRows; ++row)
        if (RowRect(row, block).Contains(point))
            return row;
    return kRows;
}

COskRect CArrangeGeometry::HeaderRowRect(int row, std::int32_t stripWidth) {
    if (row < 0 || row >= kRows)
        return {};
    const std::int32_t w = std::min(33, stripWidth - 2);
    return {2, kRowSpans[row].top, 2 + w, kRowSpans[row].bottom};
}

std::int32_t CArrangeGeometry::SeparatorY(int row) {
    return row == 3 ? kRowSpans[3].top : kRowSpans[row].top - 4;
}

std::int32_t CArrangeGeometry::ResizeDelta(std::int32_t right, const CArrange::CStep& step) const {
    // Example: cell width 50 and right edge 430 round to measure 9; a step at start 2 with length
    // 5 ends at 7, so the delta is 2.
    return NearestQuotient(right, m_cellWidth) - (std::int32_t{step.start} + step.length);
}

std::int32_t CArrangeGeometry::MoveTarget(const CArrange& arrange, const CArrange::CStep& step,
                                          std::int32_t pointerX) const {
    // Integer division picks the measure under the pointer; when the arrangement has no step
    // there, the next measure is taken instead.
    std::int32_t m = pointerX / m_cellWidth;
    if (!arrange.HasStepAt(m))
        ++m;
    const std::int32_t start = step.start;
    // A drop on the step's own start or end leaves it in place; a measure with no step counts only
    // at or past the end, where it appends.
    if (m == start || m == start + step.length || !arrange.HasStepAt(m))
        return m >= arrange.TotalLength() ? arrange.TotalLength() : -1;
    return m;
}

double CArrangeGeometry::PlayFraction(std::int64_t offset, std::int64_t measures, std::int64_t length,
                                      std::int64_t ticksPerMeasure) {
    if (measures <= 0 || length <= 0 || ticksPerMeasure <= 0)
        return -1.0;
    // The measures factor cancels, so this is offset / (length * ticksPerMeasure); offset 1920,
    // length 4 and 960 ticks per measure give 0.5.
    const double fraction = static_cast<double>(offset) * static_cast<double>(measures) / static_cast<double>(length) /
                            (static_cast<double>(ticksPerMeasure) * static_cast<double>(measures));
    return std::clamp(fraction, 0.0, 1.0);
}

std::vector<std::string> CArrangeGeometry::TipLines(int index, const CArrange::CStep& step, const std::string& pattern,
                                                    const std::string& tempo, const std::string& timeSignature) {
    // A negative index leaves the brackets empty; index 0 with start 4 and length 3 gives "[1]
    // measure 5 - 7".
    std::string first = U::FormatString("[%s]", index >= 0 ? U::FormatString("%d", index + 1).c_str() : "");
    if (step.length == 1)
        first += U::FormatString(" measure %d", step.start + 1);
    else
        first += U::FormatString(" measure %d - %d", step.start + 1, step.start + step.length);
    return {first, "pattern : " + pattern, "tempo   : " + tempo, "time sig: " + timeSignature};
}

std::int32_t CArrangeGeometry::Slide(std::int32_t level, bool before) const {
    // Example: cell width 50 and level 200 give 25 pixels, or -25 before the target.
    const std::int32_t distance = ToInt32(std::int64_t{m_cellWidth} * level / 400);
    return before ? -distance : distance;
}
