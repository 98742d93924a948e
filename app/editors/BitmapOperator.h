#pragma once
// Draws one state cell of a skin bitmap into a rectangle of another size without scaling: the cell
// is cut into parts copied unscaled to the rectangle's corners or edges. States outside the bitmap's
// count draw nothing.
#include <cstdint>

#include "framework/core/OskText.h"
#include "framework/gui/OskDrawInfo.h"

class COskStateBitmap;

class CBitmapOperator {
public:
    // Where the parts of a cell come from and how large they are.
    struct CSplit {
        std::int32_t cellWidth = 0;
        std::int32_t cellHeight = 0;
        std::int32_t horizontalStates = 0;
        std::int32_t leftWidth = 0;
        std::int32_t rightWidth = 0;
        std::int32_t topHeight = 0;
        std::int32_t bottomHeight = 0;
        std::int32_t rightSourceX = 0;
        std::int32_t bottomSourceY = 0;
        std::int32_t leftOffsetX = 0;
        std::int32_t topOffsetY = 0;
        bool operator==(const CSplit&) const = default;
    };

    CBitmapOperator() = default;
    virtual ~CBitmapOperator() = default;

    // False without a bitmap, else the bitmap's Acquire.
    virtual bool Acquire();
    // The rectangle's left half shows the cell's left edge, its right half the cell's right edge;
    // likewise vertically.
    virtual void SplitByHalves(std::int32_t width, std::int32_t height);
    virtual void DrawByHalves(COskDrawContext& info, const COskRect& rect, std::int32_t state);
    // Copies the up to four parts of the split to `at`.
    virtual void DrawParts(COskDrawContext& info, const COskPoint& at, std::int32_t state);
    // The w columns at the cell's right end, left end, or middle, split vertically by halves.
    virtual void DrawRightEdge(COskDrawContext& info, const COskRect& rect, std::int32_t state);
    virtual void DrawLeftEdge(COskDrawContext& info, const COskRect& rect, std::int32_t state);
    virtual void DrawCentre(COskDrawContext& info, const COskRect& rect, std::int32_t state);
    // A rectangle taller than the cell repeats the middle in bands; one wider draws nothing.
    virtual void DrawStretched(COskDrawContext& info, const COskRect& rect, std::int32_t state);

    // Releases the bitmap when this operator acquired it.
    void Release();
    COskStateBitmap* Bitmap() const { return m_bitmap; }
    void SetBitmap(COskStateBitmap* bitmap) { m_bitmap = bitmap; }
    const CSplit& Split() const { return m_split; }

private:
    // Sets the split of a single column band of width w taken at `sourceX` of the cell.
    void DrawBand(COskDrawContext& info, const COskRect& rect, std::int32_t state, std::int32_t sourceX);

    CSplit m_split;
    COskStateBitmap* m_bitmap = nullptr;
    bool m_acquired = false;
};
