#pragma once
// The typed view of a shared channel collection: the collection's operations, plus a vector face
// whose elements are the collection's channels seen as CChannel<N>. Views that share one untyped
// collection see each other's changes at once.
// Element reads check the class: an empty entry, a null channel or a channel of another format
// reads as null. Iterator arguments must be non-empty iterators of this view's list
// (std::invalid_argument otherwise).
#include "sample/channel/Channel.h"
#include "sample/channel/ChannelCollection.h"
#include "sample/channel/ChannelIterator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace SL {

// A vector of shared pointers to T, whatever the stored pointer type.
template <class T> class IStlSharedPtrVector {
public:
    using SizeType = std::uint32_t;
    using Value = std::shared_ptr<T>;
    using Iterator = CRandomAccessIterator<0, T>;
    using ConstIterator = CRandomAccessIterator<1, T>;

    virtual ~IStlSharedPtrVector() = default;
    // n entries that all share the one value.
    virtual void Assign(SizeType n, const Value& value) = 0;
    virtual SizeType Size() const = 0;
    virtual SizeType MaxSize() const = 0;
    virtual bool Empty() const = 0;
    virtual SizeType Capacity() const = 0;
    // Drops entries from the end, or appends copies of the value (empty entries without one).
    virtual void Resize(SizeType n, const Value& value) = 0;
    virtual void Resize(SizeType n) = 0;
    // std::length_error above MaxSize.
    virtual void Reserve(SizeType n) = 0;
    virtual ConstIterator Begin() const = 0;
    virtual Iterator Begin() = 0;
    virtual ConstIterator End() const = 0;
    virtual Iterator End() = 0;
    // Empty iterators: there is no reverse iteration.
    virtual ConstIterator RBegin() const = 0;
    virtual Iterator RBegin() = 0;
    virtual ConstIterator REnd() const = 0;
    virtual Iterator REnd() = 0;
    // The first or last entry; std::out_of_range when there is none.
    virtual const T* Front() const = 0;
    virtual T* Front() = 0;
    virtual const T* Back() const = 0;
    virtual T* Back() = 0;
    // Entry i; the index is not checked.
    virtual const T* operator[](SizeType i) const = 0;
    virtual T* operator[](SizeType i) = 0;
    // Entry i; std::out_of_range when i is not below Size.
    virtual const T* At(SizeType i) const = 0;
    virtual T* At(SizeType i) = 0;
    // Entry i now shares the value; std::out_of_range when i is not below Size.
    virtual void SetAt(SizeType i, const Value& value) = 0;
    // Entry i as a shared pointer, empty when it is not a T; std::out_of_range when i is not below Size.
    virtual Value GetAt(SizeType i) const = 0;
    virtual void Clear() = 0;
    virtual void PushBack(const Value& value) = 0;
    // Nothing on an empty vector.
    virtual void PopBack() = 0;
    virtual void Insert(Iterator position, SizeType n, const Value& value) = 0;
    // An iterator at the inserted entry.
    virtual Iterator Insert(Iterator position, const Value& value) = 0;
    // An iterator at the entry after the erased ones; Begin on an empty vector.
    virtual Iterator Erase(Iterator first, Iterator last) = 0;
    virtual Iterator Erase(Iterator position) = 0;

    Value SharedAt(SizeType i) const { return GetAt(i); }
};

// The vector face over any list of shared pointers to I whose entries are presented as T.
template <class I, class T> class CStlSharedPtrVectorMixin : public IStlSharedPtrVector<T> {
public:
    using Base = IStlSharedPtrVector<T>;
    using typename Base::ConstIterator;
    using typename Base::Iterator;
    using typename Base::SizeType;
    using typename Base::Value;
    using Container = std::vector<std::shared_ptr<I>>;
    using Policy = CSharedPtrContainerIteratorPolicyTyper<Container, T>;
    static constexpr SizeType kMaxSize = 0x1FFFFFFF;

    virtual const Container& List() const = 0;
    virtual Container& List() = 0;

    void Assign(SizeType n, const Value& value) override {
        CheckGrowth(n);
        List().assign(n, value);
    }
    SizeType Size() const override { return static_cast<SizeType>(List().size()); }
    SizeType MaxSize() const override { return kMaxSize; }
    bool Empty() const override { return List().empty(); }
    SizeType Capacity() const override { return static_cast<SizeType>(List().capacity()); }
    void Resize(SizeType n, const Value& value) override {
        CheckGrowth(n);
        List().resize(n, value);
    }
    void Resize(SizeType n) override { Resize(n, Value()); }
    void Reserve(SizeType n) override {
        CheckGrowth(n);
        List().reserve(n);
    }
    ConstIterator Begin() const override { return Make<1>(List().data()); }
    Iterator Begin() override { return Make<0>(List().data()); }
    ConstIterator End() const override { return Make<1>(List().data() + List().size()); }
    Iterator End() override { return Make<0>(List().data() + List().size()); }
    ConstIterator RBegin() const override { return {}; }
    Iterator RBegin() override { return {}; }
    ConstIterator REnd() const override { return {}; }
    Iterator REnd() override { return {}; }
    const T* Front() const override { return At(0); }
    T* Front() override { return At(0); }
    const T* Back() const override { return At(Size() - 1); }
    T* Back() override { return At(Size() - 1); }
    const T* operator[](SizeType i) const override { return Policy::Cast(List()[i].get()); }
    T* operator[](SizeType i) override { return Policy::Cast(List()[i].get()); }
    const T* At(SizeType i) const override { return Policy::Cast(List().at(i).get()); }
    T* At(SizeType i) override { return Policy::Cast(List().at(i).get()); }
    void SetAt(SizeType i, const Value& value) override { List().at(i) = value; }
    Value GetAt(SizeType i) const override { return std::dynamic_pointer_cast<T>(List().at(i)); }
    void Clear() override { List().clear(); }
    void PushBack(const Value& value) override {
        CheckGrowth(List().size() + 1);
        List().push_back(value);
    }
    void PopBack() override {
        if (!List().empty())
            List().pop_back();
    }
    void Insert(Iterator position, SizeType n, const Value& value) override {
        const std::size_t index = IndexOf(position);
        CheckGrowth(List().size() + n);
        List().insert(List().begin() + index, n, value);
    }
    Iterator Insert(Iterator position, const Value& value) override {
        const std::size_t index = IndexOf(position);
        CheckGrowth(List().size() + 1);
        List().insert(List().begin() + index, value);
        return Make<0>(List().data() + index);
    }
    Iterator Erase(Iterator first, Iterator last) override {
        const std::size_t from = IndexOf(first);
        const std::size_t to = IndexOf(last);
        if (to < from)
            throw std::invalid_argument("SL::IStlSharedPtrVector::Erase: range ends before it begins");
        if (List().empty())
            return Begin();
        List().erase(List().begin() + from, List().begin() + to);
        return Make<0>(List().data() + from);
    }
    Iterator Erase(Iterator position) override {
        const std::size_t index = IndexOf(position);
        if (List().empty())
            return Begin();
        if (index == List().size())
            throw std::invalid_argument("SL::IStlSharedPtrVector::Erase: no entry at the end position");
        List().erase(List().begin() + index);
        return Make<0>(List().data() + index);
    }

private:
    template <int C> using Implement = CRandomAccessIteratorImplement<C, T, Policy>;

    template <int C> static CRandomAccessIterator<C, T> Make(typename Policy::template Position<C> position) {
        return CRandomAccessIterator<C, T>(Implement<C>(position));
    }

    static void CheckGrowth(std::size_t n) {
        if (n > kMaxSize)
            throw std::length_error("SL::IStlSharedPtrVector: more entries than MaxSize");
    }

    // The index of a mutable iterator of this list, 0 to Size; std::invalid_argument for an empty
    // iterator, one of another kind or one outside this list.
    std::size_t IndexOf(const Iterator& iterator) {
        const auto* implementation = dynamic_cast<const Implement<0>*>(iterator.Implementation());
        if (!implementation)
            throw std::invalid_argument("SL::IStlSharedPtrVector: empty or foreign iterator");
        const std::less<const void*> before;
        const auto* position = implementation->GetPosition();
        const auto* first = List().data();
        const auto* last = first + List().size();
        if (before(position, first) || before(last, position))
            throw std::invalid_argument("SL::IStlSharedPtrVector: iterator of another list");
        return static_cast<std::size_t>(position - first);
    }
};

template <EBitDepth N>
class CTypedChannelCollection : public CStlSharedPtrVectorMixin<IChannel, CChannel<N>>, public IChannelCollection {
public:
    using Channel = CChannel<N>;
    using Mixin = CStlSharedPtrVectorMixin<IChannel, Channel>;
    using Mixin::Assign;
    using Mixin::Size;

    // A new collection of the wave format whose factory makes CChannel<N>; no channels.
    explicit CTypedChannelCollection(CWaveFormat format = CWaveFormat())
        : m_collection(std::make_shared<CChannelCollection>(format)) {
        m_collection->SetChannelFactory(CreateChannel<N>);
    }
    // Stands on the given collection (std::invalid_argument for an empty pointer).
    explicit CTypedChannelCollection(std::shared_ptr<CChannelCollection> collection)
        : m_collection(Checked(std::move(collection))) {}
    // A view over a new copy of the source's collection; deep: the channels are cloned.
    CTypedChannelCollection(const CTypedChannelCollection& source, bool deep)
        : Mixin(), IChannelCollection(),
          m_collection(std::make_shared<CChannelCollection>(*source.m_collection, deep)) {}
    CTypedChannelCollection& operator=(const CTypedChannelCollection&) = delete;

    const CChannelList& List() const override { return m_collection->List(); }
    CChannelList& List() override { return m_collection->List(); }

    std::shared_ptr<CChannelCollection> ChannelCollection() const { return m_collection; }
    // Stands on another collection from now on (std::invalid_argument for an empty pointer).
    void SetChannelCollection(std::shared_ptr<CChannelCollection> collection) {
        m_collection = Checked(std::move(collection));
    }

    CTypedChannelCollection* Clone() const override { return new CTypedChannelCollection(*this, true); }
    // A view of the same format over an equal collection.
    bool IsEqual(const CObject* other) const override {
        const auto* view = dynamic_cast<const CTypedChannelCollection*>(other);
        return view && m_collection->IsEqual(view->m_collection.get());
    }
    bool IsEqual(const CTypedChannelCollection& other) const { return m_collection->IsEqual(other.m_collection.get()); }
    void SetChannelCount(int count) override { m_collection->SetChannelCount(count); }
    void Normalize() override { m_collection->Normalize(); }
    bool IsValid() const override { return m_collection->IsValid(); }
    // The collection's test, then every channel a CChannel<N> or a null channel.
    bool IsConsistent() const override { return m_collection->IsConsistent() && HoldsOnlyOwnClasses(*m_collection); }
    bool IsStereo() const override { return m_collection->IsStereo(); }
    CWaveFormat WaveFormat() const override { return m_collection->WaveFormat(); }
    void SetRange(const CLocation& range) override { m_collection->SetRange(range); }
    CLocation Range() const override { return m_collection->Range(); }

    // Every non-empty entry of the collection is a CChannel<N> or a null channel.
    static bool HoldsOnlyOwnClasses(const CChannelCollection& collection) {
        for (const auto& channel : collection.List())
            if (channel && !dynamic_cast<const Channel*>(channel.get()) &&
                !dynamic_cast<const CNullChannel*>(channel.get()))
                return false;
        return true;
    }

private:
    static std::shared_ptr<CChannelCollection> Checked(std::shared_ptr<CChannelCollection> collection) {
        if (!collection)
            throw std::invalid_argument("SL::CTypedChannelCollection: no collection");
        return collection;
    }

    std::shared_ptr<CChannelCollection> m_collection;
};

// A view over a new list that shares the collection's channels, wave format and factory.
template <EBitDepth N>
std::shared_ptr<CTypedChannelCollection<N>> ToTypedChannelCollection(const CChannelCollection& collection) {
    return std::make_shared<CTypedChannelCollection<N>>(std::make_shared<CChannelCollection>(collection, false));
}

// The untyped collection behind the view.
template <EBitDepth N> std::shared_ptr<CChannelCollection> ToChannelCollection(std::shared_ptr<CTypedChannelCollection<N>> view) {
    return view ? view->ChannelCollection() : nullptr;
}

SL_EXTERN_SAMPLE_FORMAT_TEMPLATES(CTypedChannelCollection)

} // namespace SL
