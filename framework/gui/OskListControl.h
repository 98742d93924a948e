#pragma once
// "listControl": a scrolling multi-column list with a header row, a current row and a set of
// selected rows, driven by mouse, keys and wheel. Its rows and window live in six script values
// (first and last row, current row, first and last visible row, activate), so others steer it
// through the buffer manager; derived lists fill the visible rows' texts in UpdateFromValue. A row
// height of 0 or less is never taken, so row arithmetic never divides by zero.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/core/OskTextWriter.h"
#include "framework/gui/OskControl.h"
#include "framework/gui/OskTimerTable.h"

class COskListControl : public COskControl {
public:
    using CRow = std::vector<std::string>;

    // With `selectionDisabled` selecting does nothing and only the current row shows.
    explicit COskListControl(bool selectionDisabled = false);
    ~COskListControl() override;

    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    bool OnMouse(const COskMouseInfo& info) override;
    bool OnWheel(const COskWheelInfo& info) override;
    bool OnKey(const COskKeyInfo& info) override;
    // Replays a pending mouse move on every tick, a pending key once its timer has elapsed; never
    // handled.
    bool OnTimer(COskTick tick) override;
    // A non-zero activate value is set back to 0 (nobody notified) and gives the list the focus.
    bool OnBuffersChanged(const COskBufferList& changed) override;
    // Losing the focus releases the capture and stops the key repeat; the list is redrawn either way.
    void SetFocus(bool on) override;
    const char* TagName() const override;

    // Adds rows [first, end) within the list to the selection, or removes them. Exclusive selecting
    // empties the selection first; exclusive deselecting selects every row first.
    virtual void SelectRange(std::int32_t first, std::int32_t end, bool selected, bool exclusive);
    virtual void Select(std::int32_t row, bool selected, bool exclusive);
    // The rows from a to b, both included, in either order.
    virtual void SelectSpan(std::int32_t a, std::int32_t b, bool selected, bool exclusive);
    // Sets the current row, then the window, then commits.
    virtual void SetPosition(std::int32_t firstVisibleRow, std::int32_t currentRow);
    virtual std::int32_t FirstRow() const;
    // One past the final row.
    virtual std::int32_t LastRow() const;
    virtual std::int32_t RowCount() const;
    // Clamped to the rows; written without a commit.
    virtual void SetCurrentRow(std::int32_t row);
    virtual std::int32_t CurrentRow() const;
    // Limited so the window stays within the rows; both window values written without a commit.
    virtual void SetFirstVisibleRow(std::int32_t row);
    virtual std::int32_t FirstVisibleRow() const;
    // One past the last row of the window.
    virtual std::int32_t LastVisibleRow() const;
    // Rows under the header; never negative.
    virtual std::int32_t VisibleRowCount() const;
    virtual std::unique_ptr<COskWheelOperator> CreateWheelOperator();
    // A negative column spans the whole width; the header is row FirstVisibleRow() - 1.
    virtual COskRect CellRect(std::int32_t row, std::int32_t column) const;
    virtual std::int32_t RowAtPoint(const COskPoint& point) const;

    bool IsSelected(std::int32_t row) const { return m_selection.count(row) != 0; }
    // -1 when nothing is selected.
    std::int32_t LowestSelected() const;
    std::int32_t HighestSelected() const;
    // Moves the window by `rows`, keeping the current row; nothing when every row fits.
    void ScrollBy(std::int32_t rows);

    std::vector<CRow>& Rows() { return m_rows; }
    const std::vector<CRow>& Rows() const { return m_rows; }
    const std::vector<std::string>& HeaderTexts() const { return m_headerTexts; }
    // The given widths and the computed last column.
    const std::vector<std::int32_t>& ColumnWidths() const { return m_columnWidths; }
    std::int32_t RowHeight() const { return m_rowHeight; }
    const std::set<std::int32_t>& Selection() const { return m_selection; }
    std::int32_t AnchorRow() const { return m_anchor; }
    bool IsSelectionDisabled() const { return m_selectionDisabled; }

protected:
    enum ERowRef {
        kFirstRow,
        kLastRow,
        kCurrentRow,
        kFirstVisibleRow,
        kLastVisibleRow,
        kActivate,
        kRowRefCount
    };
    enum EPending { kNone, kMouse, kKey };
    static constexpr std::int32_t kKeyTimer = 1;

    // The integer of a row value; 0 when it does not resolve.
    std::int32_t RowValue(ERowRef which) const;
    void WriteRowValue(ERowRef which, std::int64_t row);
    void ClearPending() { m_pending = kNone; }

    // Index in the value reference list per row value; -1 means the first reference.
    std::int32_t m_refs[kRowRefCount] = {-1, -1, -1, -1, -1, -1};
    COskTextWriter* m_headerWriter = nullptr;
    COskTextWriter* m_textWriter = nullptr;
    COskTextWriter* m_currentWriter = nullptr;
    COskTextWriter* m_selectWriter = nullptr;
    COskTextWriter* m_inactiveCurrentWriter = nullptr;
    COskTextWriter* m_inactiveSelectWriter = nullptr;
    // Cell texts of the visible rows; element 0 is the first visible row.
    std::vector<CRow> m_rows;
    std::vector<std::string> m_headerTexts;
    std::vector<std::int32_t> m_columnWidths;
    std::int32_t m_rowHeight = 8;
    std::set<std::int32_t> m_selection;
    COskTimerTable m_timers;
    std::int32_t m_anchor = -1;
    bool m_selectionDisabled;
    EPending m_pending = kNone;
    COskMouseInfo m_pendingMouse;
    COskKeyInfo m_pendingKey;
};

// "protoListControl": a list that fills its visible rows with generated test items. Built directly;
// the control factory does not make it from a script.
class COskProtoListControl : public COskListControl {
public:
    COskProtoListControl() : COskListControl(false) {}
    void UpdateFromValue() override;
    const char* TagName() const override;
};

// Scrolls a list by whole wheel notches, away from the user toward the first row.
class COskListWheelOperator : public COskWheelOperator {
public:
    explicit COskListWheelOperator(COskListControl& list);
    void Apply(const COskWheelInfo& info) override;

private:
    COskListControl& m_list;
};
