#pragma once
// The wheel operator of single-value controls: whole notches step the value's index (ten per notch
// with Shift, upward at most half the values), clamped to the values; partial notches do nothing.
#include <cstdint>

#include "framework/gui/OskControl.h"

class COskSingleWheelOperator : public COskWheelOperator {
public:
    explicit COskSingleWheelOperator(IOskSingleControl& control);

    void Apply(const COskWheelInfo& info) override;
    virtual std::int32_t Count() const;
    // True when the index changed.
    virtual bool Step(std::int64_t steps);
    std::int64_t Steps(const COskWheelInfo& info) const;

private:
    IOskSingleControl& m_single;
};
