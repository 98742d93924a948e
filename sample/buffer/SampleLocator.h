#pragma once
// The part of a sample cursor that knows where the current sample's bytes are: in memory or in a
// file. A cursor owns its locator; copies are made with Clone and never share position.
#include "sample/base/Entity.h"

#include <cstdint>

namespace SL {

class ISampleLocator : public CObject {
public:
    // An independent locator of the same class at the same position, owned by the caller.
    ISampleLocator* Clone() const override = 0;
    // The bytes of the sample at the locator, valid until it moves. A file locator may load the
    // sample, or prepare room for a sample to be written, here.
    virtual std::uint8_t* Address() = 0;
    // Moves by a signed number of bytes.
    virtual void Advance(std::int32_t bytes) = 0;
    // Whether the other locator stands on the same byte position (false for another class).
    virtual bool IsSameLocation(const ISampleLocator& other) const = 0;
};

} // namespace SL
