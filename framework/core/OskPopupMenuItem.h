#pragma once
// The tree every popup menu is built as: items with a caption, an optional owned sub-menu and an
// enabled flag. A leaf has no sub-menu (an empty caption makes it a separator, still a leaf); leaves
// are numbered depth-first from 0, and a leaf's path is its position at each level.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class COskPopupMenuItem;

class COskPopupMenuItemList {
public:
    COskPopupMenuItemList() = default;
    COskPopupMenuItemList(const COskPopupMenuItemList&) = delete;
    COskPopupMenuItemList& operator=(const COskPopupMenuItemList&) = delete;

    COskPopupMenuItem& Append(std::unique_ptr<COskPopupMenuItem> item);
    // A new enabled leaf with that caption.
    COskPopupMenuItem& Append(const std::string& text);
    std::size_t Count() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    COskPopupMenuItem& operator[](std::size_t i) { return *m_items[i]; }
    const COskPopupMenuItem& operator[](std::size_t i) const { return *m_items[i]; }
    std::vector<std::unique_ptr<COskPopupMenuItem>>& Items() { return m_items; }
    const std::vector<std::unique_ptr<COskPopupMenuItem>>& Items() const { return m_items; }

private:
    std::vector<std::unique_ptr<COskPopupMenuItem>> m_items;
};

class COskPopupMenuItem {
public:
    COskPopupMenuItem() = default;
    explicit COskPopupMenuItem(std::string text, std::unique_ptr<COskPopupMenuItemList> subItems = nullptr,
                               bool enabled = true)
        : m_text(std::move(text)), m_subItems(std::move(subItems)), m_enabled(enabled) {}

    const std::string& Text() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsLeaf() const { return !m_subItems; }
    bool IsSeparator() const { return m_text.empty(); }
    COskPopupMenuItemList* SubItems() { return m_subItems.get(); }
    const COskPopupMenuItemList* SubItems() const { return m_subItems.get(); }
    // Gives the item an empty sub-menu when it has none.
    COskPopupMenuItemList& EnsureSubItems();
    void SetSubItems(std::unique_ptr<COskPopupMenuItemList> subItems) { m_subItems = std::move(subItems); }
    std::unique_ptr<COskPopupMenuItemList> TakeSubItems() { return std::move(m_subItems); }

private:
    std::string m_text;
    std::unique_ptr<COskPopupMenuItemList> m_subItems;
    bool m_enabled = true;
};

// Children first: an item whose sub-menu holds exactly one item that has a sub-menu of its own
// takes over that grandchild menu, so chains of single sub-menus flatten to their last level.
void CollapseSingleItemSubmenus(COskPopupMenuItem& item);
// The path of the leaf with that depth-first index; false (and an empty path) when the tree has
// fewer leaves.
bool FindPopupMenuItemPath(const COskPopupMenuItemList& items, std::int32_t leafIndex,
                           std::vector<std::int32_t>& path);
// The number of leaves, separators included.
std::int32_t CountPopupMenuLeaves(const COskPopupMenuItemList& items);
