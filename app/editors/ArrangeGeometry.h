#pragma once
// The arrangement editor's arithmetic: step blocks along the measure axis, the text rows inside a
// block, the measure a dragged edge or a moved block lands on, the play point's fraction of a block
// and the slide of the blocks while a step is moved or a pattern is dropped. The cell width (pixels
// per measure) is at least 1, and every fraction is guarded against zero denominators.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/OskText.h"
#include "model/Arrange.h"

class CArrangeGeometry {
public:
    static constexpr std::int32_t kBlockHeight = 85;
    static constexpr int kRows = 4;

    // Values below 1 count as 1.
    void SetCellWidth(std::int32_t width) { m_cellWidth = width < 1 ? 1 : width; }
    std::int32_t CellWidth() const { return m_cellWidth; }

    COskRect BlockRect(std::int32_t start, std::int32_t length) const;
    // A text row (0 pattern, 1 tempo, 2 time signature, 3 step number) inside a block's rectangle.
    static COskRect RowRect(int row, const COskRect& block);
    // The row of a content point inside a block, 4 when it lies in none.
    static int RowAt(const COskRect& block, const COskPoint& point);
    // The header rows in the left strip, relative to its top-left corner.
    static COskRect HeaderRowRect(int row, std::int32_t stripWidth);
    // The y of a row's separator inside a block: 0, 20, 40, 65.
    static std::int32_t SeparatorY(int row);

    // The length change that puts a dragged right edge on the nearest measure boundary (halves away
    // from zero); 0 for none.
    std::int32_t ResizeDelta(std::int32_t right, const CArrange::CStep& step) const;
    // Where a block moved to the pointer's content x goes: the start of the step it is put before,
    // the arrangement's total length to append it, or -1 for no move.
    std::int32_t MoveTarget(const CArrange& arrange, const CArrange::CStep& step, std::int32_t pointerX) const;

    // offset * measures / length / (ticksPerMeasure * measures), limited to [0, 1]; -1 (no play point)
    // when a denominator is not positive.
    static double PlayFraction(std::int64_t offset, std::int64_t measures, std::int64_t length,
                               std::int64_t ticksPerMeasure);

    // The tip of a step: "[n] measure a" or "[n] measure a - b", then pattern, tempo and time signature.
    static std::vector<std::string> TipLines(int index, const CArrange::CStep& step, const std::string& pattern,
                                             const std::string& tempo, const std::string& timeSignature);

    // The slide of a block during a pending move: level / 400 of a cell, left of the target, right
    // from it.
    std::int32_t Slide(std::int32_t level, bool before) const;

private:
    std::int32_t m_cellWidth = 50;
};
