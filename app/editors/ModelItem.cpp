/*
 * Hands out model ids from one process-wide counter and keeps a control's items in an owning
 * vector with an id-to-index map. Append keeps the map current. Insert and Erase shift indices, so
 * they mark the map stale, and IndexOf rebuilds it at the next lookup.
 */
#include "app/editors/ModelItem.h"

#include <limits>

namespace {

constexpr std::int64_t kFirstId = 2;
constexpr std::int64_t kLastId = std::numeric_limits<std::int32_t>::max();

// Wide enough never to overflow; kept within [kFirstId, kLastId].
std::int64_t g_nextId = kFirstId;

std::int32_t TakeId() {
    const auto id = static_cast<std::int32_t>(g_nextId);
    // Returns the current value and then advances: at 2147483647 that id is returned and the
    // counter goes back to 2.
    g_nextId = g_nextId >= kLastId ? kFirstId : g_nextId + 1;
    return id;
}

} // namespace

AModelItem::AModelItem(CModelItemList* owner) : m_owner(owner), m_id(TakeId()) {}

std::int32_t AModelItem::PeekNextId() { return static_cast<std::int32_t>(g_nextId); }

// Out-of-range values such as 0 or 2^31 restart the counter at 2.
void AModelItem::SetNextId(std::int64_t next) { g_nextId = next < kFirstId || next > kLastId ? kFirstId : next; }

AModelItem* CModelItemList::At(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(m_items.size()))
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

AModelItem& CModelItemList::Append(std::unique_ptr<AModelItem> item) {
    item->SetOwnerList(this);
    // The new index is the old size, and no earlier index moves, so the map stays valid.
    if (m_indexValid)
        m_index.emplace(item->Id(), static_cast<std::int32_t>(m_items.size()));
    m_items.push_back(std::move(item));
    return *m_items.back();
}

AModelItem& CModelItemList::Insert(std::int64_t index, std::unique_ptr<AModelItem> item) {
    if (index < 0)
        index = 0;
    // Indices at or past the end append, which keeps the map valid.
    if (index >= static_cast<std::int64_t>(m_items.size()))
        return Append(std::move(item));
    item->SetOwnerList(this);
    const auto it = m_items.insert(m_items.begin() + index, std::move(item));
    m_indexValid = false;
    return **it;
}

bool CModelItemList::Erase(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(m_items.size()))
        return false;
    m_items.erase(m_items.begin() + index);
    m_indexValid = false;
    return true;
}

void CModelItemList::Clear() {
    // First to last, as the editors expect.
    for (auto& item : m_items)
        item.reset();
    m_items.clear();
    m_index.clear();
    // An empty map matches an empty list, so it counts as valid.
    m_indexValid = true;
}

void CModelItemList::Reindex() const {
    m_index.clear();
    m_index.reserve(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_index.emplace(m_items[i]->Id(), static_cast<std::int32_t>(i));
    m_indexValid = true;
}

std::int32_t CModelItemList::IndexOf(std::int32_t id) const {
    // The map is rebuilt only after Insert or Erase; a missing id gives -1.
    if (!m_indexValid)
        Reindex();
    const auto it = m_index.find(id);
    return it == m_index.end() ? -1 : it->second;
}

// An unknown id gives -1, for which At returns null.
AModelItem* CModelItemList::Find(std::int32_t id) const { return At(IndexOf(id)); }

std::int32_t IndexOfModelItem(const CModelItemList& list, std::int32_t id) { return list.IndexOf(id); }

AModelItem* FindModelItem(const CModelItemList& list, std::int32_t id) { return list.Find(id); }
