#pragma once
// The drum grid's geometry and painting cache: one item per note plus the current-cell item, the
// layout of the visible grid and the ruler, and the painting of grid lines, row names, ruler, notes,
// current cell, play column and play line. Only what lies in the visible area is drawn, and the notes
// are found there by their ticks, so a repaint costs the visible notes, not the whole pattern.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/editors/BitmapOperator.h"
#include "app/editors/FreeRectsCache.h"
#include "app/editors/PatternGrid.h"
#include "app/editors/PatternMatrixEdit.h"

class CPatternMatrixEdit::CCache : public AFreeRectsControl::ACache {
public:
    // One note: its full cell, picture state and tick; not unique when another note has the same cell.
    class CItem : public AFreeRectsItem {
    public:
        CItem(const COskRect& rect, std::int32_t index, std::int32_t id, std::int32_t state, std::int32_t tick)
            : AFreeRectsItem(rect, index, id), m_state(state), m_tick(tick) {}
        std::int32_t VelocityState() const { return m_state; }
        std::int32_t Tick() const { return m_tick; }
        bool IsUnique() const { return m_unique; }
        void SetUnique(bool unique) { m_unique = unique; }

    private:
        std::int32_t m_state;
        std::int32_t m_tick;
        bool m_unique = true;
    };

    // The current cell: a rectangle (empty when there is none) and the note it covers (none when empty).
    class CCell : public AFreeRectsItem {
    public:
        static constexpr std::int32_t kId = 1;
        explicit CCell(std::int32_t index) : AFreeRectsItem(kEmptyItemRect, index, kId) {}
        CModelItem* Note() const { return m_note; }
        void SetNote(CModelItem* note) { m_note = note; }

    private:
        CModelItem* m_note = nullptr;
    };

    // Colours of the grid, drawn from their high bytes.
    static constexpr COskColor kBandColor{0xFF00, 0xC800, 0x9900};
    static constexpr COskColor kCellColor{0xFF00, 0x0000, 0x0000};
    static constexpr COskColor kGridColor{0xF100, 0x8A00, 0x3E00};
    static constexpr COskColor kMeasureColor{0x3000, 0x3000, 0x3000};
    static constexpr COskColor kPlayLineColor{0xFF00, 0xB300, 0x7500};
    static constexpr COskColor kFocusColor{0xFF00, 0xE000, 0xB000};

    CCache(CPatternMatrixEdit& control, const CCacheSettings& settings);
    ~CCache() override;

    bool Create(AFreeRectsControl& control) override;
    std::unique_ptr<AItem> CreateItem(AModelItem& modelItem, std::int32_t index, std::int32_t count) override;
    void Rebuild(const CModelItemList& modelItems, bool keepSelection, bool keepCurrent) override;
    void Layout(AFreeRectsControl& control) override;
    bool DrawAllItems(COskDrawContext& info, bool focused, const AItem* leftOut) override;
    bool DrawItem(COskDrawContext& info, bool focused, AItem& item, std::int32_t look, const COskRect& viewRect,
                  const CClipInfo& clip, bool feedback) override;
    bool DrawArea(COskDrawContext& info, bool focused, std::int32_t region) override;
    bool DrawFocusFrame(COskDrawContext& info, bool focused) override;
    void ContentExtent(std::int32_t& width, std::int32_t& height) const override;
    void OnRebuilt(const CItems& items, const CModelItemList& modelItems) override;

    // The note under a content point, leaving out the current cell: with `unique`, none when several
    // notes lie there, else the last of them.
    CItem* HitTest(const COskPoint& contentPoint, bool unique) const;
    // Makes the cell at the content point current (see the control's rules).
    void SetCurrentCell(const COskPoint& contentPoint);
    void ClearCurrentCell();
    // Puts the current cell on the column and row it had in cells of the old size.
    void ResizeCurrentCell(std::int32_t oldWidth, std::int32_t oldHeight);
    // The current-cell item moved by the key, or none (see NeighbourItem).
    AItem* MoveCurrentCell(std::int32_t keyCode);
    void SetTimeSignature(const CPattern& pattern);
    // The pattern length in ticks follows the measure count.
    void SetPatternLength(std::int32_t ticks) { m_grid.SetLength(ticks); }

    void DrawGrid(COskDrawContext& info);
    void DrawRowLabels(COskDrawContext& info);
    void DrawRuler(COskDrawContext& info);
    // Band mode fills the current row and column and the cell; label mode the row's label cell.
    void DrawCurrentCell(COskDrawContext& info, bool labelMode);
    void DrawNote(COskDrawContext& info, const AItem& item, const COskRect& viewRect);
    void DrawPlayLine(COskDrawContext& info, std::int32_t playX);
    void DrawPlayColumn(COskDrawContext& info, std::int32_t playX);
    std::int32_t StateForVelocity(std::int32_t velocity) const;

    CPatternGrid& Grid() { return m_grid; }
    const CPatternGrid& Grid() const { return m_grid; }
    CCell* Cell() const { return m_cell; }
    CBitmapOperator& NoteOperator() { return m_noteOperator; }
    CBitmapOperator& MaskOperator() { return m_maskOperator; }
    // The writer of the current row's name over the band; none draws it with the text writer.
    void SetCurrentRowWriter(COskTextWriter* writer) { m_currentRowWriter = writer; }
    const COskRect& VisibleGridArea() const { return m_visibleGrid; }
    const COskRect& RulerRect() const { return m_ruler; }
    std::int32_t FirstVisibleMeasureStart() const { return m_firstMeasureTick; }
    std::int32_t LastVisibleMeasureEnd() const { return m_lastMeasureEnd; }
    // The index range [first, last) of the note items whose ticks lie in [firstTick, lastTick).
    void NotesInTicks(std::int32_t firstTick, std::int32_t lastTick, std::size_t& first, std::size_t& last) const;

private:
    // Lines in the grid colour; vertical and horizontal one-pixel fills limited to the control.
    void Line(COskDrawContext& info, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              const COskColor& color);
    void Fill(COskDrawContext& info, const COskRect& rect, const COskColor& color);
    void Frame(COskDrawContext& info, const COskRect& rect, const COskColor& color);

    CPatternMatrixEdit& m_control;
    CPatternGrid m_grid;
    std::int32_t m_insetX = 2;
    std::int32_t m_insetY = 1;
    CBitmapOperator m_noteOperator;
    CBitmapOperator m_maskOperator;
    COskRect m_visibleContent = kEmptyItemRect;
    COskRect m_visibleGrid = kEmptyItemRect;
    COskRect m_ruler = kEmptyItemRect;
    COskRect m_labels = kEmptyItemRect;
    std::int32_t m_firstMeasureTick = 0;
    std::int32_t m_lastMeasureEnd = 0;
    CCell* m_cell = nullptr;
    COskTextWriter* m_currentRowWriter = nullptr;
    std::size_t m_noteCount = 0;
};
