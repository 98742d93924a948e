/*
 * Implements the scroll bar and its step button over five referenced values. Reading attributes
 * fills the value references in a fixed order, RangeOf turns them into a range, and
 * COskScrollGeometry maps between that range and knob pixels. A drag that starts on the knob
 * follows the pointer through PositionToValue. One that starts beside the knob pages through
 * PageStep, and the paging timer repeats it until the knob reaches the pointer. Every move goes
 * through MoveShownPart, and the drag point and grab offset are file-level statics shared by all
 * scroll controls.
 */
#include "framework/gui/OskScrollControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "framework/core/OskBufferManager.h"
#include "framework/gui/OskControlSupport.h"

namespace {

constexpr std::int32_t kNoPoint = static_cast<std::int32_t>(0x80000001);
// Identifier of the only timer this control sets in its table.
constexpr std::int32_t kPagingTimer = 0;

// The last drag point and the pointer's offset inside the knob; one scroll control drags at a time.
COskPoint g_lastDrag{kNoPoint, kNoPoint};
COskPoint g_grab;

// Ordered to match the index enumeration, so a name found at position i becomes value reference i.
const char* const kValueAttributes[COskScrollControl::kValueCount] = {
    "currentRangeLowerValueRef", "currentRangeUpperValueRef", "scrollRangeLowerValueRef",
    "scrollRangeUpperValueRef", "operatedValueRef"};

// Clamps a 64-bit result into the 32-bit range instead of wrapping; for example a start of
// 2147483000 plus a length of 1000 yields 2147483647.
std::int32_t To32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Keeps the text of one of the five value reference attributes; false for any other attribute.
bool TakeValueAttribute(const COskScriptAttribute& attribute,
                        std::string (&names)[COskScrollControl::kValueCount]) {
    for (int i = 0; i < COskScrollControl::kValueCount; ++i) {
        if (attribute.name == kValueAttributes[i]) {
            names[i] = attribute.value;
            return true;
        }
    }
    return false;
}

// Appends the five references in their order (an absent one with an empty name); false when the
// view already holds references.
bool AppendValueReferences(COskView& view, const std::string (&names)[COskScrollControl::kValueCount]) {
    // Fails rather than mix with references already present, because positions must equal the
    // enumeration indexes.
    if (!view.ValueRefs().empty())
        return false;
    // An absent attribute still takes its slot with an empty name, keeping the later references at
    // their indexes.
    for (const std::string& name : names)
        view.ValueRefs().emplace_back(name);
    return true;
}

COskScrollGeometry::CRange RangeOf(const COskView& view) {
    // Each value is read as an index, in the order the range expects: shown lower and upper, then
    // whole lower and upper.
    return {OskValueIndex(view.Value(COskScrollControl::kCurrentLower)),
            OskValueIndex(view.Value(COskScrollControl::kCurrentUpper)),
            OskValueIndex(view.Value(COskScrollControl::kScrollLower)),
            OskValueIndex(view.Value(COskScrollControl::kScrollUpper))};
}

// Moves the shown part to start at n keeping its length, then commits; nothing when it starts there.
void MoveShownPart(const COskView& view, std::int32_t n) {
    const COskScrollGeometry::CRange range = RangeOf(view);
    COskValue* lower = view.Value(COskScrollControl::kCurrentLower);
    COskValue* upper = view.Value(COskScrollControl::kCurrentUpper);
    COskBufferManager* buffers = COskControl::Buffers();
    // Returns before writing when the start is unchanged or a value or the buffer manager is
    // missing, so no partial update is committed.
    if (n == range.cL || !lower || !upper || !buffers)
        return;
    buffers->SetValueByIndex(lower, n);
    // The upper bound keeps the shown length: a shown part of 10..20 moved to 15 becomes 15..25.
    // The sum is taken in 64 bits and then clamped.
    buffers->SetValueByIndex(upper, To32(std::int64_t{n} + (std::int64_t{range.cU} - range.cL)));
    COskControl::CommitChanges();
}

void MarkOperated(const COskView& view) {
    COskControl::CommitValueByIndex(view.Value(COskScrollControl::kOperated), 1);
}

} // namespace

bool COskScrollControl::CBitmapKnobDrawer::Acquire() {
    // Succeeds without a bitmap, so a knob drawn in the knob color needs none.
    return !m_bitmap || m_bitmap->Acquire();
}

void COskScrollControl::CBitmapKnobDrawer::Draw(COskDrawContext& info, const COskRect& rect,
                                                std::int32_t state) {
    // Layout must come before DrawAt, because the pieces are composed for the stored knob size.
    Layout({rect.Width(), rect.Height()});
    DrawAt(info, rect.TopLeft(), state);
}

void COskScrollControl::CBitmapKnobDrawer::DrawAt(COskDrawContext& info, const COskPoint& at,
                                                  std::int32_t state) {
    // Rejects states outside the bitmap, so StateOrigin is asked only for an existing cell.
    if (!m_bitmap || state < 0 || state >= m_bitmap->StateCount())
        return;
    const COskPoint cell = m_bitmap->StateOrigin(state);
    for (const COskKnobPiece& piece : OskComposeKnob(m_knob, m_bitmap->StateSize())) {
        // Piece sources are relative to the state cell, so adding the cell's origin selects the
        // piece within the chosen state.
        const COskPoint source{cell.x + piece.source.x, cell.y + piece.source.y};
        m_bitmap->DrawPart(info, {at.x + piece.at.x, at.y + piece.at.y},
                           COskRect::FromOriginSize(source, piece.size));
    }
}

COskScrollControl::COskScrollControl() : m_drawer(OskNewGraphDrawer()) {}

COskScrollControl::~COskScrollControl() {
    // Kills every timer in the table, so no paging repeat stays set once the control is gone.
    m_timers.Kill(COskTimerTable::kAll);
}

const char* COskScrollControl::TagName() const {
    // A static string keeps the returned pointer valid after the call.
    static const std::string tag = "scroll";
    return tag.c_str();
}

bool COskScrollControl::ReadAttributes(COskScriptAttributes& attributes) {
    // Base attributes are read first, and their failure stops the reading.
    if (!COskDragControl::ReadAttributes(attributes))
        return false;
    const std::string name = AbsoluteName();
    std::string names[kValueCount];
    // Recognised attributes are erased as they are handled; the others are skipped and left in the
    // list.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "direction") {
            std::int32_t direction = 0;
            if (!OskParseLong(it->value, direction))
                return LogFailure("Direction is invalid for scroll. : %s : %s\n", name.c_str(),
                                  it->value.c_str());
            // Only 0 (vertical) and 1 (horizontal) are accepted.
            if (direction != 0 && direction != 1)
                return LogFailure("Direction must be 0 or 1 for scroll. : %s : %s\n", name.c_str(),
                                  it->value.c_str());
            m_horizontal = direction == 1;
        } else if (it->name == "knobColor") {
            if (!OskParseColor(it->value, m_knobColor))
                return LogFailure("Knob color %s is invalid for scroll. : %s\n", it->value.c_str(),
                                  name.c_str());
        } else if (it->name == "bitmapRef") {
            // The bitmap is only looked up here; Create loads it later through the knob drawer.
            COskStateBitmap* bitmap = OskFindBitmap(it->value);
            if (!bitmap)
                return LogFailure("Knob bitmap %s is invalid for scroll. : %s\n", it->value.c_str(),
                                  name.c_str());
            m_knobDrawer.SetBitmap(bitmap);
        } else if (!TakeValueAttribute(*it, names)) {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    // Fails when the base reading already left value references.
    return AppendValueReferences(*this, names);
}

bool COskScrollControl::Create(COskView* parent) {
    const std::string name = AbsoluteName();
    if (!COskDragControl::Create(parent))
        return LogFailure("Unable to create scroll. : %s\n", name.c_str());
    if (m_valueRefs.empty())
        return LogFailure("Value references are necessary for scroll. : %s.\n", name.c_str());
    // Only the shown lower value is checked for being numeric.
    if (!OskIsNumericValue(Value(kCurrentLower)))
        return LogFailure("Referred value must be integer for scroll. : %s\n", name.c_str());
    if (!m_knobDrawer.Acquire())
        return LogFailure("Unable to create bitmap for %s. : %s\n", TagName(), name.c_str());
    // Tries again for a graph drawer when construction left none.
    if (!m_drawer)
        m_drawer = OskNewGraphDrawer();
    return true;
}

COskScrollGeometry::CRange COskScrollControl::Range() const {
    return RangeOf(*this);
}

COskScrollGeometry COskScrollControl::Geometry() const {
    return COskScrollGeometry(m_rect, m_horizontal);
}

void COskScrollControl::UpdateFromValue() {
    // Recomputes the knob rectangle from the control rectangle and the current range. Drawing and
    // hit tests use this stored rectangle until the next update.
    m_knob = Geometry().Knob(Range());
}

COskPoint COskScrollControl::KnobPosition(std::int64_t index) const {
    return Geometry().KnobPosition(Range(), {m_knob.Width(), m_knob.Height()}, index);
}

std::int32_t COskScrollControl::PositionToValue(const COskPoint& point) const {
    const COskScrollGeometry geometry = Geometry();
    // Subtracts the grab offset along the axis, in 64 bits, so the result names the knob's start:
    // with the pointer at 50 and a grab of 8, the knob starts at 42.
    const std::int64_t along = std::int64_t{geometry.Along(point)} - geometry.Along(g_grab);
    return geometry.PositionToValue(Range(), {m_knob.Width(), m_knob.Height()}, To32(along));
}

void COskScrollControl::SetPosition(std::int32_t n) {
    MoveShownPart(*this, n);
}

void COskScrollControl::ScrollBy(std::int32_t steps) {
    const COskScrollGeometry::CRange range = Range();
    // Nothing moves when the range has nothing to scroll.
    if (!range.CanScroll())
        return;
    // Clamps the new start between the whole range's lower bound and that bound plus the
    // scrollable span. From a start of 10, scrolling by -3 asks for 7.
    SetPosition(To32(
        COskScrollGeometry::Clamp(std::int64_t{range.cL} + steps, range.sL, range.sL + range.Scrollable())));
}

void COskScrollControl::PageStep() {
    const COskScrollGeometry::CRange range = Range();
    if (!range.CanScroll())
        return;
    // The target depends on the paging direction and on the index under the last drag point, so
    // paging stops where the knob would meet the pointer.
    const std::int32_t target = COskScrollGeometry::PageTarget(range, m_paging, PositionToValue(g_lastDrag));
    SetPosition(target);
    // An unchanged start ends paging, and the next timer tick then drops the timer.
    if (target == range.cL)
        m_paging = 0;
}

void COskScrollControl::OnDragBegin(const COskMouseInfo& info) {
    const COskPoint p = info.Position();
    // Recorded before paging, because PageStep reads the last drag point.
    g_lastDrag = p;
    if (m_knob.Contains(p)) {
        // A press on the knob keeps the pointer's offset inside it and starts a plain drag without
        // paging.
        g_grab = {p.x - m_knob.left, p.y - m_knob.top};
        return;
    }
    const COskScrollGeometry geometry = Geometry();
    const COskPoint knobStart = m_knob.TopLeft();
    // Beside the knob, the grab puts the pointer at the knob's middle along the axis and at its
    // own offset across it. Later points are then converted as if the knob were centred under the
    // pointer.
    const std::int32_t alongGrab = (m_horizontal ? m_knob.Width() : m_knob.Height()) / 2;
    const std::int32_t acrossGrab = geometry.Across(p) - geometry.Across(knobStart);
    g_grab = m_horizontal ? COskPoint{alongGrab, acrossGrab} : COskPoint{acrossGrab, alongGrab};
    // Pages forward when the pointer lies past the knob's start along the axis, and backward
    // otherwise.
    m_paging = geometry.Along(knobStart) < geometry.Along(p) ? 1 : -1;
    // One page happens at once; the timer set to 200 starts the repeat, which OnTimer continues at
    // 50.
    PageStep();
    m_timers.Set(kPagingTimer, 200);
}

void COskScrollControl::OnDrag(const COskMouseInfo& info) {
    const COskPoint p = info.Position();
    // Repeated reports of the same point are ignored.
    if (p == g_lastDrag)
        return;
    g_lastDrag = p;
    // While paging, the pointer only steers the page target and the knob is not dragged.
    if (m_paging != 0)
        return;
    SetPosition(PositionToValue(p));
}

void COskScrollControl::OnDragEnd(const COskMouseInfo&) {
    // Resetting the drag point, the direction and the timer ends any paging before the operated
    // value is set.
    g_lastDrag = {kNoPoint, kNoPoint};
    m_paging = 0;
    m_timers.Kill(kPagingTimer);
    MarkOperated(*this);
}

bool COskScrollControl::OnTimer(COskTick tick) {
    // The base timer handling runs first, and this handler always returns false.
    COskDragControl::OnTimer(tick);
    // Acts only while captured and once the paging timer has elapsed.
    if (!m_captured || !m_timers.Has(kPagingTimer) || !m_timers.IsElapsed(kPagingTimer))
        return false;
    if (m_paging != 0) {
        PageStep();
        m_timers.Set(kPagingTimer, 50);
    } else {
        // PageStep has already ended paging, so the timer is dropped.
        m_timers.Kill(kPagingTimer);
    }
    return false;
}

void COskScrollControl::Draw(COskDrawContext& info) const {
    // Only the knob is drawn, and only when it meets the update region.
    if (!info.IntersectsUpdate(m_knob))
        return;
    // Uses the bitmap's state 0 when a bitmap is set, otherwise a fill in the knob color.
    if (m_knobDrawer.Bitmap())
        m_knobDrawer.Draw(info, m_knob, 0);
    else if (m_drawer)
        m_drawer->FillRect(info, m_knob, m_knobColor);
}

std::unique_ptr<COskWheelOperator> COskScrollControl::CreateWheelOperator() {
    return std::make_unique<COskScrollWheelOperator>(*this);
}

COskScrollWheelOperator::COskScrollWheelOperator(COskScrollControl& scroll)
    : COskWheelOperator(&scroll), m_scroll(scroll) {}

void COskScrollWheelOperator::Apply(const COskWheelInfo& info) {
    // Only wheel kind 0 with a finite delta scrolls.
    if (info.kind != 0 || !std::isfinite(info.delta))
        return;
    // One notch per 1000 of delta, truncated toward zero and clamped so the cast fits. The count
    // is then negated: a delta of 2500 scrolls by -2, and one of 999 scrolls by nothing.
    const double notches = std::trunc(std::clamp(info.delta / 1000.0, -1.0e9, 1.0e9));
    m_scroll.ScrollBy(-static_cast<std::int32_t>(notches));
}

const char* COskScrollButton::TagName() const {
    static const std::string tag = "scrollButton";
    return tag.c_str();
}

bool COskScrollButton::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskIncrementButton::ReadAttributes(attributes))
        return false;
    std::string names[COskScrollControl::kValueCount];
    // Takes the same five reference attributes as the scroll control, erasing them and leaving the
    // rest.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (TakeValueAttribute(*it, names))
            it = attributes.erase(it);
        else
            ++it;
    }
    return AppendValueReferences(*this, names);
}

bool COskScrollButton::Create(COskView* parent) {
    return COskIncrementButton::Create(parent);
}

void COskScrollButton::Increment() {
    // ButtonTarget picks the new start from the current range and the button's delta, and
    // MoveShownPart keeps the length and commits.
    MoveShownPart(*this, COskScrollGeometry::ButtonTarget(RangeOf(*this), m_delta));
}

void COskScrollButton::OnRelease(const COskMouseInfo& info) {
    COskIncrementButton::OnRelease(info);
    MarkOperated(*this);
}
