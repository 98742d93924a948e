/*
 * Draws a bias curve over a crosshair. ReadAttributes turns the level, position and direction
 * attributes into three value references in that fixed order. Create checks those references,
 * their ranges and the width, and seeds the polyline. UpdateFromValue rebuilds the polyline from
 * the values' indexes and counts, and Draw paints background, guides and curve with the graph
 * drawer made in the constructor.
 */
#include "framework/gui/OskBiasControl.h"

#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskGraphGeometry.h"

COskBiasControl::COskBiasControl() : m_drawer(OskNewGraphDrawer()) {}

COskBiasControl::~COskBiasControl() = default;

const char* COskBiasControl::TagName() const {
    static const std::string tag = "bias";
    return tag.c_str();
}

bool COskBiasControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    static const char* const kNames[] = {"levelValueRef", "positionValueRef", "directionValueRef"};
    // The slots are indexed like kNames, so the references come out as level, position, direction
    // whatever the attribute order; a repeated attribute overwrites its slot.
    std::string names[3];
    for (auto it = attributes.begin(); it != attributes.end();) {
        bool used = false;
        for (int i = 0; i < 3; ++i) {
            if (it->name == kNames[i]) {
                names[i] = it->value;
                used = true;
            }
        }
        it = used ? attributes.erase(it) : it + 1;
    }
    // All three slots are appended even when an attribute was absent, which keeps Value(0),
    // Value(1) and Value(2) aligned with their meaning.
    for (const std::string& name : names)
        m_valueRefs.emplace_back(name);
    return true;
}

bool COskBiasControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create bias control %s.\n", AbsoluteName().c_str());
    const std::string name = AbsoluteName();
    if (m_valueRefs.size() != 3)
        return LogFailure("There is no value reference for bias control %s.\n", name.c_str());
    if (OskValueCount(Value(0)) <= 1)
        return LogFailure("Level value for bias control %s must have some range.\n", name.c_str());
    if (OskValueCount(Value(1)) <= 1)
        return LogFailure("Position value for bias control %s must have some range.\n", name.c_str());
    // Narrower rectangles have no span between the curve's ends.
    if (m_rect.Width() < kOskBiasMinimumWidth)
        return LogFailure("Rectangle width for bias control %s can not be 0.\n", name.c_str());
    // Three default points give Draw a polyline before the first value update.
    m_polyline.assign(3, COskPoint{});
    return true;
}

void COskBiasControl::UpdateFromValue() {
    const COskBiasInput input{OskValueIndex(Value(0)), OskValueCount(Value(0)), OskValueIndex(Value(1)),
                              OskValueCount(Value(1)), OskValueIndex(Value(2))};
    std::vector<COskPoint> points = OskBiasPolyline(m_rect, input);
    // An empty result keeps the previous polyline instead of clearing it.
    if (!points.empty())
        m_polyline = std::move(points);
}

void COskBiasControl::Draw(COskDrawContext& info) const {
    if (!m_drawer || !info.IntersectsUpdate(m_rect))
        return;
    const COskColor& background = OskGraphBackground();
    m_drawer->FillRect(info, m_rect, background);
    // Integer midpoint: for example, top 10 and bottom 51 give 30.
    const std::int32_t midY = (m_rect.top + m_rect.bottom) / 2;
    const std::int32_t midX = (m_rect.left + m_rect.right) / 2;
    m_drawer->MoveTo(info, {m_rect.left, midY});
    m_drawer->LineTo(info, {m_rect.right, midY}, 1, OskGraphGuide());
    m_drawer->MoveTo(info, {midX, m_rect.top});
    m_drawer->LineTo(info, {midX, m_rect.bottom}, 1, OskGraphGuide());
    if (m_polyline.empty())
        return;
    // A 3-pixel line in a 0.3 blend of background and curve colour goes down first, then the
    // 1-pixel curve on top of it.
    m_drawer->DrawPolyline(info, m_polyline, 3, background.Blend(OskGraphCurve(), 0.3));
    m_drawer->DrawPolyline(info, m_polyline, 1, OskGraphCurve());
}
