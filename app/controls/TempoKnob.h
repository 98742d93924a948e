#pragma once
// The tempo knob: the framework knob whose angle moves the tempo in steps of ten choices (1.0 beat
// per minute for a tempo value in tenths).
#include <cstdint>

#include "framework/gui/OskKnobControl.h"

class CTempoKnob : public COskKnobControl {
public:
    // The knob's index, truncated to a multiple of 10.
    std::int32_t AngleToIndex(std::int32_t angle) const override;
    const char* TagName() const override;
};
