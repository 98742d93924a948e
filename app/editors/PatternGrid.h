#pragma once
// The drum grid's arithmetic: twelve instrument rows by time columns, the mapping between content
// points, cells and pattern events, the content extent, the ruler's marks and the velocity states of
// the note picture. Every divisor (cell width, cell height, ticks per column) is at least 1.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/OskText.h"
#include "model/Pattern.h"

class CPatternGrid {
public:
    static constexpr int kRows = 12;
    static constexpr std::int32_t kEmpty = static_cast<std::int32_t>(0x80000001u);

    // The empty rectangle: all four sides 0x80000001.
    static COskRect EmptyRect() { return {kEmpty, kEmpty, kEmpty, kEmpty}; }
    static bool IsEmpty(const COskRect& r) {
        return r.left == kEmpty && r.top == kEmpty && r.right == kEmpty && r.bottom == kEmpty;
    }

    // Row 0 at the top ("TOM4") to row 11 ("KICK"); -1 for a note that has no row.
    static int RowOfNote(std::uint8_t note);
    // The MIDI note of a row; 0 for any other row.
    static std::uint8_t NoteOfRow(int row);
    static const char* RowName(int row);
    // The state of a velocity in a note picture of `states` cells: the last state is kept for
    // overlapping notes, so velocities map onto 0 .. max(0, states - 2).
    static int StateForVelocity(int states, int velocity);

    // Values below 1 count as 1.
    void SetCellWidth(std::int32_t width) { m_cellWidth = width < 1 ? 1 : width; }
    void SetCellHeight(std::int32_t height) { m_cellHeight = height < 1 ? 1 : height; }
    void SetTicksPerColumn(std::int32_t ticks) { m_ticksPerColumn = ticks < 1 ? 1 : ticks; }
    // From a time-signature code (CPattern::TimeSignature): ticks per beat = 384 / denominator.
    void SetTimeSignature(int numerator, int denominator);
    // Pattern length in ticks; negative when there is no pattern.
    void SetLength(std::int32_t ticks) { m_length = ticks; }

    std::int32_t CellWidth() const { return m_cellWidth; }
    std::int32_t CellHeight() const { return m_cellHeight; }
    std::int32_t TicksPerColumn() const { return m_ticksPerColumn; }
    std::int32_t Length() const { return m_length; }
    int Numerator() const { return m_numerator; }
    int Denominator() const { return m_denominator; }
    // At least 1 each.
    std::int32_t TicksPerBeat() const;
    std::int32_t TicksPerMeasure() const;
    // The ruler's step: a beat above 12 ticks per column, half of it above 4, a quarter above 2,
    // else an eighth; at least 1 tick.
    std::int32_t LabelStep() const;

    // x * ticks per column / cell width (truncated toward zero).
    std::int32_t TickAt(std::int32_t x) const;
    // y / cell height; -1 outside rows 0..11.
    int RowAt(std::int32_t y) const;
    // The left edge of the column that holds the tick.
    std::int32_t ColumnLeft(std::int64_t tick) const;
    // The content x of a tick: tick * cell width / ticks per column.
    std::int32_t TickX(std::int64_t tick) const;
    // The event at a content point with the given velocity and gate; false (no event) below the
    // twelfth row, above the first or left of the grid.
    bool PointToEvent(const COskPoint& point, std::uint8_t velocity, std::uint16_t gate,
                      CPattern::CEvent& event) const;
    // The cell of the event's column and row; without `full` the note area inside it (2 pixels in at
    // the left and right, 1 at the top and bottom). Empty for a note without a row.
    COskRect EventToCellRect(const CPattern::CEvent& event, bool full) const;
    // The full cell under a content point; empty when the point has no event.
    COskRect CellAt(const COskPoint& point) const;
    // Width: cell width * (length / ticks per column), at least one cell for a positive length;
    // height: 12 rows.
    COskSize ContentExtent() const;

    // One mark of the ruler between two ticks.
    struct CRulerMark {
        std::int32_t tick = 0;
        std::int32_t x = 0;
        std::int32_t height = 0; // 8 at a measure, 5 at a beat, 2 at a label step
        std::string label;       // empty when it repeats the previous label
    };
    // The marks from the start of the measure that holds `firstTick` up to (not including) the end of
    // the measure that holds `lastTick`, in label steps.
    std::vector<CRulerMark> RulerMarks(std::int32_t firstTick, std::int32_t lastTick) const;

    // The start of the first measure of which at least an eighth lies in [left, right) (content x)
    // and the end of the last such measure, limited to the pattern length.
    void VisibleMeasures(std::int32_t left, std::int32_t right, std::int32_t& first, std::int32_t& end) const;

private:
    std::int32_t m_cellWidth = 20;
    std::int32_t m_cellHeight = 18;
    std::int32_t m_ticksPerColumn = 24;
    std::int32_t m_length = -1;
    int m_numerator = 1;
    int m_denominator = 1;
};
