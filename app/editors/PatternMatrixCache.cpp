/*
 * Keeps one item per note plus a single current-cell item, derives the visible grid, ruler and
 * label rectangles from the scroll position, and paints the grid, notes, row names, ruler and play
 * markers. Rebuild clears the current-cell pointer and runs the base rebuild, which makes notes
 * through CreateItem. OnRebuilt then marks notes that share a cell and appends the CCell, so the
 * items counted before it are notes. Drawing depends on Layout having run: m_visibleGrid limits
 * the grid lines and which notes are drawn, and NotesInTicks narrows the note range by tick.
 * SetCurrentCell and MoveCurrentCell move the current cell and push the velocity of its note into
 * the control's velocity value.
 */
#include "app/editors/PatternMatrixCache.h"

#include <algorithm>
#include <numeric>

#include "domain/BufferChanges.h"
#include "domain/Model.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextWriter.h"
#include "framework/core/OskValue.h"
#include "framework/gui/OskCursor.h"
#include "framework/gui/OskGraphDrawer.h"

namespace {

// True only when both rectangles are non-empty item rects and share some area; the intersection
// itself is thrown away.
bool Meets(const COskRect& a, const COskRect& b) {
    COskRect overlap;
    return !IsEmptyItemRect(a) && !IsEmptyItemRect(b) && overlap.Intersect(a, b);
}

// Right and bottom are exclusive, so the last inside pixel is (right-1, bottom-1); for a 10x10
// cell at 0,0 it tests the points 0,0 and 9,9.
bool WhollyInside(const COskRect& outer, const COskRect& inner) {
    return outer.Contains(inner.TopLeft()) && outer.Contains({inner.right - 1, inner.bottom - 1});
}

} // namespace

CPatternMatrixEdit::CCache::CCache(CPatternMatrixEdit& control, const CCacheSettings& settings)
    : ACache(settings), m_control(control) {}

// Only drops the pointer to the current cell, which m_items owns, and releases both bitmap
// operators.
CPatternMatrixEdit::CCache::~CCache() {
    m_cell = nullptr;
    m_noteOperator.Release();
    m_maskOperator.Release();
}

// After the base creation, each operator that has a bitmap acquires it, and the mask is tried only
// if the note succeeded. An operator without a bitmap counts as success, so a missing picture does
// not fail creation; a failed acquire logs the control's tag and name.
bool CPatternMatrixEdit::CCache::Create(AFreeRectsControl& control) {
    if (!ACache::Create(control))
        return false;
    const bool noteOk = !m_noteOperator.Bitmap() || m_noteOperator.Acquire();
    const bool maskOk = noteOk && (!m_maskOperator.Bitmap() || m_maskOperator.Acquire());
    if (!noteOk || !maskOk)
        return CPatternMatrixEdit::LogFailure("Unable to create bitmap for %s. : %s\n", control.TagName(),
                                              control.AbsoluteName().c_str());
    return true;
}

// Passes the note picture's state count, or 0 when there is no picture, to the grid's velocity
// mapping, so the state index depends on how many pictures the bitmap holds.
std::int32_t CPatternMatrixEdit::CCache::StateForVelocity(std::int32_t velocity) const {
    const COskStateBitmap* bitmap = m_noteOperator.Bitmap();
    return CPatternGrid::StateForVelocity(bitmap ? bitmap->StateCount() : 0, velocity);
}

// Only a CModelItem with an event yields a note; any other item yields null. The rect is the
// event's full cell, and the tick kept here is what NotesInTicks searches and DrawNote checks
// against the pattern length.
std::unique_ptr<AFreeRectsItem> CPatternMatrixEdit::CCache::CreateItem(AModelItem& modelItem, std::int32_t index,
                                                                       std::int32_t) {
    const auto* note = dynamic_cast<CModelItem*>(&modelItem);
    if (!note || !note->Event())
        return nullptr;
    const CPattern::CEvent& event = *note->Event();
    return std::make_unique<CItem>(m_grid.EventToCellRect(event, true), index, modelItem.Id(),
                                   StateForVelocity(event.velocity), static_cast<std::int32_t>(event.tick));
}

// The rect and note of the current cell are saved before the base rebuild because OnRebuilt makes
// a new CCell with an empty rect. With keepCurrent and an old cell, the new cell takes both back;
// otherwise the current cell comes back empty.
void CPatternMatrixEdit::CCache::Rebuild(const CModelItemList& modelItems, bool keepSelection, bool keepCurrent) {
    const bool keep = keepCurrent && m_cell;
    const COskRect rect = m_cell ? m_cell->Rect() : kEmptyItemRect;
    CModelItem* note = m_cell ? m_cell->Note() : nullptr;
    m_cell = nullptr;
    // Stays zero until OnRebuilt counts the new items, so HitTest and NotesInTicks see no notes in
    // between.
    m_noteCount = 0;
    ACache::Rebuild(modelItems, keepSelection, keepCurrent);
    if (keep && m_cell) {
        m_cell->SetRect(rect);
        m_cell->SetNote(note);
    }
}

void CPatternMatrixEdit::CCache::OnRebuilt(const CItems& items, const CModelItemList&) {
    // Counted before the CCell is appended, so indices below m_noteCount are notes and the cell
    // sits at index m_noteCount.
    m_noteCount = items.size();
    // Notes sharing a cell: sorted by cell, equal neighbours lose their unique flag.
    std::vector<CItem*> notes;
    notes.reserve(m_noteCount);
    for (const auto& item : items)
        if (auto* note = dynamic_cast<CItem*>(item.get()); note && !IsEmptyItemRect(note->Rect()))
            notes.push_back(note);
    // Equal rects have equal left and top, so this order puts them next to each other; three notes
    // in one cell end up adjacent and all three lose their flag.
    std::sort(notes.begin(), notes.end(), [](const CItem* a, const CItem* b) {
        return a->Rect().left != b->Rect().left ? a->Rect().left < b->Rect().left : a->Rect().top < b->Rect().top;
    });
    for (std::size_t i = 1; i < notes.size(); ++i) {
        if (notes[i]->Rect() == notes[i - 1]->Rect()) {
            notes[i]->SetUnique(false);
            notes[i - 1]->SetUnique(false);
        }
    }
    // The cell's index is one past the last note; m_items owns it, and m_cell only borrows it.
    auto cell = std::make_unique<CCell>(static_cast<std::int32_t>(m_noteCount));
    m_cell = cell.get();
    m_items.push_back(std::move(cell));
}

void CPatternMatrixEdit::CCache::SetTimeSignature(const CPattern& pattern) {
    int numerator = 1;
    int denominator = 1;
    pattern.TimeSignature(&numerator, &denominator);
    m_grid.SetTimeSignature(numerator, denominator);
}

void CPatternMatrixEdit::CCache::ContentExtent(std::int32_t& width, std::int32_t& height) const {
    const COskSize extent = m_grid.ContentExtent();
    width = extent.cx;
    height = extent.cy;
}

// The grid length is set from the edit pattern before the base layout so that the content extent
// matches the pattern. The note picture is then fitted to the cell less 4 pixels of width and 2 of
// height.
void CPatternMatrixEdit::CCache::Layout(AFreeRectsControl& control) {
    const CPattern& pattern = CModel::Instance().EditPattern();
    m_grid.SetLength(pattern.TicksPerMeasure() * pattern.MeasureCount());
    ACache::Layout(control);
    m_noteOperator.SplitByHalves(m_grid.CellWidth() - 4, m_grid.CellHeight() - 2);

    const COskRect& top = Region(kRegionTop);
    m_ruler = RectToContent(top, kRegionTop);
    m_ruler.bottom = m_ruler.top + top.Height();
    const COskRect& left = Region(kRegionLeft);
    m_labels = {0, 0, left.Width() - 1, left.Height()};

    // Rounds the ruler's first tick down to a measure start and its last tick up to the following
    // measure end; with 96 ticks per measure and ticks 130 to 300 in view, that gives 96 and 384.
    const std::int32_t perMeasure = m_grid.TicksPerMeasure();
    m_firstMeasureTick = m_grid.TickAt(m_ruler.left) / perMeasure * perMeasure;
    m_lastMeasureEnd = (m_grid.TickAt(m_ruler.right) / perMeasure + 1) * perMeasure;

    const COskRect& content = ContentArea();
    const std::int32_t gridWidth = m_grid.ContentExtent().cx;
    // Only the fixed row count counts toward the height, while the content area may be taller.
    const std::int32_t gridHeight = CPatternGrid::kRows * m_grid.CellHeight();
    m_visibleContent = {m_scrollX, m_scrollY, m_scrollX + content.Width(), m_scrollY + content.Height()};
    // The grid is kept one pixel wider and taller than its cells so that its closing line is
    // included; a 400-pixel grid in a 600-pixel area gives a visible width of 401.
    m_visibleGrid = {m_scrollX, m_scrollY, m_scrollX + std::min(gridWidth + 1, content.Width()),
                     m_visibleContent.bottom > gridHeight ? gridHeight + 1 : m_visibleContent.bottom};
    // A current cell that now starts beyond the grid width, as after the pattern got shorter, is
    // cleared.
    if (m_cell && !IsEmptyItemRect(m_cell->Rect()) && m_cell->Rect().left >= gridWidth)
        ClearCurrentCell();
}

void CPatternMatrixEdit::CCache::NotesInTicks(std::int32_t firstTick, std::int32_t lastTick, std::size_t& first,
                                              std::size_t& last) const {
    const auto begin = m_items.begin();
    // Only the note items take part, not the trailing current cell; the min guards against a count
    // larger than the list.
    const auto end = m_items.begin() + static_cast<std::ptrdiff_t>(std::min(m_noteCount, m_items.size()));
    auto tickOf = [](const std::unique_ptr<AItem>& item) { return static_cast<const CItem&>(*item).Tick(); };
    // The pattern keeps its events in tick order; a pattern that does not is searched whole.
    if (!std::is_sorted(begin, end, [&](const auto& a, const auto& b) { return tickOf(a) < tickOf(b); })) {
        first = 0;
        last = static_cast<std::size_t>(end - begin);
        return;
    }
    // Both ends use lower_bound, so the range is [firstTick, lastTick); with note ticks 0, 24, 48,
    // 96 and ticks 24 to 96, first is 1 and last is 3.
    first = static_cast<std::size_t>(
        std::lower_bound(begin, end, firstTick, [&](const auto& item, std::int32_t t) { return tickOf(item) < t; }) -
        begin);
    last = static_cast<std::size_t>(
        std::lower_bound(begin, end, lastTick, [&](const auto& item, std::int32_t t) { return tickOf(item) < t; }) -
        begin);
}

// Scans every note linearly, keeping the last hit and counting all hits; the loop stops at
// m_noteCount, so the current cell is never hit.
CPatternMatrixEdit::CCache::CItem* CPatternMatrixEdit::CCache::HitTest(const COskPoint& point, bool unique) const {
    CItem* found = nullptr;
    int count = 0;
    for (std::size_t i = 0; i < m_noteCount && i < m_items.size(); ++i) {
        auto* note = static_cast<CItem*>(m_items[i].get());
        if (!IsEmptyItemRect(note->Rect()) && note->Rect().Contains(point)) {
            found = note;
            ++count;
        }
    }
    if (count > 1 && unique)
        return nullptr;
    return found;
}

// The cell item is kept and only emptied, so m_cell stays valid for the next SetCurrentCell.
void CPatternMatrixEdit::CCache::ClearCurrentCell() {
    if (!m_cell)
        return;
    m_cell->SetRect(kEmptyItemRect);
    m_cell->SetNote(nullptr);
}

// Column and row are recovered from the old size, guarded against zero, and then rebuilt at the
// new size; a cell at left 60 with old width 20 is column 3, and with new width 30 it becomes 90
// to 120.
void CPatternMatrixEdit::CCache::ResizeCurrentCell(std::int32_t oldWidth, std::int32_t oldHeight) {
    if (!m_cell || IsEmptyItemRect(m_cell->Rect()))
        return;
    const std::int32_t column = m_cell->Rect().left / std::max(1, oldWidth);
    const std::int32_t row = m_cell->Rect().top / std::max(1, oldHeight);
    const std::int32_t w = m_grid.CellWidth();
    const std::int32_t h = m_grid.CellHeight();
    m_cell->SetRect({column * w, row * h, (column + 1) * w, (row + 1) * h});
}

// A unique note under the point becomes the cell along with its model item, and the note's
// velocity goes to the velocity value. Otherwise a point inside the visible grid gives an empty
// cell with no note, a point outside clears the cell, and the velocity is set to -1. While the
// control is updating, the velocity value and the flush are left alone, so this does not feed back
// into UpdateFromValue.
void CPatternMatrixEdit::CCache::SetCurrentCell(const COskPoint& point) {
    if (!m_cell)
        return;
    const bool updating = m_control.IsUpdating();
    COskValue* velocity = m_control.VelocityValue();
    if (CItem* note = HitTest(point, true)) {
        // The model item is found by the note's id in the control's list; a missing id leaves the
        // cell without a note.
        auto* model = dynamic_cast<CModelItem*>(m_control.ModelItems().Find(note->Id()));
        m_cell->SetRect(note->Rect());
        m_cell->SetNote(model);
        if (!updating && model && model->Event())
            SetBufferValue(velocity, model->Event()->velocity);
    } else {
        COskCursor::Instance().ResetCursor();
        if (!m_visibleGrid.Contains(point))
            ClearCurrentCell();
        else {
            m_cell->SetRect(m_grid.CellAt(point));
            m_cell->SetNote(nullptr);
        }
        if (!updating)
            SetBufferValue(velocity, -1);
    }
    // The control is told about the current item and scrolls to it in every branch, including
    // after a clear.
    m_control.SetCurrent(m_cell, false, false, false);
    m_control.ScrollToCurrent();
    if (!updating)
        FlushBufferChanges();
}

// With no cell shown, only Left and Right start one, from the edge item on that side. With a cell
// shown, the arrows move it by one cell, and Home and End jump to tick 0 on row 4 or to the last
// tick on row 11. A target outside the content extent leaves the cell unchanged but still returns
// it.
AFreeRectsItem* CPatternMatrixEdit::CCache::MoveCurrentCell(std::int32_t keyCode) {
    if (m_items.empty() || !m_cell)
        return nullptr;
    COskRect rect = m_cell->Rect();
    const std::int32_t w = m_grid.CellWidth();
    const std::int32_t h = m_grid.CellHeight();
    if (IsEmptyItemRect(rect)) {
        AItem* edge = nullptr;
        if (keyCode == kOskKeyLeft)
            edge = EdgeItem(false);
        else if (keyCode == kOskKeyRight)
            edge = EdgeItem(true);
        // Starting from the current cell itself would not move anything.
        if (!edge || edge == m_cell)
            return nullptr;
        rect = edge->Rect();
    } else {
        switch (keyCode) {
        case kOskKeyHome:
            rect = m_grid.EventToCellRect({0, 10, CPatternGrid::NoteOfRow(4), 100}, true);
            break;
        case kOskKeyEnd: {
            // The max keeps the last tick at 0 for an empty pattern.
            const std::int32_t lastTick = std::max(m_grid.Length() - 1, 0);
            rect = m_grid.EventToCellRect(
                {static_cast<std::uint32_t>(lastTick), 10, CPatternGrid::NoteOfRow(11), 100}, true);
            break;
        }
        case kOskKeyUp: rect = rect.Moved({0, -h}); break;
        case kOskKeyDown: rect = rect.Moved({0, h}); break;
        case kOskKeyLeft: rect = rect.Moved({-w, 0}); break;
        case kOskKeyRight: rect = rect.Moved({w, 0}); break;
        default: break;
        }
    }
    const COskSize extent = m_grid.ContentExtent();
    if (IsEmptyItemRect(rect) || rect.left < 0 || rect.top < 0 || rect.right > extent.cx || rect.bottom > extent.cy)
        return m_cell;
    // Scrolls only when the rect changed. SetCurrentCell then rebuilds the cell from the rect's
    // top-left, so landing on a cell shared by several notes gives a cell without a note.
    if (rect != m_cell->Rect())
        m_control.ScrollIntoView(rect.left, rect.top, rect.right, rect.bottom, false, 0, true, false, false);
    SetCurrentCell(rect.TopLeft());
    return m_cell;
}

// Drawing.

void CPatternMatrixEdit::CCache::Line(COskDrawContext& info, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                      std::int32_t y2, const COskColor& color) {
    // Nothing is drawn when there is no drawer.
    if (m_drawer)
        m_drawer->DrawPolyline(info, {{x1, y1}, {x2, y2}}, 1, color);
}

// Clips to the control's rect and skips empty results, so a band never paints outside the control.
void CPatternMatrixEdit::CCache::Fill(COskDrawContext& info, const COskRect& rect, const COskColor& color) {
    COskRect clipped;
    if (m_drawer && clipped.Intersect(rect, m_controlRect) && clipped.Width() > 0 && clipped.Height() > 0)
        m_drawer->FillRect(info, clipped, color);
}

// The outline closes back on its start; because right and bottom are exclusive, the last pixels
// drawn are right-1 and bottom-1.
void CPatternMatrixEdit::CCache::Frame(COskDrawContext& info, const COskRect& r, const COskColor& color) {
    if (m_drawer)
        m_drawer->DrawPolyline(info,
                               {{r.left, r.top},
                                {r.right - 1, r.top},
                                {r.right - 1, r.bottom - 1},
                                {r.left, r.bottom - 1},
                                {r.left, r.top}},
                               1, color);
}

// The grid and the current cell are painted first so that the notes lie over them.
bool CPatternMatrixEdit::CCache::DrawAllItems(COskDrawContext& info, bool focused, const AItem* leftOut) {
    DrawGrid(info);
    // Only the notes of the visible columns, widened by one column on each side.
    const std::int32_t perColumn = m_grid.TicksPerColumn();
    std::size_t first = 0;
    std::size_t last = 0;
    NotesInTicks(m_grid.TickAt(m_visibleGrid.left) - perColumn, m_grid.TickAt(m_visibleGrid.right) + perColumn,
                 first, last);
    // A note of a column cut by the edge is cut with it, not drawn over the row names.
    if (m_drawer)
        m_drawer->BeginClip(info, ContentArea());
    // Each note in range is skipped if it is the left-out item, and otherwise drawn only when its
    // view rect touches the update region.
    for (std::size_t i = first; i < last; ++i) {
        AItem& item = *m_items[i];
        if (&item == leftOut)
            continue;
        CClipInfo clip;
        const COskRect view = ToView(item.Rect(), clip, &item);
        if (!IsEmptyItemRect(view) && info.IntersectsUpdate(view))
            DrawItem(info, focused, item, kLookNormal, view, clip, false);
    }
    if (m_drawer)
        m_drawer->EndClip(info);
    return true;
}

// The current cell is painted by DrawGrid, so its item draws nothing here. A note is drawn only if
// its whole cell lies in the visible grid widened one column to the left, and one to the right
// only while the grid continues past the visible edge.
bool CPatternMatrixEdit::CCache::DrawItem(COskDrawContext& info, bool, AItem& item, std::int32_t look,
                                          const COskRect& viewRect, const CClipInfo&, bool) {
    if (look == kLookCurrent)
        return true;
    const std::int32_t w = m_grid.CellWidth();
    COskRect area = m_visibleGrid;
    area.left -= w;
    if (m_visibleGrid.right < m_grid.ContentExtent().cx)
        area.right += w;
    if (WhollyInside(area, item.Rect()))
        DrawNote(info, item, viewRect);
    return true;
}

// Notes at or past the pattern length are not drawn. A note that shares its cell shows the
// bitmap's last state instead of its velocity state.
void CPatternMatrixEdit::CCache::DrawNote(COskDrawContext& info, const AItem& item, const COskRect& viewRect) {
    const auto* note = dynamic_cast<const CItem*>(&item);
    COskStateBitmap* bitmap = m_noteOperator.Bitmap();
    if (!note || !bitmap || note->Tick() >= m_grid.Length())
        return;
    const std::int32_t state = note->IsUnique() ? note->VelocityState() : bitmap->StateCount() - 1;
    // The picture fits the largest cell; Layout split it by halves to this cell, inset.
    m_noteOperator.DrawParts(info, {viewRect.left + m_insetX, viewRect.top + m_insetY}, state);
}

// The band and cell fills go first so that the grid lines are drawn over them. Rows start at the
// first multiple of the cell height at or above area.top; with a height of 16 and a top of 40 they
// start at 32.
void CPatternMatrixEdit::CCache::DrawGrid(COskDrawContext& info) {
    DrawCurrentCell(info, false);
    const std::int32_t w = m_grid.CellWidth();
    const std::int32_t h = m_grid.CellHeight();
    const COskRect& area = m_visibleGrid;
    if (IsEmptyItemRect(area))
        return;
    const COskPoint origin = ContentToView({0, 0});
    for (std::int32_t y = area.top / h * h; y < area.bottom; y += h)
        Line(info, origin.x + area.left, origin.y + y, origin.x + area.right - 1, origin.y + y, kGridColor);
    const std::int32_t perColumn = m_grid.TicksPerColumn();
    const std::int32_t perMeasure = m_grid.TicksPerMeasure();
    // Columns are counted in 64 bits so that column*w cannot overflow. A column whose first tick
    // is a multiple of the measure length is drawn again in the measure colour; with 24 ticks per
    // column and 96 per measure, every fourth column is marked.
    for (std::int64_t column = area.left / w; column * w < area.right; ++column) {
        const std::int32_t x = origin.x + static_cast<std::int32_t>(column * w);
        Line(info, x, origin.y + area.top, x, origin.y + area.bottom - 1, kGridColor);
        if (column * perColumn % perMeasure == 0)
            Line(info, x, origin.y + area.top, x, origin.y + area.bottom - 1, kMeasureColor);
    }
}

// Without a current cell, it resets the velocity value to -1 if the value holds anything else, so
// the velocity display follows a cleared cell.
void CPatternMatrixEdit::CCache::DrawCurrentCell(COskDrawContext& info, bool labelMode) {
    if (!m_cell || IsEmptyItemRect(m_cell->Rect())) {
        COskValue* velocity = m_control.VelocityValue();
        if (velocity && velocity->GetInteger() != -1)
            SetBufferValue(velocity, -1, nullptr, false, true);
        return;
    }
    const COskRect& cell = m_cell->Rect();
    // Label mode fills only the label strip of the cell's row and returns; otherwise the row and
    // the column are banded across the visible grid, and the cell is painted on top in its own
    // colour.
    if (labelMode) {
        Fill(info, RectToView({m_labels.left, cell.top, m_labels.right, cell.bottom}, kRegionLeft), kBandColor);
        return;
    }
    Fill(info, RectToView({m_visibleGrid.left, cell.top, m_visibleGrid.right, cell.bottom}), kBandColor);
    Fill(info, RectToView({cell.left, m_visibleGrid.top, cell.right, m_visibleGrid.bottom}), kBandColor);
    Fill(info, RectToView(cell), kCellColor);
}

// Row names and the ruler are drawn only after the base has drawn the left or the top region.
bool CPatternMatrixEdit::CCache::DrawArea(COskDrawContext& info, bool focused, std::int32_t region) {
    const bool drawn = ACache::DrawArea(info, focused, region);
    if (drawn && region == kRegionLeft)
        DrawRowLabels(info);
    else if (drawn && region == kRegionTop)
        DrawRuler(info);
    return drawn;
}

// A row is current when its pixel span overlaps the cell's span; its label strip is then filled,
// and the current-row writer is used when one is set.
void CPatternMatrixEdit::CCache::DrawRowLabels(COskDrawContext& info) {
    const std::int32_t h = m_grid.CellHeight();
    const bool hasCell = m_cell && !IsEmptyItemRect(m_cell->Rect());
    for (int row = 0; row < CPatternGrid::kRows; ++row) {
        const COskRect label = RectToView({m_labels.left, row * h, m_labels.right, (row + 1) * h}, kRegionLeft);
        if (!IsVisible(label, false))
            continue;
        Line(info, label.left, label.top, label.right - 1, label.top, kGridColor);
        const bool current = hasCell && m_cell->Rect().top < (row + 1) * h && row * h < m_cell->Rect().bottom;
        if (current)
            DrawCurrentCell(info, true);
        COskTextWriter* writer = current && m_currentRowWriter ? m_currentRowWriter : m_textWriter;
        if (writer)
            writer->Draw(info, {label.left + 2, label.top + 1, label.right, label.bottom}, CPatternGrid::RowName(row));
    }
}

// Marks run from the first visible measure start to the last visible measure end; ticks stand up
// from the ruler's bottom. A label up to four cells wide is written only when it lies wholly in
// the control. The visible-measure value is then set to the 1-based measure of the first start;
// tick 192 at 96 ticks per measure is measure 3.
void CPatternMatrixEdit::CCache::DrawRuler(COskDrawContext& info) {
    const COskRect ruler = RectToView(m_ruler, kRegionTop);
    const std::int32_t w = m_grid.CellWidth();
    for (const CPatternGrid::CRulerMark& mark : m_grid.RulerMarks(m_firstMeasureTick, m_lastMeasureEnd - 1)) {
        const std::int32_t x = ContentToView({mark.x, 0}, kRegionTop).x;
        if (m_controlRect.Contains({x, ruler.bottom - 1}))
            Line(info, x, ruler.bottom - mark.height, x, ruler.bottom - 1, kMeasureColor);
        const COskRect label{x, ruler.top, std::min(x + 4 * w, ruler.right), ruler.top + m_grid.CellHeight()};
        if (!mark.label.empty() && m_textWriter && label.Width() > 0 && WhollyInside(m_controlRect, label))
            m_textWriter->Draw(info, label, mark.label);
    }
    const std::int32_t measure = m_firstMeasureTick / m_grid.TicksPerMeasure() + 1;
    if (COskValue* visible = FindBuffer("vs.patternEdit.visibleMeasure"); visible && visible->GetInteger() != measure)
        SetBufferValue(visible, measure, nullptr, false, true);
}

// Drawn only when the play x maps inside the ruler's view rect.
void CPatternMatrixEdit::CCache::DrawPlayLine(COskDrawContext& info, std::int32_t playX) {
    const COskRect ruler = RectToView(m_ruler, kRegionTop);
    const std::int32_t x = ContentToView({playX, 0}, kRegionTop).x;
    if (x >= ruler.left && x < ruler.right)
        Line(info, x, ruler.top, x, ruler.bottom - 1, kPlayLineColor);
}

// Snaps the play x to its column and insets it one pixel on each side; x 50 with width 20 gives 41
// to 60. The mask is stretched over the column only when the column meets both the visible grid
// and the content area.
void CPatternMatrixEdit::CCache::DrawPlayColumn(COskDrawContext& info, std::int32_t playX) {
    const std::int32_t w = m_grid.CellWidth();
    const std::int32_t left = playX / w * w + 1;
    const COskRect column{left, m_visibleContent.top, left + w - 1, m_visibleContent.bottom};
    if (!Meets(column, m_visibleGrid))
        return;
    const COskRect view = RectToView(column);
    if (Meets(view, ContentArea()))
        m_maskOperator.DrawStretched(info, view, 0);
}

// Spans from the top-left region to two pixels past the content's right edge and down to the top
// of the bottom region, in the focus colour only while focused.
bool CPatternMatrixEdit::CCache::DrawFocusFrame(COskDrawContext& info, bool focused) {
    const COskRect& corner = Region(kRegionTopLeft);
    const COskRect frame{corner.left, corner.top, ContentArea().right + 2, Region(kRegionBottom).top};
    Frame(info, frame, focused ? kFocusColor : kGridColor);
    return true;
}
