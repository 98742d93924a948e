#pragma once
// A contiguous run of sample elements placed on the sample-position axis: element i sits at
// position origin + i. Lengths are checked in 64 bits: a range with end < begin, or longer than a
// signed 32-bit count, is refused with std::length_error and leaves the buffer as it was.
#include "sample/base/Entity.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

namespace SL {

// The overlap of two ranges: (larger begin, smaller end); (0, 0) when they are disjoint. Ranges
// that only touch give the empty range at the touching position.
inline CLocation IntersectRanges(const CLocation& a, const CLocation& b) {
    if (a.end < b.begin || b.end < a.begin)
        return {};
    return {std::max(a.begin, b.begin), std::min(a.end, b.end)};
}

// end - begin, in 64 bits so that no pair of 32-bit positions overflows.
inline std::int64_t RangeLength(const CLocation& range) {
    return std::int64_t{range.end} - range.begin;
}

// Overlap of the two ranges taken as closed intervals: ranges that touch overlap.
inline bool RangesOverlap(const CLocation& a, const CLocation& b) {
    return !(a.end < b.begin || b.end < a.begin);
}

// std::allocator, except that a construct without a value default-initialises: a vector of plain
// numbers grown without a value leaves its new elements unwritten.
template <class T> struct CDefaultInitAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = CDefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <class U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        std::construct_at(p, std::forward<Args>(args)...);
    }
};

template <class T> class ILocatableBuffer : public virtual ILocatable2D {
public:
    // Exchanges elements and origin with another buffer of the same class; std::bad_cast otherwise.
    virtual void Swap(ILocatableBuffer& other) = 0;
    // Element 0, or null when the buffer holds no element.
    virtual const T* Data() const = 0;
    virtual T* Data() = 0;
    // One past the last element; null for an empty buffer.
    virtual const T* End() const = 0;
    virtual T* End() = 0;
    // The element at a sample position; the position is not checked.
    virtual const T* At(std::int32_t position) const = 0;
    virtual T* At(std::int32_t position) = 0;
    virtual std::int32_t Size() const = 0;
    // A new stand-alone buffer holding copies of the end - begin elements at data, origin begin.
    virtual std::shared_ptr<ILocatableBuffer> CreateFromRange(const T* data,
                                                              const CLocation& range) const = 0;
    // A new stand-alone buffer of end - begin zero elements, origin begin.
    virtual std::shared_ptr<ILocatableBuffer> CreateZeroed(const CLocation& range) const = 0;
    std::shared_ptr<ILocatableBuffer> CreateEmpty(const CLocation& range) const {
        return CreateZeroed(range);
    }
};

template <class T> class CLocatableBuffer : public ILocatableBuffer<T> {
public:
    // The most elements a buffer holds: its size is a signed 32-bit count.
    static constexpr std::int64_t kMaxElements = std::numeric_limits<std::int32_t>::max();

    using Storage = std::vector<T, CDefaultInitAllocator<T>>;

    CLocatableBuffer() = default;
    explicit CLocatableBuffer(const CLocation& range)
        : m_elements(CheckedLength(range), T{}), m_origin(range.begin) {}
    CLocatableBuffer(const T* data, const CLocation& range)
        : m_elements(data, data + CheckedLength(range)), m_origin(range.begin) {}

    // Resizes to end - begin elements (new ones are zero, kept ones stay at their indexes), then
    // moves the origin to begin.
    void SetRange(const CLocation& range) override {
        const std::size_t length = CheckedLength(range);
        // Grown default-initialised, then zeroed: resize(length, T{}) inlined with constant ranges leads
        // GCC 12 to a false -Wstringop-overflow.
        const std::size_t kept = std::min(length, m_elements.size());
        m_elements.resize(length);
        std::fill(m_elements.begin() + kept, m_elements.end(), T{});
        m_origin = range.begin;
    }
    // Room for `count` elements in all, so that growing up to that many moves nothing.
    void Reserve(std::int32_t count) { m_elements.reserve(static_cast<std::size_t>(std::max(count, 0))); }
    // Grows the range by `count` elements at its end and returns the first of them, default-initialised
    // (plain numbers are left unwritten): for a reader that then writes every one, once.
    T* GrowUninitialized(std::int32_t count) {
        const std::size_t size = m_elements.size();
        if (count < 0 || static_cast<std::int64_t>(size) + count > kMaxElements)
            throw std::length_error("SL::CLocatableBuffer: range length out of bounds");
        m_elements.resize(size + static_cast<std::size_t>(count));
        return m_elements.data() + size;
    }
    CLocation Range() const override {
        return {m_origin, static_cast<std::int32_t>(m_origin + static_cast<std::int64_t>(m_elements.size()))};
    }

    void Swap(ILocatableBuffer<T>& other) override {
        auto& buffer = dynamic_cast<CLocatableBuffer&>(other);
        SwapBuffer(buffer);
    }
    void SwapBuffer(CLocatableBuffer& other) noexcept {
        m_elements.swap(other.m_elements);
        std::swap(m_origin, other.m_origin);
    }

    const T* Data() const override { return m_elements.empty() ? nullptr : m_elements.data(); }
    T* Data() override { return m_elements.empty() ? nullptr : m_elements.data(); }
    const T* End() const override {
        return m_elements.empty() ? nullptr : m_elements.data() + m_elements.size();
    }
    T* End() override { return m_elements.empty() ? nullptr : m_elements.data() + m_elements.size(); }
    const T* At(std::int32_t position) const override {
        return m_elements.data() + (std::int64_t{position} - m_origin);
    }
    T* At(std::int32_t position) override { return m_elements.data() + (std::int64_t{position} - m_origin); }
    std::int32_t Size() const override { return static_cast<std::int32_t>(m_elements.size()); }

    std::shared_ptr<ILocatableBuffer<T>> CreateFromRange(const T* data,
                                                         const CLocation& range) const override {
        return std::make_shared<CLocatableBuffer>(data, range);
    }
    std::shared_ptr<ILocatableBuffer<T>> CreateZeroed(const CLocation& range) const override {
        return std::make_shared<CLocatableBuffer>(range);
    }

    std::int32_t Origin() const { return m_origin; }
    // The elements themselves, for loops over the whole buffer.
    const Storage& Elements() const { return m_elements; }
    Storage& Elements() { return m_elements; }

    // Same elements (by T's ==, so a NaN never matches) and the same origin.
    bool IsEqualBuffer(const CLocatableBuffer& other) const {
        return m_origin == other.m_origin && m_elements == other.m_elements;
    }

protected:
    CLocatableBuffer(const CLocatableBuffer& other, bool copyElements)
        : ILocatable2D(), ILocatableBuffer<T>(),
          m_elements(copyElements ? other.m_elements : Storage()), m_origin(other.m_origin) {}

private:
    static std::size_t CheckedLength(const CLocation& range) {
        const std::int64_t length = RangeLength(range);
        if (length < 0 || length > kMaxElements)
            throw std::length_error("SL::CLocatableBuffer: range length out of bounds");
        return static_cast<std::size_t>(length);
    }

    Storage m_elements;
    std::int32_t m_origin = 0;
};

} // namespace SL
