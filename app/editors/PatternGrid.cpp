/*
 * Converts between the drum grid's content pixels, rows and ticks. Rows map to notes through the
 * row table, and the time signature sizes beats and measures. Cell width, cell height and ticks
 * per column scale every conversion. ToInt32 saturates the 64-bit intermediate results.
 */
#include "app/editors/PatternGrid.h"

#include <algorithm>
#include <iterator>

#include "foundation/StringConversion.h"

namespace {

struct CRow {
    std::uint8_t note;
    const char* name;
};

// Ordered from top to bottom; each note appears once, so RowOfNote and NoteOfRow invert each
// other.
constexpr CRow kRows[CPatternGrid::kRows] = {
    {41, "TOM4"},        {45, "TOM3"},         {48, "TOM2"},       {50, "TOM1"},
    {56, "COWBELL"},     {31, "CROSS STICK"},  {51, "RIDE CYMBAL"}, {49, "CRASH CYMBAL"},
    {46, "OPEN HIHAT"},  {42, "CLOSED HIHAT"}, {38, "SNARE"},       {36, "KICK"},
};

// Divided by the denominator it gives ticks per beat: a denominator of 4 gives 96.
constexpr std::int32_t kTicksPerWhole = 384;

std::int32_t ToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

int CPatternGrid::RowOfNote(std::uint8_t note) {
    for (int row = 0; row < kRows; ++row)
        if (::kRows[row].note == note)
            return row;
    return -1;
}

std::uint8_t CPatternGrid::NoteOfRow(int row) {
    return row >= 0 && row < kRows ? ::kRows[row].note : 0;
}

const char* CPatternGrid::RowName(int row) {
    return row >= 0 && row < kRows ? ::kRows[row].name : "";
}

int CPatternGrid::StateForVelocity(int states, int velocity) {
    const int last = std::max(0, states - 2);
    // The int product is divided as a double and truncated: with 5 states, velocity 64 gives 2,
    // and 127 gives 4, which is clamped to 3; with 1 state every velocity gives 0.
    const int state = static_cast<int>((states - 1) * velocity / 127.0);
    return std::clamp(state, 0, last);
}

void CPatternGrid::SetTimeSignature(int numerator, int denominator) {
    m_numerator = numerator;
    m_denominator = denominator;
}

std::int32_t CPatternGrid::TicksPerBeat() const {
    // A denominator of 0 or less counts as 1; one above 384 gives 0, which is raised to 1.
    const std::int32_t ticks = m_denominator > 0 ? kTicksPerWhole / m_denominator : kTicksPerWhole;
    return std::max<std::int32_t>(1, ticks);
}

std::int32_t CPatternGrid::TicksPerMeasure() const {
    return std::max<std::int32_t>(1, m_numerator * TicksPerBeat());
}

std::int32_t CPatternGrid::LabelStep() const {
    const std::int32_t beat = TicksPerBeat();
    std::int32_t step = beat / 8;
    // With a beat of 96: 24 ticks per column give a step of 96, 6 give 48, 3 give 24, and 2 or 1
    // give 12.
    if (m_ticksPerColumn > 12)
        step = beat;
    else if (m_ticksPerColumn > 4)
        step = beat / 2;
    else if (m_ticksPerColumn > 2)
        step = beat / 4;
    return std::max<std::int32_t>(1, step);
}

std::int32_t CPatternGrid::TickAt(std::int32_t x) const {
    // x = 50 with 24 ticks per column and width 20 gives 1200 / 20 = 60.
    return ToInt32(std::int64_t{x} * m_ticksPerColumn / m_cellWidth);
}

int CPatternGrid::RowAt(std::int32_t y) const {
    if (y < 0)
        return -1;
    const std::int32_t row = y / m_cellHeight;
    return row < kRows ? row : -1;
}

std::int32_t CPatternGrid::ColumnLeft(std::int64_t tick) const {
    // Goes from tick to pixel and then down to a multiple of the cell width: tick 60 gives 50,
    // then 40.
    return ToInt32(tick * m_cellWidth / m_ticksPerColumn / m_cellWidth * m_cellWidth);
}

std::int32_t CPatternGrid::TickX(std::int64_t tick) const {
    return ToInt32(tick * m_cellWidth / m_ticksPerColumn);
}

bool CPatternGrid::PointToEvent(const COskPoint& point, std::uint8_t velocity, std::uint16_t gate,
                                CPattern::CEvent& event) const {
    const int row = RowAt(point.y);
    const std::int32_t tick = TickAt(point.x);
    if (row < 0 || tick < 0)
        return false;
    event.tick = static_cast<std::uint32_t>(tick);
    event.note = NoteOfRow(row);
    event.velocity = velocity;
    event.gate = gate;
    return true;
}

COskRect CPatternGrid::EventToCellRect(const CPattern::CEvent& event, bool full) const {
    const int row = RowOfNote(event.note);
    if (row < 0)
        return EmptyRect();
    const std::int32_t left = ColumnLeft(event.tick);
    // Tick 60 on note 38 (row 10) with the defaults gives (40, 180, 60, 198); its note area is
    // (42, 181, 58, 197).
    COskRect rect{left, row * m_cellHeight, ToInt32(std::int64_t{left} + m_cellWidth), (row + 1) * m_cellHeight};
    if (!full)
        rect = {rect.left + 2, rect.top + 1, rect.right - 2, rect.bottom - 1};
    return rect;
}

COskRect CPatternGrid::CellAt(const COskPoint& point) const {
    CPattern::CEvent event;
    // Velocity and gate only fill the event; the rectangle depends on row and tick alone.
    if (!PointToEvent(point, 100, 10, event))
        return EmptyRect();
    return EventToCellRect(event, true);
}

COskSize CPatternGrid::ContentExtent() const {
    // Partial columns are dropped: length 200 gives 8 columns and 160 pixels; length 10 gives 0
    // columns, raised to one cell; a negative length gives width 0.
    const std::int64_t columns = std::max<std::int32_t>(m_length, 0) / m_ticksPerColumn;
    std::int64_t width = std::int64_t{m_cellWidth} * columns;
    if (m_length > 0 && width < m_cellWidth)
        width = m_cellWidth;
    return {ToInt32(width), kRows * m_cellHeight};
}

std::vector<CPatternGrid::CRulerMark> CPatternGrid::RulerMarks(std::int32_t firstTick, std::int32_t lastTick) const {
    std::vector<CRulerMark> marks;
    const std::int32_t measure = TicksPerMeasure();
    const std::int32_t beat = TicksPerBeat();
    const std::int32_t step = LabelStep();
    // Negative ticks count as 0; the 64-bit loop counter keeps the step additions from
    // overflowing.
    const std::int32_t begin = std::max(firstTick, 0) / measure * measure;
    const std::int64_t end = (std::int64_t{std::max(lastTick, 0)} / measure + 1) * measure;
    std::string previous;
    for (std::int64_t t = begin; t < end; t += step) {
        const std::int32_t tick = static_cast<std::int32_t>(t);
        const std::int32_t inMeasure = tick % measure;
        CRulerMark mark;
        mark.tick = tick;
        mark.x = TickX(tick);
        // From 64 ticks per column only measure starts get a height; the other marks stay 0 and
        // are skipped.
        if (inMeasure == 0)
            mark.height = 8;
        else if (m_ticksPerColumn < 64)
            mark.height = inMeasure % beat == 0 ? 5 : 2;
        if (mark.height == 0)
            continue;
        std::string label;
        if (m_ticksPerColumn >= 64)
            label = U::FormatString("%d", tick / measure + 1);
        else {
            // With numerator 4, denominator 4 and 24 ticks per column, tick 480 reads "2:2"; with
            // 6 ticks per column the step is 48, so tick 432 reads "2:1:48".
            label = U::FormatString("%d:%d", tick / measure + 1, inMeasure / beat + 1);
            if (step % beat != 0)
                label += U::FormatString(":%d", inMeasure % beat);
        }
        if (label != previous) {
            mark.label = label;
            previous = label;
        }
        marks.push_back(std::move(mark));
    }
    return marks;
}

void CPatternGrid::VisibleMeasures(std::int32_t left, std::int32_t right, std::int32_t& first,
                                   std::int32_t& end) const {
    const std::int32_t m = TicksPerMeasure();
    const std::int32_t leftTick = TickAt(left);
    const std::int32_t rightTick = TickAt(right);
    std::int64_t d = std::int64_t{leftTick} / m * m;
    std::int64_t b = (std::int64_t{rightTick} / m + 1) * m;
    // A measure counts as visible only if at least an eighth of it shows; with a 384-tick measure
    // that is 48 ticks.
    if (d + m - leftTick < m / 8)
        d += m;
    if (rightTick - (b - m) < m / 8)
        b -= m;
    // If nothing is left, the first measure comes back: left tick 370 and right tick 400 give d =
    // 384 and b = 384, then d = 0, so the range is 0..384.
    if (d >= b) {
        d -= m;
        if (d >= b)
            b += m;
    }
    first = ToInt32(std::max<std::int64_t>(d, 0));
    // A negative length means there is no pattern, so the end is not limited.
    end = ToInt32(m_length >= 0 ? std::min<std::int64_t>(b, m_length) : b);
}
