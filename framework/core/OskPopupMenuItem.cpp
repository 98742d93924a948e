/*
 * Builds and queries popup menu trees. Lists own their items through unique_ptr, and items own
 * their optional sub-menu. The free functions walk the tree recursively: one collapses single-item
 * sub-menu chains, one maps a depth-first leaf index to a path of per-level positions, and one
 * counts leaves.
 */
#include "framework/core/OskPopupMenuItem.h"

#include <algorithm>

// The returned reference stays valid after later appends, because the vector moves only the
// pointers and never the items.
COskPopupMenuItem& COskPopupMenuItemList::Append(std::unique_ptr<COskPopupMenuItem> item) {
    m_items.push_back(std::move(item));
    return *m_items.back();
}

COskPopupMenuItem& COskPopupMenuItemList::Append(const std::string& text) {
    return Append(std::make_unique<COskPopupMenuItem>(text));
}

COskPopupMenuItemList& COskPopupMenuItem::EnsureSubItems() {
    if (!m_subItems)
        m_subItems = std::make_unique<COskPopupMenuItemList>();
    return *m_subItems;
}

// Recursing into children first means inner chains are already collapsed. For example,
// A→[B→[C→[x,y]]] makes B take [x,y], and then A takes [x,y]. A single child that is a leaf is
// kept.
void CollapseSingleItemSubmenus(COskPopupMenuItem& item) {
    COskPopupMenuItemList* list = item.SubItems();
    if (!list)
        return;
    for (auto& child : list->Items())
        CollapseSingleItemSubmenus(*child);
    if (list->Count() == 1 && !(*list)[0].IsLeaf()) {
        // The old list (with the single child) dies when replaced.
        item.SetSubItems((*list)[0].TakeSubItems());
    }
}

namespace {

// `counter` is the depth-first number of the next leaf. The path is built while unwinding by
// inserting each level's position at the front. For [L0, S→[L1,L2], L3] and wanted 2, L2 matches,
// then 1 is inserted twice, giving [1,1].
bool FindPath(const COskPopupMenuItemList& items, std::int32_t wanted, std::int32_t& counter,
              std::vector<std::int32_t>& path) {
    if (counter > wanted)
        return false;
    for (std::size_t i = 0; i < items.Count(); ++i) {
        const COskPopupMenuItem& item = items[i];
        bool found;
        if (item.IsLeaf())
            found = counter++ == wanted;
        else
            found = FindPath(*item.SubItems(), wanted, counter, path);
        if (found) {
            path.insert(path.begin(), static_cast<std::int32_t>(i));
            return true;
        }
    }
    return false;
}

} // namespace

bool FindPopupMenuItemPath(const COskPopupMenuItemList& items, std::int32_t leafIndex,
                           std::vector<std::int32_t>& path) {
    path.clear();
    std::int32_t counter = 0;
    // Negative indexes are rejected before any search, so the path stays empty.
    if (leafIndex < 0)
        return false;
    if (FindPath(items, leafIndex, counter, path))
        return true;
    path.clear();
    return false;
}

std::int32_t CountPopupMenuLeaves(const COskPopupMenuItemList& items) {
    std::int32_t count = 0;
    for (const auto& item : items.Items())
        count += item->IsLeaf() ? 1 : CountPopupMenuLeaves(*item->SubItems());
    return count;
}
