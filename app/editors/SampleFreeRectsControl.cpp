/*
 * Implements the sample control: its cache turns each CModelItem into a CItem and draws the item
 * id as text over the base drawing. Fill replaces all model items through a modifier and then lays
 * the control out. A finished move or resize writes the new rectangle back into the model item and
 * rebuilds the cache. Arrow keys step through the cache by list index.
 */
#include "app/editors/SampleFreeRectsControl.h"

#include "framework/core/OskTextWriter.h"

std::unique_ptr<AFreeRectsItem> CSampleFreeRectsControl::CCache::CreateItem(AModelItem& modelItem,
                                                                           std::int32_t index, std::int32_t) {
    // A model item of any other type gets no cache item: the cast yields null, and so does this
    // function.
    const auto* model = dynamic_cast<const CModelItem*>(&modelItem);
    if (!model)
        return nullptr;
    return std::make_unique<CItem>(*model, index);
}

bool CSampleFreeRectsControl::CCache::DrawItem(COskDrawContext& info, bool focused, AItem& item, std::int32_t look,
                                               const COskRect& viewRect, const CClipInfo& clip, bool feedback) {
    // The base drawing comes first so the id text lands on top of it; without a text writer only
    // the base drawing shows.
    ACache::DrawItem(info, focused, item, look, viewRect, clip, feedback);
    if (m_textWriter)
        m_textWriter->Draw(info, viewRect, std::to_string(item.Id()));
    return true;
}

bool CSampleFreeRectsControl::CreateCache(const CCacheSettings& settings, std::string&) {
    m_cache = std::make_unique<CCache>(settings);
    return true;
}

void CSampleFreeRectsControl::Fill(std::int32_t count, const COskSize& size, std::int32_t gap) {
    CModifier modifier(*this, 0);
    modifier.Clear();
    std::vector<std::unique_ptr<CModelItem>> items;
    for (std::int32_t i = 0; i < count; ++i) {
        // Items sit side by side on y 0; with size 40 wide and gap 8, item i=2 starts at x = 2 *
        // 48 = 96.
        const COskRect rect = COskRect::FromOriginSize({i * (size.cx + gap), 0}, size);
        items.push_back(std::make_unique<CModelItem>("item " + std::to_string(i + 1), rect));
    }
    modifier.AddItems(std::move(items), false);
    // The items are all added before this call, so the layout is computed from the complete new
    // set.
    UpdateFromValue();
}

void CSampleFreeRectsControl::OnOperationEnd(const COperation& operation, bool cancelled) {
    if (cancelled || (operation.kind != kOpMove && operation.kind != kOpResize))
        return;
    AModelItem* model = nullptr;
    const COskRect rect = OperatedRectOf(operation, model);
    CModifier modifier(*this, operation.pressedId);
    // An item that no longer exists, or an empty resulting rectangle, leaves the model untouched
    // and skips the rebuild.
    if (!modifier.Item() || IsEmptyItemRect(rect))
        return;
    modifier.Item()->SetItemRect(rect);
    // Without the rebuild, the cache items would keep showing the old rectangle.
    Rebuild(true, true);
}

AFreeRectsItem* CSampleFreeRectsControl::NeighbourItem(std::int32_t keyCode, ACacheItem* item) {
    if (!m_cache)
        return nullptr;
    if (keyCode == kOskKeyHome)
        return m_cache->EdgeItem(true);
    if (keyCode == kOskKeyEnd)
        return m_cache->EdgeItem(false);
    // With no current item, every key other than Home and End lands on index 0.
    if (!item)
        return m_cache->ItemAt(0);
    // Neighbours follow list order, not screen position: Left and Up step back one index, Right
    // and Down step forward one.
    if (keyCode == kOskKeyLeft || keyCode == kOskKeyUp)
        return m_cache->ItemAt(item->Index() - 1);
    if (keyCode == kOskKeyRight || keyCode == kOskKeyDown)
        return m_cache->ItemAt(item->Index() + 1);
    return nullptr;
}
