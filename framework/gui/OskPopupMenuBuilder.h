#pragma once
// Builds a popup menu tree from a sequence of keys through one item creator per menu level (level
// 0 makes the leaves, the last level the outermost sub-menus). A new item is appended to the current
// item of the level above (the root for the outermost level); a level whose creator gives nothing
// keeps filling its current sub-menu. Keys are visited once each, in order.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/OskPopupMenuItem.h"

template <class K> class IIterator {
public:
    virtual ~IIterator() = default;
    virtual bool HasNext() const = 0;
    virtual K Next() = 0;
};

// 0, 1, 2, ... up to (not including) a count.
template <class K> class CCountingIterator : public IIterator<K> {
public:
    explicit CCountingIterator(K count) : m_count(count) {}
    bool HasNext() const override { return m_next < m_count; }
    K Next() override { return m_next++; }

private:
    K m_count;
    K m_next{};
};

template <class K> class COskPopupMenuBuilder {
public:
    class IItemCreator {
    public:
        class IPrinter {
        public:
            virtual ~IPrinter() = default;
            virtual std::string Print(K key) = 0;
        };

        virtual ~IItemCreator() = default;
        // The item for the key, or none; a new item (flag true) is handed over to the builder.
        virtual std::pair<COskPopupMenuItem*, bool> Create(K key) = 0;
    };

    explicit COskPopupMenuBuilder(std::vector<std::unique_ptr<IItemCreator>> creators)
        : m_creators(std::move(creators)), m_current(m_creators.size(), nullptr) {}

    void Build(COskPopupMenuItem& root, IIterator<K>& keys) {
        const std::size_t levels = m_creators.size();
        while (keys.HasNext()) {
            const K key = keys.Next();
            for (std::size_t level = levels; level-- > 0;) {
                auto [item, isNew] = m_creators[level]->Create(key);
                if (!item)
                    continue;
                if (isNew) {
                    COskPopupMenuItem* parent = level + 1 < levels ? m_current[level + 1] : nullptr;
                    (parent ? *parent : root).EnsureSubItems().Append(std::unique_ptr<COskPopupMenuItem>(item));
                }
                m_current[level] = item;
            }
        }
    }

private:
    std::vector<std::unique_ptr<IItemCreator>> m_creators;
    std::vector<COskPopupMenuItem*> m_current;
};
