/*
 * Collects up to nine value references for an envelope graph, checks the required ones at
 * creation, rebuilds a seven-point polyline from the values and paints it. ReadAttributes fills
 * m_parameters, which maps each parameter number to a position in m_valueRefs. Create then
 * requires every entry of kRequired. UpdateFromValue reads (index, count) pairs through those
 * positions into OskEnvelopePolyline, and Draw paints the stored result over the background.
 */
#include "framework/gui/OskEnvelopeControl.h"

#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskGraphGeometry.h"

namespace {

// Indexed by parameter number, so entry p is the attribute name for parameter p.
const char* const kAttributes[COskEnvelopeControl::kParameterCount] = {
    "L0ValueRef", "L1ValueRef", "L2ValueRef", "L3ValueRef", "L4ValueRef",
    "T1ValueRef", "T2ValueRef", "T3ValueRef", "T4ValueRef"};

// The parameters that must be given, in the order they are reported.
const struct {
    std::int32_t parameter;
    const char* name;
} kRequired[] = {{1, "L1"}, {2, "L2"}, {3, "L3"}, {5, "T1"}, {6, "T2"}, {7, "T3"}, {8, "T4"}};

} // namespace

// The polyline starts with seven default points, so Polyline has its final size before the first
// update.
COskEnvelopeControl::COskEnvelopeControl() : m_drawer(OskNewGraphDrawer()), m_polyline(7) {}

COskEnvelopeControl::~COskEnvelopeControl() = default;

const char* COskEnvelopeControl::TagName() const {
    static const std::string tag = "envelope";
    return tag.c_str();
}

void COskEnvelopeControl::AddParameterReference(std::int32_t parameter, const std::string& name) {
    // A repeated attribute appends another reference and points the parameter at the new one; the
    // earlier reference stays in the list.
    m_valueRefs.emplace_back(name);
    m_parameters[parameter] = m_valueRefs.size() - 1;
}

bool COskEnvelopeControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    for (auto it = attributes.begin(); it != attributes.end();) {
        std::int32_t parameter = -1;
        // The whole table is scanned; the names are distinct, so at most one matches.
        for (std::int32_t p = 0; p < kParameterCount; ++p) {
            if (it->name == kAttributes[p])
                parameter = p;
        }
        if (parameter < 0) {
            ++it;
            continue;
        }
        AddParameterReference(parameter, it->value);
        it = attributes.erase(it);
    }
    return true;
}

bool COskEnvelopeControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create envelope control %s.\n", m_name.c_str());
    std::string missing;
    for (const auto& required : kRequired) {
        if (!m_parameters.contains(required.parameter))
            missing += std::string(required.name) + ", ";
    }
    if (missing.empty())
        return true;
    // Drops the trailing ", " after the last name, so missing T2 and T4 logs as "T2, T4".
    missing.resize(missing.size() - 2);
    return LogFailure("There is no value reference %s for envelope control %s.\n", missing.c_str(),
                      m_name.c_str());
}

void COskEnvelopeControl::UpdateFromValue() {
    COskEnvelopeParameter parameters[kParameterCount];
    // Parameters without a reference keep the default (0, 1), so a missing L0 or L4 lies on the
    // bottom row.
    for (const auto& [parameter, index] : m_parameters) {
        const COskValue* value = Value(static_cast<std::int32_t>(index));
        parameters[parameter] = {OskValueIndex(value), OskValueCount(value)};
    }
    m_polyline = OskEnvelopePolyline(m_rect, parameters);
}

void COskEnvelopeControl::Draw(COskDrawContext& info) const {
    if (!m_drawer || !info.IntersectsUpdate(m_rect))
        return;
    const COskColor& background = OskGraphBackground();
    m_drawer->FillRect(info, m_rect, background);
    // A 3-pixel line in a blend of the background and curve colours goes down first, and the
    // 1-pixel curve is drawn over it.
    m_drawer->DrawPolyline(info, m_polyline, 3, background.Blend(OskGraphCurve(), 0.3));
    m_drawer->DrawPolyline(info, m_polyline, 1, OskGraphCurve());
}
