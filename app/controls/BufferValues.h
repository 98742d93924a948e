#pragma once
// The application's helpers around framework values and drawing: finding, setting and refreshing
// values (the value side lives in domain/BufferChanges.h and is shared with the model), refreshing
// a control's value, rounding and grid snapping, lightening colours, clipped fills, one-pixel lines
// and frames, and rectangle tests. Nothing here keeps state.
#include <cstdint>
#include <string>

#include "domain/BufferChanges.h"
#include "framework/core/OskText.h"
#include "framework/gui/OskDrawInfo.h"
#include "framework/gui/OskGraphDrawer.h"

class COskControl;

// RefreshAndFlushBuffer of the control's first value (the flush runs also without a value).
void RefreshControlValue(const COskControl& control, COskBufferManager* manager = nullptr);

// a / b rounded to the nearest integer, halves away from zero.
std::int32_t DivideRoundNearest(std::int32_t a, std::int32_t b);
// The exact quotient when b divides a, else the truncated quotient one further from zero.
std::int32_t DivideRoundAway(std::int32_t a, std::int32_t b);
// The nearest multiple of step; steps 0 and 1 leave the value.
std::int32_t SnapToGrid(std::int32_t value, std::int32_t step);
// A decimal number: leading zeros never make it octal; 0 when nothing can be read (or null).
std::int32_t ParseDecimal(const char* text);

// Every component raised by the percent (0..100) of the smallest headroom, at least by 4096,
// limited to 0xFFFF.
COskColor LightenColor(const COskColor& color, std::int32_t percent);
// The fill of the rectangle, or of its overlap with the clip; nothing when they do not meet.
void FillRectClipped(COskGraphDrawer& drawer, COskDrawContext& info, const COskRect& rect,
                     const COskColor& color, const COskRect* clip = nullptr);
// A one-pixel polyline of two points, both drawn.
void DrawLine(COskGraphDrawer& drawer, COskDrawContext& info, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, const COskColor& color);
// The rectangle's one-pixel outline; with a clip only the sides inside it, cut to it.
void DrawFrame(COskGraphDrawer& drawer, COskDrawContext& info, const COskRect& rect, const COskColor& color,
               const COskRect* clip = nullptr);
// wholly false: the rectangles meet (touching counts); true: inner's first and last pixels lie in outer.
bool RectIntersects(const COskRect& outer, const COskRect& inner, bool wholly);
