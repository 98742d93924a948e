#pragma once
// Iterators over a shared-pointer list of channels that present each entry as the typed channel
// class T: four interface levels (dereference, step forward, step back, random access), one
// implementation template for all of them, and the value wrapper the collections hand out.
// An entry that is empty or not a T reads as null: the element cast is checked, never blind.
#include "sample/base/Entity.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace SL {

// C = 0: mutable iterator; C = 1: read-only iterator.
template <int C, class T> class CIteratorTraits {
public:
    using value_type = T;
    using element_type = std::conditional_t<C == 1, const T, T>;
    using pointer = element_type*;
    using reference = element_type&;
    using difference_type = std::int32_t;
};

template <int C, class T> class ITrivialIterator : public CObject, public CIteratorTraits<C, T> {
public:
    using typename CIteratorTraits<C, T>::pointer;
    using typename CIteratorTraits<C, T>::reference;
    ITrivialIterator* Clone() const override = 0;
    // The element; std::logic_error for an empty entry or one of another class.
    virtual reference operator*() const = 0;
    // The element, or null for an empty entry or one of another class.
    virtual pointer operator->() const = 0;
};

template <int C, class T> class IForwardIterator : public ITrivialIterator<C, T> {
public:
    IForwardIterator* Clone() const override = 0;
    virtual IForwardIterator& operator++() = 0;
};

template <int C, class T> class IBidirectionalIterator : public IForwardIterator<C, T> {
public:
    IBidirectionalIterator* Clone() const override = 0;
    virtual IBidirectionalIterator& operator--() = 0;
};

template <int C, class T> class IRandomAccessIterator : public IBidirectionalIterator<C, T> {
public:
    using typename CIteratorTraits<C, T>::pointer;
    using typename CIteratorTraits<C, T>::difference_type;
    IRandomAccessIterator* Clone() const override = 0;
    virtual IRandomAccessIterator& operator+=(int n) = 0;
    virtual IRandomAccessIterator& operator-=(int n) = 0;
    // Entries from other to this; 0 when other is not an iterator of the same kind.
    virtual difference_type operator-(const IRandomAccessIterator& other) const = 0;
    // The element n entries on, or null (empty or of another class); not bounds-checked.
    virtual pointer operator[](int n) const = 0;
    // This position lies before other's; false for an iterator of another kind.
    virtual bool operator<(const IRandomAccessIterator& other) const = 0;
};

// How an iterator reaches its elements in a vector of shared pointers to I, presented as T.
template <class Container, class T> class CSharedPtrContainerIteratorPolicyTyper {
public:
    using Stored = typename Container::value_type;
    template <int C> using Position = std::conditional_t<C == 1, const Stored*, Stored*>;

    // The entry as T, or null when it is empty or holds another class.
    static T* Cast(typename Stored::element_type* stored) { return dynamic_cast<T*>(stored); }
    static T* Get(const Stored* position) { return Cast(position->get()); }
    static T* GetAt(const Stored* position, int n) { return Cast(position[n].get()); }
};

// The one implementation of the four levels: a position in the list.
template <int C, class T, class P> class CRandomAccessIteratorImplement final : public IRandomAccessIterator<C, T> {
public:
    using Interface = IRandomAccessIterator<C, T>;
    using typename Interface::pointer;
    using typename Interface::reference;
    using typename Interface::difference_type;
    using Position = typename P::template Position<C>;

    explicit CRandomAccessIteratorImplement(Position position) : m_position(position) {}
    CRandomAccessIteratorImplement(const CRandomAccessIteratorImplement&) = default;

    CRandomAccessIteratorImplement* Clone() const override { return new CRandomAccessIteratorImplement(*this); }
    // Another implementation of the same kind at the same position.
    bool IsEqual(const CObject* other) const override {
        const auto* iterator = dynamic_cast<const CRandomAccessIteratorImplement*>(other);
        return iterator && iterator->m_position == m_position;
    }
    reference operator*() const override {
        pointer element = P::Get(m_position);
        if (!element)
            throw std::logic_error("SL iterator: no channel of this class at the position");
        return *element;
    }
    pointer operator->() const override { return P::Get(m_position); }
    CRandomAccessIteratorImplement& operator++() override {
        ++m_position;
        return *this;
    }
    CRandomAccessIteratorImplement& operator--() override {
        --m_position;
        return *this;
    }
    CRandomAccessIteratorImplement& operator+=(int n) override {
        m_position += n;
        return *this;
    }
    CRandomAccessIteratorImplement& operator-=(int n) override {
        m_position -= n;
        return *this;
    }
    difference_type operator-(const Interface& other) const override {
        const auto* iterator = dynamic_cast<const CRandomAccessIteratorImplement*>(&other);
        return iterator ? static_cast<difference_type>(m_position - iterator->m_position) : 0;
    }
    pointer operator[](int n) const override { return P::GetAt(m_position, n); }
    bool operator<(const Interface& other) const override {
        const auto* iterator = dynamic_cast<const CRandomAccessIteratorImplement*>(&other);
        return iterator && m_position < iterator->m_position;
    }

    Position GetPosition() const { return m_position; }

private:
    Position m_position;
};

// The value the collections hand out: owns one implementation (none for an empty iterator) and
// copies it by cloning. Every operation but Implementation needs an implementation
// (std::logic_error otherwise).
template <int C, class T> class CRandomAccessIterator : public CIteratorTraits<C, T> {
public:
    using Interface = IRandomAccessIterator<C, T>;
    using typename CIteratorTraits<C, T>::pointer;
    using typename CIteratorTraits<C, T>::reference;
    using typename CIteratorTraits<C, T>::difference_type;

    CRandomAccessIterator() = default;
    explicit CRandomAccessIterator(const Interface& implementation) : m_implementation(implementation.Clone()) {}
    CRandomAccessIterator(const CRandomAccessIterator& other)
        : m_implementation(other.m_implementation ? other.m_implementation->Clone() : nullptr) {}
    CRandomAccessIterator(CRandomAccessIterator&&) noexcept = default;
    CRandomAccessIterator& operator=(const CRandomAccessIterator& other) {
        if (this != &other)
            m_implementation.reset(other.m_implementation ? other.m_implementation->Clone() : nullptr);
        return *this;
    }
    CRandomAccessIterator& operator=(CRandomAccessIterator&&) noexcept = default;

    const Interface* Implementation() const { return m_implementation.get(); }
    Interface* Implementation() { return m_implementation.get(); }

    reference operator*() const { return *Checked(); }
    pointer operator->() const { return Checked().operator->(); }
    pointer operator[](int n) const { return Checked()[n]; }
    CRandomAccessIterator& operator++() {
        ++Checked();
        return *this;
    }
    CRandomAccessIterator& operator--() {
        --Checked();
        return *this;
    }
    CRandomAccessIterator& operator+=(int n) {
        Checked() += n;
        return *this;
    }
    CRandomAccessIterator& operator-=(int n) {
        Checked() -= n;
        return *this;
    }
    difference_type operator-(const CRandomAccessIterator& other) const { return Checked() - other.Checked(); }
    bool operator<(const CRandomAccessIterator& other) const { return Checked() < other.Checked(); }
    // Both empty, or implementations of the same kind at the same position.
    bool operator==(const CRandomAccessIterator& other) const {
        if (!m_implementation || !other.m_implementation)
            return !m_implementation && !other.m_implementation;
        return m_implementation->IsEqual(other.m_implementation.get());
    }

private:
    Interface& Checked() const {
        if (!m_implementation)
            throw std::logic_error("SL iterator: empty iterator");
        return *m_implementation;
    }

    std::unique_ptr<Interface> m_implementation;
};

} // namespace SL
