/*
 * Script-configured push buttons built on the framework's unlatch button. AButton adds expressions
 * written to its first value on press and release, and a choice of drawing order for face and
 * label. It keeps a shared liveness flag that is checked after base calls that may destroy the
 * button. Drawing goes from Draw to DrawButton to DrawFace and DrawLabel, which subclasses
 * override. CRectButton can shrink to a fixed size drawn from the corners of the bitmap cell.
 * CCircleButton accepts the mouse only inside its circle or one half of it.
 */
#include "app/controls/Button.h"

#include <algorithm>

#include "app/controls/AppControlSupport.h"
#include "app/controls/ControlTags.h"
#include "foundation/FlagScope.h"
#include "foundation/StringConversion.h"
#include "framework/core/OskExpression.h"

namespace {

// The cell's quarters fitted unscaled into a rectangle of `size`: its left half shows the cell's
// left edge, its right half the right edge, and likewise vertically.
void DrawByHalves(COskStateBitmap& bitmap, COskDrawContext& info, const COskPoint& at, const COskSize& size,
                  std::int32_t state) {
    // States outside the bitmap draw nothing.
    if (state < 0 || state >= bitmap.StateCount())
        return;
    const COskSize cell = bitmap.StateSize();
    const COskPoint origin = bitmap.StateOrigin(state);
    // Example: size 30x20 with a 40x24 cell gives left 15, right 15, top 10 and bottom 10. The
    // right quarters come from source x 25 and the bottom ones from source y 14, so the cell's
    // middle is left out.
    const std::int32_t left = size.cx >> 1, top = size.cy >> 1;
    const std::int32_t right = size.cx - left, bottom = size.cy - top;
    const std::int32_t rightSource = cell.cx - right, bottomSource = cell.cy - bottom;
    const auto part = [&](std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t x,
                          std::int32_t y) {
        // A part with no width or height is skipped; a size of 1 gives a left part of width 0.
        if (w > 0 && h > 0)
            bitmap.DrawPart(info, {x, y}, COskRect::FromOriginSize({origin.x + sx, origin.y + sy}, {w, h}));
    };
    part(0, 0, left, top, at.x, at.y);
    part(rightSource, 0, right, top, at.x + left, at.y);
    part(0, bottomSource, left, bottom, at.x, at.y + top);
    part(rightSource, bottomSource, right, bottom, at.x + left, at.y + top);
}

} // namespace

// ---- AButton ----

AButton::AButton() : m_alive(std::make_shared<bool>(true)) {}

// Any caller holding a copy of m_alive sees false from here on, because the shared bool outlives
// the button.
AButton::~AButton() {
    *m_alive = false;
}

const char* AButton::TagName() const {
    return apptag::kButton;
}

bool AButton::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskUnlatchButton::ReadAttributes(attributes))
        return false;
    std::string text;
    if (TakeAttribute(attributes, "isFrontLabel", text)) {
        std::int32_t front = 0;
        if (!U::ScanLongValue(text.c_str(), "%li", front))
            return LogInvalidAttribute(*this, "isFrontLabel", text);
        m_frontLabel = front != 0;
    }
    // Each expression is bound once here so the values it reads become the button's references.
    // The text is kept and evaluated again on every press or release.
    for (const char* name : {"pressValue", "releaseValue"}) {
        if (!TakeAttribute(attributes, name, text))
            continue;
        if (!BindExpression(*this, text))
            return LogInvalidAttribute(*this, name, text);
        (name[0] == 'p' ? m_pressValue : m_releaseValue) = text;
    }
    return true;
}

void AButton::WriteExpression(const std::string& expression) {
    std::int32_t result = 0;
    // An empty expression, or one that fails to evaluate, writes nothing.
    if (!expression.empty() && EvaluateBoundExpression(expression, result, m_valueRefs))
        WriteControlValue(Value(0), result);
}

void AButton::OnPress(const COskMouseInfo& info) {
    // The local copy keeps the flag valid even if the base press deletes this button; the press
    // value is then skipped.
    const std::shared_ptr<bool> alive = m_alive;
    COskUnlatchButton::OnPress(info);
    if (*alive)
        WriteExpression(m_pressValue);
}

void AButton::OnRelease(const COskMouseInfo& info) {
    const std::shared_ptr<bool> alive = m_alive;
    {
        // m_releasing is set only around the base release, so a redraw during it shows the pressed
        // face.
        U::CFlagScope releasing(m_releasing, true);
        COskUnlatchButton::OnRelease(info);
    }
    if (*alive)
        WriteExpression(m_releaseValue);
}

std::int32_t AButton::ShiftedState(std::int32_t offset) const {
    // With no bitmap, or one without states, every result is 0. Example: 4 states, state 2 and
    // offset 3 give 3.
    const std::int32_t last = m_bitmap ? std::max(m_bitmap->StateCount() - 1, 0) : 0;
    return std::clamp(m_state + offset, 0, last);
}

void AButton::Draw(COskDrawContext& info) const {
    DrawButton(info, m_rect);
}

void AButton::DrawButton(COskDrawContext& info, const COskRect& rect) const {
    if (!m_bitmap || !info.IntersectsUpdate(rect))
        return;
    // FaceState lets subclasses shift the state before the pressed-face adjustment below; odd
    // states are the pressed faces.
    std::int32_t state = FaceState();
    // The pressed face shows while the release work runs.
    if (m_releasing && !m_function.empty() && state % 2 == 0 && state + 1 < m_bitmap->StateCount())
        ++state;
    // A front label is drawn after the face so it lies on top; otherwise the face is drawn over
    // the label.
    if (m_frontLabel) {
        DrawFace(info, rect, state);
        DrawLabel(info, rect, state);
    } else {
        DrawLabel(info, rect, state);
        DrawFace(info, rect, state);
    }
}

void AButton::DrawFace(COskDrawContext& info, const COskRect& rect, std::int32_t state) const {
    m_bitmap->Draw(info, rect.TopLeft(), state);
}

void AButton::DrawLabel(COskDrawContext& info, const COskRect& rect, std::int32_t state) const {
    const auto writers = static_cast<std::int32_t>(m_writers.size());
    if (writers == 0)
        return;
    COskRect label = rect;
    // While pressed, the label shifts one pixel right and down unless the label is flat.
    if (IsPressed() && !m_flatLabel)
        label = {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    m_writers[WriterIndex(writers, m_bitmap->StateCount(), state)]->Draw(info, label, Label());
}

// ---- CRectButton ----

const char* CRectButton::TagName() const {
    return apptag::kRectButton;
}

bool CRectButton::ReadAttributes(COskScriptAttributes& attributes) {
    if (!AButton::ReadAttributes(attributes))
        return false;
    std::string text;
    if (TakeAttribute(attributes, "omitSize", text) && !OskParseLongPair(text, m_omitSize.cx, m_omitSize.cy))
        return LogInvalidAttribute(*this, "omitSize", text);
    return true;
}

bool CRectButton::Create(COskView* parent) {
    if (!AButton::Create(parent))
        return false;
    // The base Create has already set m_rect. A zero omitSize always passes this check and leaves
    // the rectangle unchanged.
    if (m_rect.Width() < m_omitSize.cx || m_rect.Height() < m_omitSize.cy)
        return LogFailure("less than 'omitSize'. : %s : %s\n", TagName(), AbsoluteName().c_str());
    if (m_omitSize != COskSize{})
        m_rect = COskRect::FromOriginSize(m_rect.TopLeft(), m_omitSize);
    return true;
}

void CRectButton::DrawFace(COskDrawContext& info, const COskRect& rect, std::int32_t state) const {
    // With an omitSize, DrawByHalves joins the cell's corners so the smaller button keeps the
    // cell's edges.
    if (m_omitSize == COskSize{})
        AButton::DrawFace(info, rect, state);
    else
        DrawByHalves(*m_bitmap, info, rect.TopLeft(), m_omitSize, state);
}

// ---- CCircleButton ----

const char* CCircleButton::TagName() const {
    return apptag::kCircleButton;
}

bool CCircleButton::ReadAttributes(COskScriptAttributes& attributes) {
    if (!AButton::ReadAttributes(attributes))
        return false;
    std::string text;
    if (TakeAttribute(attributes, "halfMode", text) && !U::ScanLong(text, m_halfMode))
        return LogInvalidAttribute(*this, "halfMode", text);
    return true;
}

bool CCircleButton::OnMouse(const COskMouseInfo& info) {
    // The coordinates are widened to 64 bits so the squared distances cannot overflow. A point
    // counts as inside only when it is strictly closer than half the shorter side.
    const std::int64_t x = info.x, y = info.y;
    const std::int64_t r = std::min(m_rect.Width(), m_rect.Height()) / 2;
    const std::int64_t cx = (m_rect.left + m_rect.right) / 2, cy = (m_rect.top + m_rect.bottom) / 2;
    const bool insideCircle = m_rect.Contains(info.Position()) && (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
    // Once captured, events outside the circle still reach the base, so dragging out and releasing
    // are tracked.
    if (!m_captured && !insideCircle)
        return false;
    // Mode 1 accepts y <= cy and mode 2 accepts y >= cy, so the centre row belongs to both halves.
    const bool halves = m_halfMode == 1 || m_halfMode == 2;
    bool insideHalf = insideCircle;
    if (m_halfMode == 1)
        insideHalf = insideHalf && y <= cy;
    else if (m_halfMode == 2)
        insideHalf = insideHalf && y >= cy;
    const bool capturedMove = m_captured && info.type == COskMouseInfo::kMove;
    // Only a captured move keeps the outside flag; any other event, a release included, clears it.
    if (!capturedMove)
        m_outsideHalf = false;
    if (halves) {
        // A press outside the active half is refused, so it falls through to the views below.
        if ((info.type == COskMouseInfo::kLeftDown || info.type == COskMouseInfo::kLeftDoubleClick) && !insideHalf)
            return false;
        if (capturedMove) {
            const bool outside = !(insideCircle && insideHalf);
            // The button repaints only when the pointer crosses the boundary, not on every move.
            if (outside != m_outsideHalf) {
                m_outsideHalf = outside;
                Invalidate();
            }
        }
    }
    return COskButton::OnMouse(info);
}

void CCircleButton::DrawFace(COskDrawContext& info, const COskRect& rect, std::int32_t state) const {
    // While a captured drag is outside, an odd (pressed) state is drawn as the even state below
    // it.
    AButton::DrawFace(info, rect, m_outsideHalf && state % 2 == 1 ? state - 1 : state);
}

void CCircleButton::DrawLabel(COskDrawContext& info, const COskRect& rect, std::int32_t state) const {
    COskRect half = rect;
    // Mode 1 keeps the upper half of the rectangle for the label and mode 2 the lower, so the
    // label is centred in the active half.
    if (m_halfMode == 1)
        half.bottom -= (rect.bottom - rect.top) / 2;
    else if (m_halfMode == 2)
        half.top += (rect.bottom - rect.top) / 2;
    AButton::DrawLabel(info, half, state);
}
