#pragma once
// What an item editor shows, as it keeps it: model items with process-wide unique ids (never 0 or 1,
// always positive), and the owning list of a control, which finds an item by id in constant time.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CModelItemList;

class IControlModelItem {
public:
    virtual ~IControlModelItem() = default;
};

class AModelItem : public IControlModelItem {
public:
    // Takes the next id.
    explicit AModelItem(CModelItemList* owner = nullptr);
    AModelItem(const AModelItem&) = delete;
    AModelItem& operator=(const AModelItem&) = delete;

    std::int32_t Id() const { return m_id; }
    CModelItemList* OwnerList() const { return m_owner; }
    void SetOwnerList(CModelItemList* owner) { m_owner = owner; }

    // The id the next model item gets: 2 .. INT32_MAX, after INT32_MAX again 2.
    static std::int32_t PeekNextId();
    // Sets the counter (values below 2 give 2); for tests of the wrap.
    static void SetNextId(std::int64_t next);

private:
    CModelItemList* m_owner;
    std::int32_t m_id;
};

// Owns its model items, in document order.
class CModelItemList {
public:
    CModelItemList() = default;
    ~CModelItemList() { Clear(); }
    CModelItemList(const CModelItemList&) = delete;
    CModelItemList& operator=(const CModelItemList&) = delete;

    std::size_t Size() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    // None outside the list.
    AModelItem* At(std::int64_t index) const;
    // Appends and sets the item's owner to this list.
    AModelItem& Append(std::unique_ptr<AModelItem> item);
    // Inserts before `index` (clamped to the list).
    AModelItem& Insert(std::int64_t index, std::unique_ptr<AModelItem> item);
    // Deletes the item at `index`; false outside the list.
    bool Erase(std::int64_t index);
    // Deletes every item, first to last.
    void Clear();
    // The index of the item with the id, -1 when none.
    std::int32_t IndexOf(std::int32_t id) const;
    AModelItem* Find(std::int32_t id) const;

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    void Reindex() const;

    std::vector<std::unique_ptr<AModelItem>> m_items;
    mutable std::unordered_map<std::int32_t, std::int32_t> m_index;
    mutable bool m_indexValid = true;
};

std::int32_t IndexOfModelItem(const CModelItemList& list, std::int32_t id);
AModelItem* FindModelItem(const CModelItemList& list, std::int32_t id);
