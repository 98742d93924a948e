/*
 * Reads a knob control shown as one state of a bitmap and turns mouse drags into index changes
 * through the pointer's angle within the knob's rectangle. OnDragBegin records the point in the
 * shared g_lastPoint. OnDrag converts the previous and new points to angles and sets the index
 * from the new angle. OnDragEnd clears the point. Holding Ctrl without Shift at drag start resets
 * the value to its default index and ends the press. UpdateFromValue recomputes the drawn state
 * from the value's index.
 */
#include "framework/gui/OskKnobControl.h"

#include <cstdlib>

#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskDragGeometry.h"

namespace {

// One knob at a time can hold the mouse, so one point serves them all.
COskPoint g_lastPoint = COskKnobControl::NoPoint();

} // namespace

const COskPoint& COskKnobControl::LastPoint() {
    return g_lastPoint;
}

const char* COskKnobControl::TagName() const {
    static const std::string tag = "knob";
    return tag.c_str();
}

bool COskKnobControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskSingleDragControl::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    // Known attributes are erased as they are consumed; other names stay in `attributes` for the
    // caller.
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& text = it->value;
        if (it->name == "bitmapRef") {
            m_bitmap = OskFindBitmap(text);
            if (!m_bitmap)
                return LogFailure("Unable to find bitmap for knob. : %s : %s\n", name.c_str(), text.c_str());
        } else if (it->name == "angleRange") {
            if (!OskParseLongPair(text, m_angleMinimum, m_angleMaximum))
                return LogFailure("Angle range is invalid for knob. : %s : %s\n", name.c_str(), text.c_str());
            // Equal angles are refused as well, so the range is never empty.
            if (m_angleMinimum >= m_angleMaximum)
                return LogFailure("Angle max must be greater than angle min for knob. : %s : %s\n", name.c_str(),
                                  text.c_str());
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    if (!m_bitmap)
        return LogFailure("There is no bitmap reference for knob. : %s.\n", name.c_str());
    return true;
}

bool COskKnobControl::Create(COskView* parent) {
    if (!CreateOverBitmap(parent, m_bitmap, "knob"))
        return false;
    // The knob is exactly one bitmap state in size, whatever the script gave.
    m_rect = COskRect::FromOriginSize(m_rect.TopLeft(), m_bitmap->StateSize());
    return true;
}

void COskKnobControl::SetRect(const COskRect& rect) {
    // Only the position changes; the knob keeps the size Create gave it.
    COskSingleDragControl::SetRect(COskRect::FromOriginSize(rect.TopLeft(), {m_rect.Width(), m_rect.Height()}));
}

void COskKnobControl::UpdateFromValue() {
    m_state = IndexToState(OskValueIndex(Value(0)));
}

void COskKnobControl::Draw(COskDrawContext& info) const {
    if (m_bitmap && info.IntersectsUpdate(m_rect))
        m_bitmap->Draw(info, m_rect.TopLeft(), m_state);
}

void COskKnobControl::OnDragBegin(const COskMouseInfo& info) {
    g_lastPoint = info.Position();
    // Returns unless Ctrl is held without Shift. Ctrl together with Shift drags normally.
    if ((info.modifiers & (kOskCtrl | kOskShift)) != kOskCtrl)
        return;
    if (const COskValue* value = Value(0); value && value->Definition())
        SetIndex(value->Definition()->DefaultIndex());
    // After a reset the press stops here: the capture is given up and g_lastPoint is left as
    // NoPoint.
    SetCapture(false);
    g_lastPoint = NoPoint();
}

void COskKnobControl::OnDragEnd(const COskMouseInfo&) {
    g_lastPoint = NoPoint();
}

void COskKnobControl::OnDrag(const COskMouseInfo& info) {
    const COskPoint point = info.Position();
    // No movement, no change.
    if (point == g_lastPoint)
        return;
    const std::int32_t from = PointToAngle(g_lastPoint);
    const std::int32_t to = PointToAngle(point);
    // A jump of more than 180 degrees between two samples is skipped, and g_lastPoint is kept, so
    // the next move is measured from the last accepted point.
    if (std::abs(to - from) > 180)
        return;
    g_lastPoint = point;
    SetIndex(AngleToIndex(to));
}

std::int32_t COskKnobControl::PointToAngle(const COskPoint& point) const {
    return COskKnobGeometry::PointToAngle(point, m_rect);
}

std::int32_t COskKnobControl::AngleToIndex(std::int32_t angle) const {
    return COskKnobGeometry::AngleToIndex(angle, m_angleMinimum, m_angleMaximum, Count(),
                                          OskValueIndex(Value(0)));
}

std::int32_t COskKnobControl::IndexToState(std::int32_t index) const {
    // A knob without a bitmap counts as having one state.
    return COskKnobGeometry::IndexToState(index, Count(), m_bitmap ? m_bitmap->StateCount() : 1);
}
