#pragma once
// The iterators every producer and consumer of samples meets through: one sample per step in
// storage order (interleaved frames), input iterators delivering native values, output iterators
// accepting them. Positions are frames. Reading loop: while IsValid, Value once, then Next.
#include "sample/base/Entity.h"
#include "sample/base/SampleAttribute.h"
#include "sample/buffer/BufferSampleFormat.h"

#include <cstdint>

namespace GT {

// Root of all iterators: validity and stepping.
class IIteratorBase {
public:
    virtual ~IIteratorBase() = default;
    // The iterator stands on an element (Value may be read or SetValue written).
    virtual bool IsValid() const = 0;
    // Steps to the next element; an output iterator first commits the value set.
    virtual void Next() = 0;
};

// Adds reading one element of type T to Base.
template <class T, class Base> class IInputIterator : public Base {
public:
    // Not const: a generator may make a new element on every call.
    virtual T Value() = 0;
};

// Adds writing one element (T is the argument type, a const reference) to Base.
template <class T, class Base> class IOutputIterator : public Base {
public:
    virtual void SetValue(T value) = 0;
};

} // namespace GT

namespace SL {

class ISampleIteratorBase : public GT::IIteratorBase, public ILocatable1D {
public:
    // The samples delivered or accepted: format, channels, rate, frames and byte order.
    virtual const CSampleAttribute& Attribute() const = 0;
    // No failure underneath (for file iterators: the stream has not failed).
    virtual bool IsGood() const { return true; }
    // A sample position counted by this iterator's consumer, as a position in the source beneath.
    virtual std::int32_t TranslateIndex(std::int32_t index) const = 0;
};

class IInputSampleIterator : public ISampleIteratorBase {};
class IOutputSampleIterator : public ISampleIteratorBase {};

template <EBitDepth N>
class ITypedInputSampleIterator
    : public GT::IInputIterator<typename CBufferSampleFormat<N>::T, IInputSampleIterator> {
public:
    using T = typename CBufferSampleFormat<N>::T;
};

template <EBitDepth N>
class ITypedOutputSampleIterator
    : public GT::IOutputIterator<const typename CBufferSampleFormat<N>::T&, IOutputSampleIterator> {
public:
    using T = typename CBufferSampleFormat<N>::T;
};

} // namespace SL
