/*
 * Draws one state of a multi-state bitmap into rectangles of other sizes by cutting it into
 * quadrants. The left and top parts come from the state's top-left corner and the right and bottom
 * parts from its right and bottom edges, so the corners survive shrinking. SplitByHalves stores
 * the cut in m_split and DrawParts consumes it; band and stretched drawing overwrite it and
 * restore a saved copy.
 */
#include "app/editors/BitmapOperator.h"

#include <algorithm>

#include "framework/core/OskStateBitmap.h"

// A repeated call releases the hold it already had, so calls do not pile up acquisitions; on
// failure the flag stays as it was.
bool CBitmapOperator::Acquire() {
    if (!m_bitmap)
        return false;
    if (!m_bitmap->Acquire())
        return false;
    if (m_acquired)
        m_bitmap->Release();
    m_acquired = true;
    return true;
}

void CBitmapOperator::Release() {
    if (m_bitmap && m_acquired)
        m_bitmap->Release();
    m_acquired = false;
}

void CBitmapOperator::SplitByHalves(std::int32_t width, std::int32_t height) {
    if (!m_bitmap)
        return;
    const COskSize cell = m_bitmap->StateSize();
    m_split.cellWidth = cell.cx;
    m_split.cellHeight = cell.cy;
    // States lie side by side when horizontal and are stacked otherwise; DrawParts offsets by the
    // state index along that axis.
    m_split.horizontalStates = m_bitmap->IsHorizontal() ? 1 : 0;
    m_split.leftOffsetX = 0;
    m_split.topOffsetY = 0;
    // Odd sizes give the extra pixel to the right and bottom: width 25 splits into 12 and 13, and
    // with a 40-pixel cell the right part is read from x 27.
    m_split.leftWidth = width >> 1;
    m_split.topHeight = height >> 1;
    m_split.rightWidth = width - m_split.leftWidth;
    m_split.bottomHeight = height - m_split.topHeight;
    m_split.rightSourceX = cell.cx - m_split.rightWidth;
    m_split.bottomSourceY = cell.cy - m_split.bottomHeight;
}

void CBitmapOperator::DrawByHalves(COskDrawContext& info, const COskRect& rect, std::int32_t state) {
    SplitByHalves(rect.Width(), rect.Height());
    DrawParts(info, rect.TopLeft(), state);
}

void CBitmapOperator::DrawParts(COskDrawContext& info, const COskPoint& at, std::int32_t state) {
    if (!m_bitmap || state < 0 || state >= m_bitmap->StateCount())
        return;
    const CSplit& s = m_split;
    const std::int32_t sx = s.horizontalStates ? state * s.cellWidth : 0;
    const std::int32_t sy = s.horizontalStates ? 0 : state * s.cellHeight;
    const auto part = [&](std::int32_t srcX, std::int32_t srcY, std::int32_t w, std::int32_t h, std::int32_t x,
                          std::int32_t y) {
        // Zero-sized parts are skipped, for example both left parts when the width is 1.
        if (w > 0 && h > 0)
            m_bitmap->DrawPart(info, {x, y}, {srcX, srcY, srcX + w, srcY + h});
    };
    part(sx + s.leftOffsetX, sy + s.topOffsetY, s.leftWidth, s.topHeight, at.x, at.y);
    part(sx + s.rightSourceX, sy + s.topOffsetY, s.rightWidth, s.topHeight, at.x + s.leftWidth, at.y);
    part(sx + s.leftOffsetX, sy + s.bottomSourceY, s.leftWidth, s.bottomHeight, at.x, at.y + s.topHeight);
    part(sx + s.rightSourceX, sy + s.bottomSourceY, s.rightWidth, s.bottomHeight, at.x + s.leftWidth,
         at.y + s.topHeight);
}

void CBitmapOperator::DrawBand(COskDrawContext& info, const COskRect& rect, std::int32_t state, std::int32_t sourceX) {
    if (!m_bitmap)
        return;
    const CSplit saved = m_split;
    SplitByHalves(rect.Width(), rect.Height());
    const std::int32_t w = rect.Width();
    // One column part of the full width starting at sourceX, with the right part emptied; the
    // vertical halves stay.
    m_split.leftWidth = w;
    m_split.leftOffsetX = sourceX;
    m_split.rightWidth = 0;
    DrawParts(info, rect.TopLeft(), state);
    m_split = saved;
}

void CBitmapOperator::DrawRightEdge(COskDrawContext& info, const COskRect& rect, std::int32_t state) {
    // The rightmost columns of the state: cell 40 and rect 10 read from x 30.
    if (m_bitmap)
        DrawBand(info, rect, state, m_bitmap->StateSize().cx - rect.Width());
}

void CBitmapOperator::DrawLeftEdge(COskDrawContext& info, const COskRect& rect, std::int32_t state) {
    DrawBand(info, rect, state, 0);
}

void CBitmapOperator::DrawCentre(COskDrawContext& info, const COskRect& rect, std::int32_t state) {
    // Example: cell 40 and rect 10 read from x (40 - 10) / 2 = 15.
    if (m_bitmap)
        DrawBand(info, rect, state, (m_bitmap->StateSize().cx - rect.Width()) / 2);
}

void CBitmapOperator::DrawStretched(COskDrawContext& info, const COskRect& rect, std::int32_t state) {
    if (!m_bitmap || state < 0 || state >= m_bitmap->StateCount())
        return;
    const COskSize cell = m_bitmap->StateSize();
    const std::int32_t w = rect.Width();
    const std::int32_t h = rect.Height();
    if (w == cell.cx && h == cell.cy) {
        m_bitmap->Draw(info, rect.TopLeft(), state);
        return;
    }
    if (w <= cell.cx && h <= cell.cy) {
        DrawByHalves(info, rect, state);
        return;
    }
    // Past the two cases above, only a rect taller than the cell but not wider is drawn; a wider
    // one draws nothing.
    if (w > cell.cx || h <= cell.cy)
        return;
    const CSplit saved = m_split;
    // Half a cell is drawn at the top and at the bottom, and the middle is filled with bands of up
    // to half a cell; cell height 40 and rect height 100 give end strips of 20 rows and bands at
    // 20, 40 and 60.
    const std::int32_t half = cell.cy >> 1;
    DrawByHalves(info, {rect.left, rect.top, rect.right, rect.top + half}, state);
    DrawByHalves(info, {rect.left, rect.bottom - half, rect.right, rect.bottom}, state);
    // Bands of at least one row, so a one-row cell cannot stall the loop.
    const std::int32_t band = half > 0 ? half : 1;
    for (std::int32_t y = rect.top + half; y < rect.bottom - half; y += band) {
        const std::int32_t rows = std::min(band, rect.bottom - half - y);
        SplitByHalves(w, rows);
        DrawParts(info, {rect.left, y}, state);
    }
    m_split = saved;
}
