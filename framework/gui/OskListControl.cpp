/*
 * Shows rows of text in columns under a header row and keeps the list's position in integer
 * values: first row, end row (one past the last), current row, start and end of the visible page,
 * and an activate request. SetPosition writes the position through the buffer manager and commits
 * it in one step; the selection is a set of rows held by the control itself. Mouse presses and
 * drags, navigation keys and the wheel each choose a target row, change the selection and scroll
 * to keep the target on the page. OnTimer replays a pending drag or key to continue scrolling or
 * repeating. The proto list fills its page with generated rows.
 */
#include "framework/gui/OskListControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskValue.h"
#include "framework/gui/OskControlSupport.h"

namespace {

// Saturates a 64-bit row to the 32-bit range instead of letting it wrap.
std::int32_t ToRow(std::int64_t row) {
    return static_cast<std::int32_t>(Clamp<std::int64_t>(row, INT32_MIN, INT32_MAX));
}

bool IsNavigationKey(std::int32_t code) {
    switch (code) {
    case kOskKeyHome:
    case kOskKeyUp:
    case kOskKeyDown:
    case kOskKeyPageUp:
    case kOskKeyPageDown:
    case kOskKeyEnd:
        return true;
    default:
        return false;
    }
}

// The row value attributes in the order their references are appended.
const char* const kRowAttributes[] = {"firstRowValueRef",       "lastRowValueRef",
                                      "currentRowValueRef",     "firstVisibleRowValueRef",
                                      "lastVisibleRowValueRef", "activateValueRef"};
} // namespace

COskListControl::COskListControl(bool selectionDisabled) : m_selectionDisabled(selectionDisabled) {}

COskListControl::~COskListControl() = default;

const char* COskListControl::TagName() const {
    static const std::string tag = "listControl";
    return tag.c_str();
}

bool COskListControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    // Each entry ties an attribute name to the member that receives the writer and to the message
    // logged when the writer is missing.
    struct CWriter {
        const char* attribute;
        COskTextWriter** writer;
        const char* failure;
    } const writers[] = {
        {"textWriterRef", &m_textWriter, "Unable to find text writer for list control. : %s : %s\n"},
        {"headerWriterRef", &m_headerWriter,
         "Unable to find header text writer for list control. : %s : %s\n"},
        {"currentWriterRef", &m_currentWriter,
         "Unable to find current text writer for list control. : %s : %s\n"},
        {"selectWriterRef", &m_selectWriter,
         "Unable to find select text writer for list control. : %s : %s\n"},
        {"inactiveCurrentWriterRef", &m_inactiveCurrentWriter,
         "Unable to find inactive current text writer for list control. : %s : %s\n"},
        {"inactiveSelectWriterRef", &m_inactiveSelectWriter,
         "Unable to find inactive select text writer for list control. : %s : %s\n"},
    };
    m_headerTexts.clear();
    m_columnWidths.clear();
    std::string rowRefs[kRowRefCount];
    bool given[kRowRefCount] = {};
    for (auto it = attributes.begin(); it != attributes.end();) {
        bool used = false;
        for (const CWriter& w : writers) {
            if (it->name != w.attribute)
                continue;
            *w.writer = OskFindTextWriter(it->value);
            if (!*w.writer)
                return LogFailure(w.failure, name.c_str(), it->value.c_str());
            used = true;
        }
        // Row references are checked only when no writer matched; the position in kRowAttributes
        // is the m_refs slot.
        for (int i = 0; i < kRowRefCount && !used; ++i) {
            if (it->name == kRowAttributes[i]) {
                rowRefs[i] = it->value;
                given[i] = true;
                used = true;
            }
        }
        if (!used) {
            if (it->name == "headerTexts") {
                OskParseStringList(it->value, m_headerTexts);
            } else if (it->name == "columnWidths") {
                // Reading stops at the first item that is not a number; the items before it count.
                OskParseLongList(it->value, m_columnWidths);
            } else if (it->name == "rowHeight") {
                // A bad text, or a height of 0 or less, keeps the previous height.
                std::int32_t height = 0;
                if (OskParseLong(it->value, height) && height > 0)
                    m_rowHeight = height;
            } else {
                ++it;
                continue;
            }
        }
        it = attributes.erase(it);
    }
    // Headers are optional, but when given there must be one more than the listed widths, because
    // the last column takes the remaining width.
    if (!m_headerTexts.empty() && m_headerTexts.size() != m_columnWidths.size() + 1)
        return LogFailure("Column width count + 1 must be header string count for list control. : %s\n",
                          name.c_str());
    // Example: a control 300 wide with widths 100 and 80 gets a last column of 120, so three
    // widths are stored and three headers are needed.
    std::int64_t last = m_rect.Width();
    for (std::int32_t width : m_columnWidths)
        last -= width;
    if (last <= 0 || last > INT32_MAX)
        return LogFailure("Sum of column width must be less than control width. : %s\n", name.c_str());
    m_columnWidths.push_back(static_cast<std::int32_t>(last));
    // Only given references are appended; m_refs[i] records where each one sits in m_valueRefs,
    // and a reference not given keeps its earlier m_refs entry.
    for (int i = 0; i < kRowRefCount; ++i) {
        if (!given[i])
            continue;
        m_refs[i] = static_cast<std::int32_t>(m_valueRefs.size());
        m_valueRefs.emplace_back(rowRefs[i]);
    }
    return true;
}

bool COskListControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create list control. : %s\n", AbsoluteName().c_str());
    // All six writers must be set, because ReadAttributes only checks the ones that were named.
    if (!m_headerWriter || !m_textWriter || !m_currentWriter || !m_selectWriter || !m_inactiveCurrentWriter ||
        !m_inactiveSelectWriter)
        return LogFailure("There is no text writer reference for list control. : %s\n",
                          AbsoluteName().c_str());
    return true;
}

std::int32_t COskListControl::RowValue(ERowRef which) const {
    return OskValueInteger(Value(m_refs[which]));
}

void COskListControl::WriteRowValue(ERowRef which, std::int64_t row) {
    // Nothing is written without a value or a buffer manager, and a row outside 32 bits saturates.
    COskValue* value = Value(m_refs[which]);
    COskBufferManager* buffers = Buffers();
    if (value && buffers)
        buffers->SetIntegerValue(value, ToRow(row));
}

std::int32_t COskListControl::FirstRow() const {
    return RowValue(kFirstRow);
}

std::int32_t COskListControl::LastRow() const {
    return RowValue(kLastRow);
}

std::int32_t COskListControl::RowCount() const {
    // The end row is one past the last row, so rows 0 and 10 give 10 rows.
    return ToRow(std::int64_t{LastRow()} - FirstRow());
}

std::int32_t COskListControl::CurrentRow() const {
    return RowValue(kCurrentRow);
}

std::int32_t COskListControl::FirstVisibleRow() const {
    return RowValue(kFirstVisibleRow);
}

std::int32_t COskListControl::LastVisibleRow() const {
    return ToRow(std::int64_t{FirstVisibleRow()} + VisibleRowCount());
}

std::int32_t COskListControl::VisibleRowCount() const {
    // One row height goes to the header: a height of 100 with rows of 20 gives 4 visible rows, and
    // the count never drops below 0.
    return std::max<std::int32_t>(m_rect.Height() / m_rowHeight - 1, 0);
}

void COskListControl::SetCurrentRow(std::int32_t row) {
    // Keeps the current row on an existing row, from the first row up to one before the end.
    WriteRowValue(kCurrentRow, Clamp<std::int64_t>(row, FirstRow(), std::int64_t{LastRow()} - 1));
}

void COskListControl::SetFirstVisibleRow(std::int32_t row) {
    const std::int32_t visible = VisibleRowCount();
    // Pulls the page up so it stays full but not above the first row, which wins when the list is
    // shorter than a page: rows 0 .. 10 with 4 visible and row 8 give a page from 6 to 10.
    std::int64_t first = std::min<std::int64_t>(row, std::int64_t{LastRow()} - visible);
    first = std::max<std::int64_t>(first, FirstRow());
    WriteRowValue(kFirstVisibleRow, first);
    WriteRowValue(kLastVisibleRow, first + visible);
}

void COskListControl::SetPosition(std::int32_t firstVisibleRow, std::int32_t currentRow) {
    SetCurrentRow(currentRow);
    SetFirstVisibleRow(firstVisibleRow);
    // Both row writes become visible together through one commit.
    CommitChanges();
}

COskRect COskListControl::CellRect(std::int32_t row, std::int32_t column) const {
    COskRect cell = m_rect;
    // Row firstVisible - 1 is the header band at the top: with top 10, rows of 20 and first
    // visible 5, row 6 spans 50 .. 70.
    const std::int64_t top =
        m_rect.top + std::int64_t{m_rowHeight} * (std::int64_t{row} - FirstVisibleRow() + 1);
    cell.top = ToRow(top);
    cell.bottom = ToRow(top + m_rowHeight);
    // A negative column gives the whole row width.
    if (column < 0)
        return cell;
    std::int64_t left = m_rect.left;
    for (std::int32_t i = 0; i < column && i < static_cast<std::int32_t>(m_columnWidths.size()); ++i)
        left += m_columnWidths[static_cast<std::size_t>(i)];
    // A column past the last width gives an empty cell at the row's right edge.
    const std::int32_t width = column < static_cast<std::int32_t>(m_columnWidths.size())
                                   ? m_columnWidths[static_cast<std::size_t>(column)]
                                   : 0;
    cell.left = ToRow(left);
    cell.right = ToRow(left + width);
    return cell;
}

std::int32_t COskListControl::RowAtPoint(const COskPoint& point) const {
    // Inverse of CellRect: y 55 with top 10, rows of 20 and first visible 5 gives 5 + 2 - 1 = 6,
    // and the header band gives firstVisible - 1.
    return ToRow(std::int64_t{FirstVisibleRow()} + (std::int64_t{point.y} - m_rect.top) / m_rowHeight - 1);
}

void COskListControl::SelectRange(std::int32_t first, std::int32_t end, bool selected, bool exclusive) {
    if (m_selectionDisabled)
        return;
    const std::int32_t firstRow = FirstRow();
    const std::int32_t lastRow = LastRow();
    // Exclusive selection replaces everything: selecting clears first, and deselecting first
    // selects every row, so only the range differs from the rest.
    if (exclusive && selected)
        m_selection.clear();
    if (exclusive && !selected) {
        for (std::int32_t row = firstRow; row < lastRow; ++row)
            m_selection.insert(row);
    }
    // The half-open range is clipped to the list's rows.
    const std::int32_t from = std::max(first, firstRow);
    const std::int32_t to = std::min(end, lastRow);
    for (std::int32_t row = from; row < to; ++row) {
        if (selected)
            m_selection.insert(row);
        else
            m_selection.erase(row);
    }
}

void COskListControl::Select(std::int32_t row, bool selected, bool exclusive) {
    SelectRange(row, ToRow(std::int64_t{row} + 1), selected, exclusive);
}

void COskListControl::SelectSpan(std::int32_t a, std::int32_t b, bool selected, bool exclusive) {
    // An inclusive span between two rows, given in either order.
    SelectRange(std::min(a, b), ToRow(std::int64_t{std::max(a, b)} + 1), selected, exclusive);
}

std::int32_t COskListControl::LowestSelected() const {
    return m_selection.empty() ? -1 : *m_selection.begin();
}

std::int32_t COskListControl::HighestSelected() const {
    return m_selection.empty() ? -1 : *m_selection.rbegin();
}

void COskListControl::ScrollBy(std::int32_t rows) {
    const std::int64_t visible = VisibleRowCount();
    const std::int64_t first = FirstRow();
    const std::int64_t last = LastRow();
    // Nothing scrolls when the page has no rows or the list is no longer than the page.
    if (visible < 1 || last - visible - first < 1)
        return;
    // The first visible row stays between the first row and the start of the last full page, and
    // the current row is kept.
    SetPosition(ToRow(Clamp<std::int64_t>(std::int64_t{FirstVisibleRow()} + rows, first, last - visible)),
                CurrentRow());
}

void COskListControl::Draw(COskDrawContext& info) const {
    if (!info.IntersectsUpdate(m_rect) || !m_headerWriter)
        return;
    const std::int32_t firstVisible = FirstVisibleRow();
    const auto columns =
        static_cast<std::int32_t>(m_headerTexts.empty() ? m_columnWidths.size() : m_headerTexts.size());
    // Only rows that meet the update area are drawn, the header row among them.
    if (info.IntersectsUpdate(CellRect(firstVisible - 1, -1))) {
        for (std::int32_t i = 0; i < columns; ++i) {
            COskRect cell = CellRect(firstVisible - 1, i);
            // Header cells lose 2 pixels on the right and 1 at the bottom.
            cell.right -= 2;
            cell.bottom -= 1;
            m_headerWriter->Draw(info, cell,
                                 m_headerTexts.empty() ? std::string()
                                                       : " " + m_headerTexts[static_cast<std::size_t>(i)]);
        }
    }
    const bool focus = HasFocus();
    const std::int32_t current = CurrentRow();
    const std::int32_t lastVisible = LastVisibleRow();
    for (std::int32_t row = firstVisible; row < lastVisible; ++row) {
        if (!info.IntersectsUpdate(CellRect(row, -1)))
            continue;
        COskTextWriter* writer = nullptr;
        // The current row's look wins over selection, and focus chooses the active or inactive
        // writer.
        if (row == current)
            writer = focus ? m_currentWriter : m_inactiveCurrentWriter;
        else if (!IsSelected(row))
            writer = m_textWriter;
        else
            writer = focus ? m_selectWriter : m_inactiveSelectWriter;
        if (!writer)
            continue;
        // m_rows starts at the first visible row, so the page offset indexes it; rows without data
        // draw a single space per column, which still paints the whole page.
        const std::int64_t index = std::int64_t{row} - firstVisible;
        const CRow* cells = index < static_cast<std::int64_t>(m_rows.size())
                                ? &m_rows[static_cast<std::size_t>(index)]
                                : nullptr;
        for (std::size_t i = 0; i < m_columnWidths.size(); ++i) {
            const std::string text = cells && i < cells->size() ? " " + (*cells)[i] : " ";
            writer->Draw(info, CellRect(row, static_cast<std::int32_t>(i)), text);
        }
    }
}

bool COskListControl::OnMouse(const COskMouseInfo& info) {
    if (COskControl::OnMouse(info))
        return true;
    // While the control is captured, positions outside the rectangle still count, so a drag can
    // continue above or below the list.
    if (!m_captured && !m_rect.Contains(info.Position()))
        return false;
    const bool shift = (info.modifiers & kOskShift) != 0;
    const bool ctrl = (info.modifiers & kOskCtrl) != 0;
    const std::int32_t r = RowAtPoint(info.Position());
    // Shift extends the selection from its lowest or highest row to r.
    const auto extend = [&] {
        if (m_selection.empty()) {
            m_anchor = r;
            Select(r, true, true);
        } else {
            SelectRange(std::min(LowestSelected(), r),
                        ToRow(std::int64_t{std::max(HighestSelected(), r)} + 1), true, true);
        }
    };
    switch (info.type) {
    case COskMouseInfo::kLeftDown: {
        // Presses on the header or below the last row are ignored.
        if (r < FirstVisibleRow() || r >= std::min(LastVisibleRow(), LastRow()))
            return false;
        if (!HasFocus())
            SetFocus(true);
        SetCapture(true);
        std::int32_t current = r;
        if (shift) {
            extend();
        } else if (ctrl) {
            m_anchor = r;
            const std::int32_t old = CurrentRow();
            // Ctrl toggles the pressed row, and the current row moves there only when that row
            // becomes selected.
            if (r == old) {
                current = old;
            } else {
                const bool wasSelected = IsSelected(r);
                Select(r, !wasSelected, false);
                if (wasSelected)
                    current = old;
            }
        } else {
            m_anchor = r;
            Select(r, true, true);
        }
        SetPosition(FirstVisibleRow(), current);
        return true;
    }
    case COskMouseInfo::kLeftUp:
        if (!m_captured)
            return false;
        SetCapture(false);
        m_anchor = r;
        // Releasing the button stops any pending auto-scroll.
        ClearPending();
        return true;
    case COskMouseInfo::kMove: {
        if (!m_captured)
            return false;
        std::int32_t current = r;
        if (shift) {
            extend();
        } else if (ctrl) {
            // The span from the anchor takes the anchor's own state; when that state is
            // unselected, the current row does not follow the mouse.
            const bool anchorSelected = IsSelected(m_anchor);
            SelectSpan(m_anchor, r, anchorSelected, false);
            if (!anchorSelected)
                current = CurrentRow();
        } else {
            SelectSpan(m_anchor, r, true, true);
        }
        std::int64_t firstVisible = FirstVisibleRow();
        // Outside the page, the list scrolls so r becomes the first or last visible row, and the
        // event is kept for OnTimer to replay: 4 visible rows and r 12 give first visible 9.
        if (r < firstVisible) {
            firstVisible = r;
            m_pending = kMouse;
            m_pendingMouse = info;
        } else if (r >= std::min(LastVisibleRow(), LastRow())) {
            firstVisible = std::int64_t{r} - VisibleRowCount() + 1;
            m_pending = kMouse;
            m_pendingMouse = info;
        } else {
            ClearPending();
        }
        SetPosition(ToRow(firstVisible), current);
        return true;
    }
    default:
        return false;
    }
}

bool COskListControl::OnTimer(COskTick tick) {
    COskControl::OnTimer(tick);
    if (m_pending == kMouse) {
        // Copied first, because the replayed handler stores its event back into the member it
        // would otherwise be reading.
        const COskMouseInfo move = m_pendingMouse;
        // A pending drag is replayed on every tick, with no timer of its own.
        OnMouse(move);
    } else if (m_pending == kKey && m_timers.Has(kKeyTimer) && m_timers.IsElapsed(kKeyTimer)) {
        const COskKeyInfo key = m_pendingKey;
        OnKey(key);
        // Replaces the 200 that the replayed OnKey has just set.
        m_timers.Set(kKeyTimer, 0);
    }
    return false;
}

bool COskListControl::OnKey(const COskKeyInfo& info) {
    if (COskControl::OnKey(info))
        return true;
    if (info.kind == COskKeyInfo::kUp) {
        // Releasing a navigation key ends its repeat.
        if (!IsNavigationKey(info.code))
            return false;
        ClearPending();
        return true;
    }
    if (info.kind != COskKeyInfo::kDown || !IsNavigationKey(info.code))
        return false;
    const std::int64_t f = FirstRow();
    const std::int64_t l = std::int64_t{LastRow()} - 1;
    const std::int64_t c = CurrentRow();
    const std::int64_t firstVisible = FirstVisibleRow();
    const std::int64_t visible = VisibleRowCount();
    std::int64_t t = c;
    switch (info.code) {
    case kOskKeyUp:
        // Up and Down stop at the ends rather than wrapping.
        t = c == f ? c : c - 1;
        break;
    case kOskKeyDown:
        t = c == l ? c : c + 1;
        break;
    case kOskKeyHome:
        t = f;
        break;
    case kOskKeyEnd:
        t = l;
        break;
    case kOskKeyPageUp:
        // Page Up first jumps to the top of the page, then a page further, but not above the first
        // row: first visible 10, 4 visible and current 10 give 7.
        t = c != firstVisible ? firstVisible : std::max(firstVisible + 1 - visible, f);
        break;
    case kOskKeyPageDown: {
        const std::int64_t bottom = std::int64_t{LastVisibleRow()} - 1;
        // Page Down first jumps to the bottom of the page, then a page further, but not past the
        // last row: first visible 10 with 4 visible gives 13, then 16.
        t = c != bottom ? bottom : c + visible - 1;
        if (t >= l)
            t = l;
        break;
    }
    }
    const std::int64_t low = LowestSelected();
    const std::int64_t high = HighestSelected();
    const bool shift = (info.modifiers & kOskShift) != 0;
    const bool ctrl = (info.modifiers & kOskCtrl) != 0;
    std::int64_t n = t;
    // Shift and Ctrl step from the selection's ends; without a selection (always so when selecting
    // is disabled) from the current row like a plain key.
    if ((shift || ctrl) && !m_selection.empty()) {
        if (info.code == kOskKeyUp)
            n = low > f ? low - 1 : f;
        else if (info.code == kOskKeyDown)
            n = high < l ? high + 1 : l;
    }
    const std::int32_t row = ToRow(n);
    // Shift grows the selection to cover its old span and n; otherwise only n is selected, with
    // Ctrl as well.
    if (shift && !m_selection.empty())
        SelectRange(ToRow(std::min(low, n)), ToRow(std::max(high, n) + 1), true, true);
    else
        Select(row, true, true);
    // Scrolls just far enough for n to become the first or last visible row.
    std::int64_t first = firstVisible;
    if (n < firstVisible)
        first = n;
    else if (n >= std::min<std::int64_t>(LastVisibleRow(), LastRow()))
        first = n - visible + 1;
    // Keeps the key so OnTimer can repeat it once the key timer has elapsed.
    m_timers.Set(kKeyTimer, 200);
    m_pending = kKey;
    m_pendingKey = info;
    SetPosition(ToRow(first), row);
    return true;
}

bool COskListControl::OnWheel(const COskWheelInfo& info) {
    if (!m_rect.Contains(info.Position()))
        return false;
    // Every wheel event inside the list is consumed, even when there is no operator.
    std::unique_ptr<COskWheelOperator> wheel = CreateWheelOperator();
    if (wheel)
        wheel->Apply(info);
    return true;
}

std::unique_ptr<COskWheelOperator> COskListControl::CreateWheelOperator() {
    return std::make_unique<COskListWheelOperator>(*this);
}

void COskListControl::SetFocus(bool on) {
    COskControl::SetFocus(on);
    // Losing focus ends any drag capture and key repeat; the repaint in both cases switches
    // between active and inactive writers.
    if (!on) {
        if (m_captured)
            SetCapture(false);
        if (m_timers.Has(kKeyTimer))
            m_timers.Kill(kKeyTimer);
    }
    Invalidate();
}

bool COskListControl::OnBuffersChanged(const COskBufferList& changed) {
    const bool result = COskControl::OnBuffersChanged(changed);
    // Without its own activate value the list has nothing to follow: the first reference is some
    // other value, which must not be cleared.
    if (result && m_refs[kActivate] >= 0) {
        COskValue* activate = Value(m_refs[kActivate]);
        // A nonzero activate value is a one-shot request: it is reset to 0 and the list takes
        // focus.
        if (activate && activate->GetInteger() != 0) {
            activate->SetInteger(0);
            SetFocus(true);
        }
    }
    return result;
}

COskListWheelOperator::COskListWheelOperator(COskListControl& list)
    : COskWheelOperator(&list), m_list(list) {}

void COskListWheelOperator::Apply(const COskWheelInfo& info) {
    if (info.kind != 0 || !std::isfinite(info.delta))
        return;
    // Only whole steps of 1000 count: 999 scrolls nothing, and 2400 scrolls two rows toward the
    // first row; the clamp keeps the cast inside 32 bits.
    const double notches = std::trunc(Clamp(info.delta / 1000.0, -1e9, 1e9));
    m_list.ScrollBy(-static_cast<std::int32_t>(notches));
}

const char* COskProtoListControl::TagName() const {
    static const std::string tag = "protoListControl";
    return tag.c_str();
}

void COskProtoListControl::UpdateFromValue() {
    // Rebuilds only the visible page and leaves out rows outside the list.
    m_rows.clear();
    const std::int32_t first = FirstRow();
    const std::int32_t last = LastRow();
    const std::int32_t lastVisible = LastVisibleRow();
    for (std::int32_t i = FirstVisibleRow(); i < lastVisible; ++i) {
        if (i < first || i >= last)
            continue;
        char item[32];
        std::snprintf(item, sizeof item, "Test Item %3d", i);
        // Four cells per row: the index, a label, and two fixed texts.
        m_rows.push_back({std::to_string(i), item, "M", "100"});
    }
}
