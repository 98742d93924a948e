#pragma once
// The least an item editor implements: its own cache, item, model item and modifier. It fills
// itself with items named "item %d" laid out in a row and draws each item's id as "%d". No factory
// makes it; tests drive the framework through it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/FreeRectsCache.h"

class CSampleFreeRectsControl : public AFreeRectsControl {
public:
    class CModelItem : public AModelItem {
    public:
        CModelItem(std::string name, const COskRect& rect) : m_name(std::move(name)), m_rect(rect) {}
        const std::string& ItemName() const { return m_name; }
        const COskRect& ItemRect() const { return m_rect; }
        void SetItemRect(const COskRect& rect) { m_rect = rect; }

    private:
        std::string m_name;
        COskRect m_rect;
    };

    class CItem : public AFreeRectsItem {
    public:
        CItem(const CModelItem& model, std::int32_t index)
            : AFreeRectsItem(model.ItemRect(), index, model.Id()), m_name(model.ItemName()) {}
        void AppendTipLines(std::vector<std::string>& lines) const override { lines.push_back(m_name); }

    private:
        std::string m_name;
    };

    class CCache : public ACache {
    public:
        using ACache::ACache;
        std::unique_ptr<AItem> CreateItem(AModelItem& modelItem, std::int32_t index, std::int32_t count) override;
        bool DrawItem(COskDrawContext& info, bool focused, AItem& item, std::int32_t look, const COskRect& viewRect,
                      const CClipInfo& clip, bool feedback) override;
    };

    using CModifier = CModelItemModifier<CModelItem>;

    CSampleFreeRectsControl() = default;
    const char* TagName() const override { return "sampleFreeRectItemControl"; }
    bool CreateCache(const CCacheSettings& settings, std::string& error) override;
    ACache* Cache() const override { return m_cache.get(); }

    // Replaces the items by `count` items "item 1" .. of `size`, `gap` pixels apart in one row, and
    // lays the control out again.
    void Fill(std::int32_t count, const COskSize& size, std::int32_t gap);
    // Applies a finished move or resize to the pressed item.
    void OnOperationEnd(const COperation& operation, bool cancelled) override;
    // The item left or right of `item` in list order; Home and End give the edge items.
    ACacheItem* NeighbourItem(std::int32_t keyCode, ACacheItem* item) override;

private:
    std::unique_ptr<CCache> m_cache;
};
