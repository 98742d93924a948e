#pragma once
// The geometry, scroll state and drawable items of one item editor: the nine regions, coordinate
// conversion, the content extent, hit tests, and the painting of background, items, rubber band, drag
// feedback and border regions. Each editor derives its own cache and items; the base draws plain
// rectangles in the script's colours through the platform's graph drawer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/BitmapOperator.h"
#include "app/editors/FreeRectsControl.h"

class COskGraphDrawer;

class AFreeRectsControl::ACache : public IFreeRectsControl::ICache {
public:
    using AItem = AFreeRectsItem;
    using CItems = std::vector<std::unique_ptr<AItem>>;

    // Looks of DrawItem.
    enum : std::int32_t { kLookNormal = 0, kLookCurrent = 1, kLookRubberBand = 2 };

    // What ToView tells DrawItem: the visible part (the empty marker when the item is wholly visible
    // or not visible) and which sides the control rectangle cut.
    struct CClipInfo {
        COskRect rect = kEmptyItemRect;
        bool left = false;
        bool top = false;
        bool right = false;
        bool bottom = false;
    };

    // Colours, widths and margins copied; the graph drawer made by the platform's resource factory.
    explicit ACache(const CCacheSettings& settings);
    virtual ~ACache();
    ACache(const ACache&) = delete;
    ACache& operator=(const ACache&) = delete;

    // Acquires the panel picture; false after "Unable to create bitmap for %s. : %s\n".
    virtual bool Create(AFreeRectsControl& control);
    // None stops the rebuild and leaves the cache without items.
    virtual std::unique_ptr<AItem> CreateItem(AModelItem& modelItem, std::int32_t index, std::int32_t count) = 0;
    // Clears the items and makes one per model item; the flags are for subclasses.
    virtual void Rebuild(const CModelItemList& modelItems, bool keepSelection, bool keepCurrent);
    // SetRects(control rectangle), then UpdateScrollRange.
    virtual void Layout(AFreeRectsControl& control);
    // Stores the control rectangle and computes the nine regions.
    virtual void SetRects(const COskRect& controlRect);
    // The extent from the items and margins, the scroll offsets from the bound values; publishes the
    // ranges when the extent changed.
    virtual void UpdateScrollRange(AFreeRectsControl& control);
    virtual void DrawItems(COskDrawContext& info, bool focused, const COskRect& rubberBand,
                           const COperation& operation, AItem* pressed);
    // Unselected items, then selected ones, then the current item; `leftOut` is skipped.
    virtual bool DrawAllItems(COskDrawContext& info, bool focused, const AItem* leftOut);
    virtual bool DrawItem(COskDrawContext& info, bool focused, AItem& item, std::int32_t look,
                          const COskRect& viewRect, const CClipInfo& clip, bool feedback);
    virtual bool DrawArea(COskDrawContext& info, bool focused, std::int32_t region);
    virtual bool DrawBackground(COskDrawContext& info, bool focused);
    virtual bool DrawFocusFrame(COskDrawContext& info, bool focused);
    virtual bool DrawSelectionFrame(COskDrawContext& info, bool focused, const COskRect& viewRect);
    virtual void DrawDragFeedback(COskDrawContext& info, bool focused, const COperation& operation, AItem& pressed,
                                  bool firstPass);
    // The item's rectangle as the move or resize gives it; empty when the current point has left the
    // control.
    virtual COskRect OperatedRect(const COperation& operation, const AItem& item, std::int32_t zone, bool clampX,
                                  bool clampY) const;
    // Called before the items are cleared.
    virtual void OnChanged();
    // The largest right and bottom over the items.
    virtual void ContentExtent(std::int32_t& width, std::int32_t& height) const;
    virtual void OnRebuilt(const CItems& items, const CModelItemList& modelItems);
    // The content rectangle in view coordinates; empty when it misses the control rectangle.
    virtual COskRect ToView(const COskRect& content, CClipInfo& clip, const AItem* item) const;

    // Draws the item list with a look (0 and 2: each item but `leftOut`; 1: the current item).
    bool DrawItemList(COskDrawContext& info, bool focused, std::int32_t look, const std::vector<AItem*>& items,
                      const AItem* leftOut);
    // Deletes every item (OnChanged first); no current item.
    void ClearItems();

    std::int32_t ItemCount() const { return static_cast<std::int32_t>(m_items.size()); }
    AItem* ItemAt(std::int64_t index) const;
    const CItems& Items() const { return m_items; }
    // Every item containing the view point, in item order; the last one (none when none).
    AItem* HitItems(const COskPoint& viewPoint, std::vector<AItem*>& hits) const;
    // Items whose rectangle, shrunk by half of min(8, size) on each side, meets the rectangle
    // between the two content points.
    void ItemsInRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::vector<AItem*>& items) const;
    void SelectedIds(std::vector<std::int32_t>& ids) const;
    // The first item spanning the visible left (or last column's) x on row 0, else the first (last) item.
    AItem* EdgeItem(bool left) const;
    std::int32_t MaxScrollX() const;
    std::int32_t MaxScrollY() const;
    COskPoint ViewToContent(const COskPoint& point, std::int32_t region = kRegionContent) const;
    COskPoint ContentToView(const COskPoint& point, std::int32_t region = kRegionContent) const;
    COskRect RectToContent(const COskRect& rect, std::int32_t region = kRegionContent) const;
    COskRect RectToView(const COskRect& rect, std::int32_t region = kRegionContent) const;
    // Whether the view rectangle meets (or lies wholly inside) the control rectangle.
    bool IsVisible(const COskRect& viewRect, bool wholly) const;
    // The region holding the view point, -1 outside the control.
    std::int32_t RegionOf(const COskPoint& viewPoint) const;

    AItem* CurrentItem() const { return m_current; }
    void SetCurrentItem(AItem* item) { m_current = item; }
    const COskRect& ControlRect() const { return m_controlRect; }
    const COskRect& Region(std::int32_t index) const { return m_regions[index]; }
    const COskRect& ContentArea() const { return m_regions[kRegionContent]; }
    std::int32_t ExtentWidth() const { return m_extentWidth; }
    std::int32_t ExtentHeight() const { return m_extentHeight; }
    std::int32_t ScrollX() const { return m_scrollX; }
    std::int32_t ScrollY() const { return m_scrollY; }
    void SetScroll(std::int32_t x, std::int32_t y) {
        m_scrollX = x;
        m_scrollY = y;
    }
    std::int32_t ContentsMarginRight() const { return m_marginRight; }
    std::int32_t ContentsMarginBottom() const { return m_marginBottom; }

    COskGraphDrawer* Drawer() const { return m_drawer.get(); }
    COskTextWriter* TextWriter() const { return m_textWriter; }
    void SetTextWriter(COskTextWriter* writer) { m_textWriter = writer; }
    CBitmapOperator& PanelPicture() { return m_panelPicture; }
    void SetPanelPicture(COskStateBitmap* bitmap) { m_panelPicture.SetBitmap(bitmap); }

    const COskColor& ListBackColor() const { return m_listBack; }
    const COskColor& EmbankmentBackColor() const { return m_embankmentBack; }
    const COskColor& ItemBackColor() const { return m_itemBack; }
    const COskColor& ItemSelectColor() const { return m_itemSelect; }
    const COskColor& ItemCurrentColor() const { return m_itemCurrent; }
    const COskColor& DragAroundColor() const { return m_dragAround; }

protected:
    COskColor m_listBack;
    COskColor m_embankmentBack;
    COskColor m_itemBack;
    COskColor m_itemSelect;
    COskColor m_itemCurrent;
    COskColor m_dragAround;
    std::unique_ptr<COskGraphDrawer> m_drawer;
    COskTextWriter* m_textWriter = nullptr;
    CBitmapOperator m_panelPicture;
    bool m_pictureHeld = false;
    COskRect m_controlRect = kEmptyItemRect;
    COskRect m_regions[kRegionCount] = {};
    std::int32_t m_extentWidth = 0;
    std::int32_t m_extentHeight = 0;
    std::int32_t m_scrollY = 0;
    std::int32_t m_scrollX = 0;
    std::int32_t m_embankmentLeft;
    std::int32_t m_embankmentTop;
    std::int32_t m_embankmentRight;
    std::int32_t m_embankmentBottom;
    std::int32_t m_marginRight;
    std::int32_t m_marginBottom;
    AItem* m_current = nullptr;
    CItems m_items;
};
