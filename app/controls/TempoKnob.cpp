/*
 * Snaps the framework knob's index down to a multiple of ten, so 127 becomes 120.
 */
#include "app/controls/TempoKnob.h"

#include "app/controls/ControlTags.h"

std::int32_t CTempoKnob::AngleToIndex(std::int32_t angle) const {
    return COskKnobControl::AngleToIndex(angle) / 10 * 10;
}

const char* CTempoKnob::TagName() const {
    return apptag::kTempoKnob;
}
