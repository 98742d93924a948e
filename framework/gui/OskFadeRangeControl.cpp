/*
 * Reads two or four value references and a display range, then paints the range and any fade
 * widths as bands mapped across the control's width. ReadAttributes checks everything and appends
 * the references in a fixed order: range lower, range upper, fade lower, fade upper.
 * UpdateFromValue relies on that order when it reads Value(0) to Value(3). Draw takes band edges
 * from OskFadeRangeBands and paints each band with DrawBand. Without fade references both fade
 * widths stay 0.
 */
#include "framework/gui/OskFadeRangeControl.h"

#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskGraphGeometry.h"

COskFadeRangeControl::COskFadeRangeControl() : m_drawer(OskNewGraphDrawer()) {}

COskFadeRangeControl::~COskFadeRangeControl() = default;

const char* COskFadeRangeControl::TagName() const {
    static const std::string tag = "fadeRange";
    return tag.c_str();
}

bool COskFadeRangeControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    static const char* const kNames[] = {"rangeLowerValueRef", "rangeUpperValueRef", "fadeWidthLowerValueRef",
                                         "fadeWidthUpperValueRef"};
    // Names are gathered first and appended only after every check, so their order in m_valueRefs
    // follows kNames, not the order of the attributes.
    std::string names[4];
    bool given[4] = {};
    bool hasDisplayRange = false;
    const std::string name = AbsoluteName();
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "displayRange") {
            std::int32_t lower = 0;
            std::int32_t upper = 0;
            if (!OskParseLongPair(it->value, lower, upper))
                return LogFailure("Display range is invalid for fade range. : %s :%s\n", name.c_str(),
                                  it->value.c_str());
            // The display range must satisfy 0 <= lower < upper <= 128; a lower of 10 passes this
            // check, but an upper of 10 with it fails the next one.
            if (lower < 0 || upper < lower)
                return LogFailure("Display range lower is invalid for fade range. : %s : %s\n", name.c_str(),
                                  it->value.c_str());
            // An upper end equal to the lower leaves no span to map values onto.
            if (upper > 128 || upper == lower)
                return LogFailure("Display range upper is invalid for fade range. : %s : %s\n", name.c_str(),
                                  it->value.c_str());
            m_displayLower = lower;
            m_displayUpper = upper;
            hasDisplayRange = true;
            it = attributes.erase(it);
            continue;
        }
        bool used = false;
        for (int i = 0; i < 4; ++i) {
            if (it->name == kNames[i]) {
                names[i] = it->value;
                given[i] = true;
                used = true;
            }
        }
        // A repeated name overwrites the earlier value; unrecognised attributes stay for the
        // caller's unknown-tag check.
        it = used ? attributes.erase(it) : it + 1;
    }
    if (!given[0] || !given[1])
        return LogFailure("Either or both of range value references are not defined for fade range. : %s\n",
                          name.c_str());
    // Fade widths come as a pair: both references or neither.
    if (given[2] != given[3])
        return LogFailure("Either of fade width value references is not defined for fade range. : %s\n",
                          name.c_str());
    if (!hasDisplayRange)
        return LogFailure("There is no display range for fade range. : %s\n", name.c_str());
    // Two references without fades, four with them; UpdateFromValue tells the cases apart by this
    // count.
    const int count = given[2] ? 4 : 2;
    for (int i = 0; i < count; ++i)
        m_valueRefs.emplace_back(names[i]);
    return true;
}

bool COskFadeRangeControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create fade range control. : %s\n", AbsoluteName().c_str());
    return true;
}

void COskFadeRangeControl::UpdateFromValue() {
    m_rangeLower = OskValueInteger(Value(0));
    m_rangeUpper = OskValueInteger(Value(1));
    // Fade widths are read only when all four references exist; otherwise they keep their initial
    // 0.
    if (m_valueRefs.size() == 4) {
        m_fadeLower = OskValueInteger(Value(2));
        m_fadeUpper = OskValueInteger(Value(3));
    }
}

std::int32_t COskFadeRangeControl::ValueToX(std::int32_t v) const {
    // A control whose display range was never read has lower and upper both 0 and maps every value
    // to the left edge.
    if (m_displayUpper <= m_displayLower)
        return m_rect.left;
    // Example: width 200, display 0 .. 100, v 25: 200 x 25 / 100 = 50 pixels right of left.
    return static_cast<std::int32_t>(std::int64_t{m_rect.Width()} * (std::int64_t{v} - m_displayLower) /
                                         (std::int64_t{m_displayUpper} - m_displayLower) +
                                     m_rect.left);
}

void COskFadeRangeControl::DrawBand(COskDrawContext& info, std::int32_t left, std::int32_t right,
                                    const COskColor& color) const {
    static const COskColor white{0xFF00, 0xFF00, 0xFF00};
    static const COskColor black{0, 0, 0};
    m_drawer->FillRect(info, {left, m_rect.top, right, m_rect.bottom}, color);
    // Two lighter rows at the top and two darker rows at the bottom, drawn after the fill so they
    // lie over it, give each band a bevel.
    const struct {
        std::int32_t y;
        COskColor color;
    } lines[] = {{m_rect.top, color.Blend(white, 0.4)},
                 {m_rect.top + 1, color.Blend(white, 0.8)},
                 {m_rect.bottom - 2, color.Blend(black, 0.3)},
                 {m_rect.bottom - 1, color.Blend(black, 0.6)}};
    for (const auto& line : lines)
        m_drawer->DrawPolyline(info, {{left, line.y}, {right, line.y}}, 1, line.color);
}

void COskFadeRangeControl::Draw(COskDrawContext& info) const {
    if (!m_drawer || !info.IntersectsUpdate(m_rect))
        return;
    static const COskColor outside{0x7000, 0x7000, 0x7000};
    static const COskColor fade{0x1000, 0xA000, 0x1000};
    static const COskColor range{0x8000, 0xF000, 0x4000};
    for (const COskFadeBand& band : OskFadeRangeBands(m_rect, m_displayLower, m_displayUpper, m_rangeLower,
                                                      m_rangeUpper, m_fadeLower, m_fadeUpper)) {
        // Outside bands are grey, fade bands use the fade colour and the range band uses the range
        // colour.
        const COskColor& color =
            band.kind == COskFadeBand::kOutside ? outside : (band.kind == COskFadeBand::kFade ? fade : range);
        DrawBand(info, band.left, band.right, color);
    }
}
