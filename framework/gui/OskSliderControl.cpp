/*
 * Implements the slider control. ReadAttributes takes its own attributes and leaves the rest,
 * Create checks the bitmap against the control, and UpdateFromValue places the knob. During a drag
 * OnDragBegin records the grab offset or jumps, OnDrag turns each new point into an index, and
 * OnDragEnd clears the last point. Position-to-index arithmetic is delegated to
 * COskSliderGeometry, using the grab offset, the current index and the resolution.
 */
#include "framework/gui/OskSliderControl.h"

#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskDragGeometry.h"

namespace {

// Mouse capture keeps dragging to one slider at a time, so one point and offset serve them all.
COskPoint g_lastPoint = COskSliderControl::NoPoint();
// Pointer offset from the knob's top-left, kept through a drag so the knob does not jump under the
// pointer.
COskPoint g_grab;

} // namespace

const COskPoint& COskSliderControl::LastPoint() {
    return g_lastPoint;
}

const COskPoint& COskSliderControl::GrabOffset() {
    return g_grab;
}

const char* COskSliderControl::TagName() const {
    static const std::string tag = "slider";
    return tag.c_str();
}

// Each recognised attribute is consumed and erased, and unknown ones stay for other readers. A bad
// value fails at once, and a missing bitmapRef fails only after the whole list is read.
bool COskSliderControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskSingleDragControl::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& text = it->value;
        if (it->name == "bitmapRef") {
            m_bitmap = OskFindBitmap(text);
            if (!m_bitmap)
                return LogFailure("Unable to find bitmap for slider. : %s : %s\n", name.c_str(), text.c_str());
        } else if (it->name == "direction") {
            if (!OskParseLong(text, m_direction))
                return LogFailure("Direction is invalid for slider. : %s : %s\n", name.c_str(), text.c_str());
            if (m_direction != 0 && m_direction != 1)
                return LogFailure("Direction must be 0 or 1 for slider. : %s : %s\n", name.c_str(), text.c_str());
        } else if (it->name == "resolution") {
            if (!OskParseLong(text, m_resolution))
                return LogFailure("Resolution is invalid for slider. : %s : %s\n", name.c_str(), text.c_str());
            if (m_resolution < 1)
                return LogFailure("Resolution must be 1 over for slider. : %s : %s\n", name.c_str(), text.c_str());
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    if (!m_bitmap)
        return LogFailure("There is no bitmap reference for slider. : %s.\n", name.c_str());
    return true;
}

// The knob must be strictly shorter than the control along the track, so some free track always
// remains.
bool COskSliderControl::Create(COskView* parent) {
    if (!CreateOverBitmap(parent, m_bitmap, "slider"))
        return false;
    const COskSize knob = m_bitmap->StateSize();
    if (IsHorizontal() && knob.cx >= m_rect.Width())
        return LogFailure("Knob width must be less than base width for slider. : %s\n", AbsoluteName().c_str());
    if (!IsHorizontal() && knob.cy >= m_rect.Height())
        return LogFailure("Knob height must be less than base height for slider. : %s\n", AbsoluteName().c_str());
    return true;
}

COskPoint COskSliderControl::KnobPosition(std::int32_t index) const {
    const COskSize knob = m_bitmap ? m_bitmap->StateSize() : COskSize{};
    return COskSliderGeometry(m_rect, IsHorizontal(), knob, Count()).KnobPosition(index);
}

std::int32_t COskSliderControl::PositionToIndex(const COskPoint& point) const {
    const COskSize knob = m_bitmap ? m_bitmap->StateSize() : COskSize{};
    return COskSliderGeometry(m_rect, IsHorizontal(), knob, Count())
        .PositionToIndex(point, IsHorizontal() ? g_grab.x : g_grab.y, OskValueIndex(Value(0)), m_resolution);
}

void COskSliderControl::UpdateFromValue() {
    m_knobPosition = KnobPosition(OskValueIndex(Value(0)));
}

void COskSliderControl::Draw(COskDrawContext& info) const {
    if (m_bitmap && info.IntersectsUpdate(m_rect))
        m_bitmap->Draw(info, m_knobPosition, 0);
}

void COskSliderControl::OnDragBegin(const COskMouseInfo& info) {
    const COskPoint point = info.Position();
    g_lastPoint = point;
    // Ctrl without Shift resets to the value's default index and releases the capture. The last
    // point is cleared so no drag follows.
    if ((info.modifiers & (kOskCtrl | kOskShift)) == kOskCtrl) {
        if (const COskValue* value = Value(0); value && value->Definition())
            SetIndex(value->Definition()->DefaultIndex());
        SetCapture(false);
        g_lastPoint = NoPoint();
        return;
    }
    const COskSize knob = m_bitmap ? m_bitmap->StateSize() : COskSize{};
    const COskPoint offset{point.x - m_knobPosition.x, point.y - m_knobPosition.y};
    // A press on the knob keeps its offset, so dragging moves the knob relative to where it was
    // grabbed.
    if (COskRect::FromOriginSize(m_knobPosition, knob).Contains(point)) {
        g_grab = offset;
        return;
    }
    // A press on the track grabs the knob at its centre along the track, keeping the cross offset,
    // and jumps there at once.
    g_grab = IsHorizontal() ? COskPoint{knob.cx / 2, offset.y} : COskPoint{offset.x, knob.cy / 2};
    SetIndex(PositionToIndex(point));
}

void COskSliderControl::OnDragEnd(const COskMouseInfo&) {
    g_lastPoint = NoPoint();
}

void COskSliderControl::OnDrag(const COskMouseInfo& info) {
    const COskPoint point = info.Position();
    // Repeated events at the same point are skipped, so unchanged moves cause no index update.
    if (point == g_lastPoint)
        return;
    g_lastPoint = point;
    SetIndex(PositionToIndex(point));
}
