/*
 * Turns wheel notches into index steps on a single-value control. Apply acts only for a kind of 0.
 * Steps converts delta into signed whole steps, and Step applies them clamped to the values.
 */
#include "framework/gui/OskSingleWheelOperator.h"

#include <algorithm>
#include <cmath>

#include "framework/gui/OskControlSupport.h"

COskSingleWheelOperator::COskSingleWheelOperator(IOskSingleControl& control)
    : COskWheelOperator(control.Control()), m_single(control) {}

std::int32_t COskSingleWheelOperator::Count() const {
    return m_single.Count();
}

// 1000 units of delta make one step, and fractions are dropped; non-finite deltas give 0. Shift
// multiplies by 10 but caps only positive results at half the count, so negative turns are not
// limited.
std::int64_t COskSingleWheelOperator::Steps(const COskWheelInfo& info) const {
    if (!std::isfinite(info.delta))
        return 0;
    const auto n = static_cast<std::int64_t>(std::clamp(std::trunc(info.delta / 1000.0), -1.0e9, 1.0e9));
    if (info.modifiers & kOskShift)
        return std::min<std::int64_t>(n * 10, Count() / 2);
    return n;
}

void COskSingleWheelOperator::Apply(const COskWheelInfo& info) {
    if (info.kind == 0)
        Step(Steps(info));
}

// Returns false without a numeric first value or when the clamped index equals the current one.
bool COskSingleWheelOperator::Step(std::int64_t steps) {
    const COskValue* value = m_control ? m_control->Value(0) : nullptr;
    if (!OskIsNumericValue(value))
        return false;
    const std::int64_t current = value->GetIndex();
    const std::int64_t index = std::clamp<std::int64_t>(current + steps, 0, std::max(Count() - 1, 0));
    if (index == current)
        return false;
    m_single.SetIndex(static_cast<std::int32_t>(index));
    return true;
}
