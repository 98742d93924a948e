/*
 * Implements the cache behind a free-rectangle control. It owns the items built from a model list
 * and splits the control's rectangle into nine regions around an embankment border. It converts
 * points and rectangles between view and content coordinates using scroll offsets, and it draws
 * items, areas, frames and drag feedback through a graph drawer from the resource factory. Rebuild
 * fills the items, while Layout computes the regions and then the scroll range. SetRects must run
 * before any drawing or hit test that reads the regions or the control rectangle.
 */
#include "app/editors/FreeRectsCache.h"

#include <algorithm>
#include <limits>

#include "app/controls/BufferValues.h"
#include "framework/core/OskResourceManager.h"
#include "framework/core/OskServices.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskViewManager.h"
#include "framework/gui/OskGraphDrawer.h"

namespace {

// Returns null when there is no resource manager or factory; each drawing method then skips its
// drawing.
std::unique_ptr<COskGraphDrawer> MakeDrawer() {
    COskResourceManager* resources = COskViewManager::ResourceManager();
    IOskResourceFactory* factory = resources ? resources->ResourceFactory() : nullptr;
    return factory ? factory->CreateGraphDrawer() : nullptr;
}

// Content, top and bottom strips move with the horizontal scroll, while the four corners move with
// neither scroll.
bool FollowsHorizontalScroll(std::int32_t region) {
    return region == AFreeRectsControl::kRegionContent || region == AFreeRectsControl::kRegionTop ||
           region == AFreeRectsControl::kRegionBottom;
}

bool FollowsVerticalScroll(std::int32_t region) {
    return region == AFreeRectsControl::kRegionContent || region == AFreeRectsControl::kRegionLeft ||
           region == AFreeRectsControl::kRegionRight;
}

// Clamps to the range 0 to INT32_MAX, so a negative extent or scroll maximum becomes 0 and a
// 64-bit sum that is too large is capped.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

COskPoint AFreeRectsItem::Centre() const {
    // Integer halves truncate, so the centre of (0,0,5,5) is (2,2).
    return {(m_rect.left + m_rect.right) / 2, (m_rect.top + m_rect.bottom) / 2};
}

COskRect AFreeRectsItem::InnerRect(const COskRect& rect) const {
    // Two pixels in on each side, so (10,10,30,20) becomes (12,12,28,18).
    return {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
}

void AFreeRectsItem::AppendTipLines(std::vector<std::string>&) const {}

AFreeRectsControl::ACache::ACache(const CCacheSettings& settings)
    : m_listBack(settings.listBackColor), m_embankmentBack(settings.embankmentBackColor),
      m_itemBack(settings.itemBackColor), m_itemSelect(settings.itemSelectColor),
      m_itemCurrent(settings.itemCurrentColor), m_dragAround(settings.dragAroundColor), m_drawer(MakeDrawer()),
      m_embankmentLeft(settings.embankmentLeft), m_embankmentTop(settings.embankmentTop),
      m_embankmentRight(settings.embankmentRight), m_embankmentBottom(settings.embankmentBottom),
      m_marginRight(settings.contentsMarginRight), m_marginBottom(settings.contentsMarginBottom) {}

AFreeRectsControl::ACache::~ACache() {
    m_current = nullptr;
    m_items.clear();
    m_panelPicture.Release();
}

bool AFreeRectsControl::ACache::Create(AFreeRectsControl& control) {
    // Having no panel picture is not an error; only a failed Acquire is logged and fails Create.
    if (!m_panelPicture.Bitmap())
        return true;
    if (m_panelPicture.Acquire())
        return true;
    if (COskTextOut* log = COskViewManager::LogOut())
        log->Printf("Unable to create bitmap for %s. : %s\n", control.TagName(), control.AbsoluteName().c_str());
    return false;
}

void AFreeRectsControl::ACache::ClearItems() {
    // OnChanged runs while the old items are still present.
    OnChanged();
    m_current = nullptr;
    for (auto& item : m_items)
        item.reset();
    m_items.clear();
}

void AFreeRectsControl::ACache::Rebuild(const CModelItemList& modelItems, bool, bool) {
    ClearItems();
    const auto count = static_cast<std::int32_t>(modelItems.Size());
    m_items.reserve(modelItems.Size());
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<AItem> item = CreateItem(*modelItems.At(i), i, count);
        // One failed item discards all items built so far, so the list is either complete or
        // empty, and OnRebuilt is then skipped.
        if (!item) {
            ClearItems();
            return;
        }
        m_items.push_back(std::move(item));
    }
    OnRebuilt(m_items, modelItems);
}

void AFreeRectsControl::ACache::Layout(AFreeRectsControl& control) {
    // Regions come first, because the scroll maxima read the content region's size.
    SetRects(control.Rect());
    UpdateScrollRange(control);
}

void AFreeRectsControl::ACache::SetRects(const COskRect& rc) {
    m_controlRect = rc;
    // With a control (0,0,100,60) and embankments of 10, 5, 10 and 5, the content region is
    // (10,5,90,55), the left strip (0,5,10,55) and the top strip (10,0,90,5). The corners fill the
    // rest, so the nine regions tile the control.
    const std::int32_t l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    const std::int32_t il = l + m_embankmentLeft, it = t + m_embankmentTop;
    const std::int32_t ir = r - m_embankmentRight, ib = b - m_embankmentBottom;
    m_regions[kRegionContent] = {il, it, ir, ib};
    m_regions[kRegionLeft] = {l, it, il, ib};
    m_regions[kRegionTop] = {il, t, ir, it};
    m_regions[kRegionRight] = {ir, it, r, ib};
    m_regions[kRegionBottom] = {il, ib, ir, b};
    m_regions[kRegionTopLeft] = {l, t, il, it};
    m_regions[kRegionBottomLeft] = {l, ib, il, b};
    m_regions[kRegionTopRight] = {ir, t, r, it};
    m_regions[kRegionBottomRight] = {ir, ib, r, b};
}

void AFreeRectsControl::ACache::UpdateScrollRange(AFreeRectsControl& control) {
    const std::int32_t oldWidth = m_extentWidth, oldHeight = m_extentHeight;
    std::int32_t width = 0, height = 0;
    ContentExtent(width, height);
    // Margins are added in 64-bit and then clamped, so a very large item edge cannot wrap.
    m_extentWidth = ClampToInt32(static_cast<std::int64_t>(width) + m_marginRight);
    m_extentHeight = ClampToInt32(static_cast<std::int64_t>(height) + m_marginBottom);
    // Scroll values are stored in units of kScrollUnit and converted to pixels here.
    if (const COskValue* v = control.VerticalRangeValue(0))
        m_scrollY = BufferInteger(v) * kScrollUnit;
    if (const COskValue* h = control.HorizontalRangeValue(0))
        m_scrollX = BufferInteger(h) * kScrollUnit;
    // While the control is flushing, only the extent and scroll are refreshed, and nothing is
    // written back.
    if (control.IsFlushing())
        return;
    if (oldWidth == m_extentWidth && oldHeight == m_extentHeight)
        return;
    // Order matters: the new range is written, the view scrolls to the current item, and only then
    // is the scroll clamped and written again.
    control.WriteScrollValues(true, false);
    control.ScrollToCurrent();
    bool clamped = false;
    // With an extent width of 500 and a content width of 200, MaxScrollX is 300, so a scroll of
    // 350 is pulled back to 300.
    if (m_scrollX > MaxScrollX()) {
        m_scrollX = MaxScrollX();
        clamped = true;
    }
    if (m_scrollY > MaxScrollY()) {
        m_scrollY = MaxScrollY();
        clamped = true;
    }
    if (clamped)
        control.WriteScrollValues(false, false);
    control.FlushOwnChanges();
}

void AFreeRectsControl::ACache::DrawItems(COskDrawContext& info, bool focused, const COskRect& rubberBand,
                                          const COperation& operation, AItem* pressed) {
    // The pressed item's original place is shaded first, the items are drawn over it, and its
    // moved or resized outline is drawn last on top.
    if (pressed)
        DrawDragFeedback(info, focused, operation, *pressed, true);
    DrawAllItems(info, focused, pressed);
    // Items inside the rubber band are redrawn in the rubber-band look over their normal drawing.
    if (!IsEmptyItemRect(rubberBand)) {
        std::vector<AItem*> inside;
        ItemsInRect(rubberBand.left, rubberBand.top, rubberBand.right, rubberBand.bottom, inside);
        DrawItemList(info, focused, kLookRubberBand, inside, pressed);
    }
    if (pressed)
        DrawDragFeedback(info, focused, operation, *pressed, false);
}

// Unselected items are drawn first and selected ones afterwards, so selections lie over
// overlapping neighbours. The current item is drawn last in the current look.
bool AFreeRectsControl::ACache::DrawAllItems(COskDrawContext& info, bool focused, const AItem* leftOut) {
    std::vector<AItem*> selected;
    for (const auto& owned : m_items) {
        AItem* item = owned.get();
        if (item == leftOut)
            continue;
        CClipInfo clip;
        const COskRect view = ToView(item->Rect(), clip, item);
        if (IsEmptyItemRect(view) || !info.IntersectsUpdate(view))
            continue;
        if (item->IsSelected())
            selected.push_back(item);
        else
            DrawItem(info, focused, *item, kLookNormal, view, clip, false);
    }
    for (AItem* item : selected) {
        CClipInfo clip;
        const COskRect view = ToView(item->Rect(), clip, item);
        DrawItem(info, focused, *item, kLookNormal, view, clip, false);
    }
    if (m_current && m_current != leftOut) {
        CClipInfo clip;
        const COskRect view = ToView(m_current->Rect(), clip, m_current);
        if (!IsEmptyItemRect(view))
            DrawItem(info, focused, *m_current, kLookCurrent, view, clip, false);
    }
    return true;
}

bool AFreeRectsControl::ACache::DrawItemList(COskDrawContext& info, bool focused, std::int32_t look,
                                             const std::vector<AItem*>& items, const AItem* leftOut) {
    bool drawn = false;
    const auto draw = [&](AItem* item) {
        CClipInfo clip;
        const COskRect view = ToView(item->Rect(), clip, item);
        if (IsEmptyItemRect(view))
            return;
        DrawItem(info, focused, *item, look, view, clip, false);
        drawn = true;
    };
    // The current look ignores the list and draws only the current item.
    if (look == kLookCurrent) {
        if (m_current)
            draw(m_current);
        return drawn;
    }
    for (AItem* item : items) {
        if (item != leftOut)
            draw(item);
    }
    return drawn;
}

bool AFreeRectsControl::ACache::DrawItem(COskDrawContext& info, bool, AItem& item, std::int32_t look,
                                         const COskRect& viewRect, const CClipInfo&, bool) {
    if (!m_drawer)
        return false;
    const COskColor& color = item.IsSelected() || look == kLookRubberBand ? m_itemSelect : m_itemBack;
    // The outer fill is the colour lightened by 100, and the inner fill, two pixels in, is the
    // colour itself, leaving a light border.
    FillRectClipped(*m_drawer, info, viewRect, LightenColor(color, 100), &m_controlRect);
    FillRectClipped(*m_drawer, info, item.InnerRect(viewRect), color, &m_controlRect);
    if (look == kLookCurrent)
        DrawFrame(*m_drawer, info, viewRect, m_itemCurrent, &m_controlRect);
    return true;
}

bool AFreeRectsControl::ACache::DrawArea(COskDrawContext& info, bool, std::int32_t region) {
    // Rejects region indices outside the table and empty regions.
    if (region < 0 || region >= kRegionCount)
        return false;
    const COskRect& rect = m_regions[region];
    if (rect.Width() < 1 || rect.Height() < 1)
        return false;
    // A panel picture draws the part of itself at the region's own position; otherwise the region
    // is filled with the embankment colour.
    if (COskStateBitmap* picture = m_panelPicture.Bitmap()) {
        picture->DrawPart(info, rect.TopLeft(), rect);
        return true;
    }
    if (m_drawer)
        m_drawer->FillRect(info, rect, m_embankmentBack);
    return true;
}

bool AFreeRectsControl::ACache::DrawBackground(COskDrawContext& info, bool) {
    if (m_drawer)
        FillRectClipped(*m_drawer, info, ContentArea(), m_listBack);
    return true;
}

bool AFreeRectsControl::ACache::DrawFocusFrame(COskDrawContext&, bool) { return true; }

bool AFreeRectsControl::ACache::DrawSelectionFrame(COskDrawContext& info, bool, const COskRect& viewRect) {
    if (!m_drawer)
        return false;
    FillRectClipped(*m_drawer, info, viewRect, m_dragAround);
    DrawFrame(*m_drawer, info, viewRect, m_itemSelect);
    return true;
}

void AFreeRectsControl::ACache::DrawDragFeedback(COskDrawContext& info, bool focused, const COperation& operation,
                                                 AItem& pressed, bool firstPass) {
    if (!m_drawer)
        return;
    // The first pass only shades the item's current place.
    if (firstPass) {
        const COskRect view = RectToView(pressed.Rect());
        FillRectClipped(*m_drawer, info, view, LightenColor(m_itemSelect, 100), &m_controlRect);
        return;
    }
    const std::int32_t zone = HitZone(operation.press, &pressed);
    // No clamping, so the feedback follows the pointer even past the content origin.
    const COskRect rect = OperatedRect(operation, pressed, zone, false, false);
    if (IsEmptyItemRect(rect))
        return;
    CClipInfo clip;
    const COskRect view = ToView(rect, clip, &pressed);
    if (IsEmptyItemRect(view))
        return;
    DrawItem(info, focused, pressed, kLookNormal, view, clip, true);
    DrawFrame(*m_drawer, info, view, m_itemCurrent, &m_controlRect);
}

COskRect AFreeRectsControl::ACache::OperatedRect(const COperation& operation, const AItem& item, std::int32_t zone,
                                                 bool clampX, bool clampY) const {
    if (operation.current == kNoPoint || operation.press == kNoPoint)
        return kEmptyItemRect;
    // The current point must map into the control rectangle, so a pointer outside the control
    // shows no feedback and produces no operated rectangle.
    if (!m_controlRect.Contains(ContentToView(operation.current)))
        return kEmptyItemRect;
    const std::int32_t dx = operation.current.x - operation.press.x;
    const std::int32_t dy = operation.current.y - operation.press.y;
    COskRect rect = item.Rect();
    // Item (10,10,50,30), press (20,20) and current (15,25) give dx -5 and dy 5, hence
    // (5,15,45,35). clampX and clampY push the left or top back to 0.
    if (operation.kind == kOpMove) {
        rect.Offset({dx, dy});
        if (clampX && rect.left < 0)
            rect.Offset({-rect.left, 0});
        if (clampY && rect.top < 0)
            rect.Offset({0, -rect.top});
    } else if (operation.kind == kOpResize) {
        // Each edge named by the zone moves by the delta but stops one pixel short of the opposite
        // edge. For example, a right edge at 50 with the left at 10 and dx -60 ends at 11.
        if (zone == kZoneLeft || zone == kZoneTopLeft || zone == kZoneBottomLeft)
            rect.left = std::min(rect.right - 1, rect.left + dx);
        if (zone == kZoneRight || zone == kZoneTopRight || zone == kZoneBottomRight)
            rect.right = std::max(rect.left + 1, rect.right + dx);
        if (zone == kZoneTop || zone == kZoneTopLeft || zone == kZoneTopRight)
            rect.top = std::min(rect.bottom - 1, rect.top + dy);
        if (zone == kZoneBottom || zone == kZoneBottomLeft || zone == kZoneBottomRight)
            rect.bottom = std::max(rect.top + 1, rect.bottom + dy);
    }
    return rect;
}

void AFreeRectsControl::ACache::OnChanged() {}

void AFreeRectsControl::ACache::ContentExtent(std::int32_t& width, std::int32_t& height) const {
    width = 0;
    height = 0;
    if (m_items.empty())
        return;
    // With items, the extent is the largest right and bottom edge measured from the content
    // origin; a single item at (100,0,150,20) gives 150 by 20.
    width = std::numeric_limits<std::int32_t>::min();
    height = std::numeric_limits<std::int32_t>::min();
    for (const auto& item : m_items) {
        width = std::max(width, item->Rect().right);
        height = std::max(height, item->Rect().bottom);
    }
}

void AFreeRectsControl::ACache::OnRebuilt(const CItems&, const CModelItemList&) {}

COskRect AFreeRectsControl::ACache::ToView(const COskRect& content, CClipInfo& clip, const AItem*) const {
    clip = CClipInfo();
    const COskRect view = RectToView(content);
    const COskRect& c = m_controlRect;
    // When the rectangle is fully outside the control or degenerate, the result is the empty
    // rectangle and every clip flag stays false.
    if (view.right <= c.left || view.left >= c.right || view.bottom <= c.top || view.top >= c.bottom ||
        view.Width() <= 0 || view.Height() <= 0)
        return kEmptyItemRect;
    if (RectIntersects(c, view, true))
        return view;
    // The view rectangle is returned unclipped; the flags mark which sides stick out, and
    // clip.rect holds the part inside the control.
    clip.left = view.left < c.left;
    clip.top = view.top < c.top;
    clip.right = view.right > c.right;
    clip.bottom = view.bottom > c.bottom;
    clip.rect = {std::max(view.left, c.left), std::max(view.top, c.top), std::min(view.right, c.right),
                 std::min(view.bottom, c.bottom)};
    return view;
}

AFreeRectsItem* AFreeRectsControl::ACache::ItemAt(std::int64_t index) const {
    // The index is checked in 64-bit, so negative or oversized values give null rather than
    // wrapping.
    if (index < 0 || index >= static_cast<std::int64_t>(m_items.size()))
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

AFreeRectsItem* AFreeRectsControl::ACache::HitItems(const COskPoint& viewPoint, std::vector<AItem*>& hits) const {
    const COskPoint p = ViewToContent(viewPoint);
    AItem* last = nullptr;
    for (const auto& item : m_items) {
        // Every item containing the point is appended in list order, and the last one is returned;
        // the result is null when none contains it.
        if (item->Rect().Contains(p)) {
            hits.push_back(item.get());
            last = item.get();
        }
    }
    return last;
}

void AFreeRectsControl::ACache::ItemsInRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                            std::vector<AItem*>& items) const {
    // The corners are normalised, so a band dragged in any direction selects the same items.
    const COskRect area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    for (const auto& item : m_items) {
        const COskRect& r = item->Rect();
        // Each item shrinks by half of min(8, size) on each side, at most 4 pixels, so the band
        // must reach into an item rather than only touch its edge. A 40 by 20 item shrinks by 4 on
        // each side.
        const std::int32_t sw = std::min(8, r.Width()) / 2;
        const std::int32_t sh = std::min(8, r.Height()) / 2;
        const COskRect shrunk{r.left + sw, r.top + sh, r.right - sw, r.bottom - sh};
        COskRect overlap;
        if (overlap.Intersect(shrunk, area))
            items.push_back(item.get());
    }
}

void AFreeRectsControl::ACache::SelectedIds(std::vector<std::int32_t>& ids) const {
    for (const auto& item : m_items) {
        if (item->IsSelected())
            ids.push_back(item->Id());
    }
}

AFreeRectsItem* AFreeRectsControl::ACache::EdgeItem(bool left) const {
    if (m_items.empty())
        return nullptr;
    // Probes the first or last visible content column at content row 0: a scroll of 100 with a
    // content width of 300 gives x 100 or 399. When no item is there, the first or last item in
    // the list is returned.
    const std::int32_t x = left ? m_scrollX : m_scrollX + ContentArea().Width() - 1;
    for (const auto& item : m_items) {
        const COskRect& r = item->Rect();
        if (r.left <= x && x < r.right && r.top <= 0 && 0 < r.bottom)
            return item.get();
    }
    return left ? m_items.front().get() : m_items.back().get();
}

std::int32_t AFreeRectsControl::ACache::MaxScrollX() const {
    // Extent minus visible size, clamped so a short extent gives 0.
    return ClampToInt32(static_cast<std::int64_t>(m_extentWidth) - ContentArea().Width());
}

std::int32_t AFreeRectsControl::ACache::MaxScrollY() const {
    return ClampToInt32(static_cast<std::int64_t>(m_extentHeight) - ContentArea().Height());
}

COskPoint AFreeRectsControl::ACache::ViewToContent(const COskPoint& p, std::int32_t region) const {
    // region must be a valid index into the region table, since it is used directly.
    const COskRect& r = m_regions[region];
    // With the content region's left at 10 and a scroll of 100, view x 15 maps to content x 105;
    // ContentToView reverses this.
    return {p.x - r.left + (FollowsHorizontalScroll(region) ? m_scrollX : 0),
            p.y - r.top + (FollowsVerticalScroll(region) ? m_scrollY : 0)};
}

COskPoint AFreeRectsControl::ACache::ContentToView(const COskPoint& p, std::int32_t region) const {
    const COskRect& r = m_regions[region];
    return {p.x + r.left - (FollowsHorizontalScroll(region) ? m_scrollX : 0),
            p.y + r.top - (FollowsVerticalScroll(region) ? m_scrollY : 0)};
}

COskRect AFreeRectsControl::ACache::RectToContent(const COskRect& rect, std::int32_t region) const {
    const COskPoint a = ViewToContent({rect.left, rect.top}, region);
    // Both corners get the same offset, so the rectangle keeps its size.
    const COskPoint b = ViewToContent({rect.right, rect.bottom}, region);
    return {a.x, a.y, b.x, b.y};
}

COskRect AFreeRectsControl::ACache::RectToView(const COskRect& rect, std::int32_t region) const {
    const COskPoint a = ContentToView({rect.left, rect.top}, region);
    const COskPoint b = ContentToView({rect.right, rect.bottom}, region);
    return {a.x, a.y, b.x, b.y};
}

bool AFreeRectsControl::ACache::IsVisible(const COskRect& viewRect, bool wholly) const {
    return RectIntersects(m_controlRect, viewRect, wholly);
}

std::int32_t AFreeRectsControl::ACache::RegionOf(const COskPoint& viewPoint) const {
    // Regions are tested in index order and the first match wins; the result is -1 when no region
    // contains the point.
    for (std::int32_t i = 0; i < kRegionCount; ++i) {
        if (m_regions[i].Contains(viewPoint))
            return i;
    }
    return -1;
}
