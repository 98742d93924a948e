#pragma once
// The item editor both editors stand on: model items shown as free rectangles on a scrolled content
// area framed by four border strips, with selection, move/resize/rubber-band operations, auto-scroll,
// keys, wheel and drag and drop. Subclasses supply the cache (geometry and looks), the model items and
// what a finished operation does; scrolling is published through range values in 5-pixel units.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/DragDropOperator.h"
#include "app/editors/FreeRectsItem.h"
#include "app/editors/ModelItem.h"
#include "framework/gui/OskControl.h"

class COskStateBitmap;
class COskTextWriter;
class COskValue;

// The empty marker: all four coordinates of a rectangle, or both of a point.
inline constexpr std::int32_t kFreeRectsEmpty = static_cast<std::int32_t>(0x80000001u);
inline constexpr COskRect kEmptyItemRect{kFreeRectsEmpty, kFreeRectsEmpty, kFreeRectsEmpty, kFreeRectsEmpty};
inline constexpr COskPoint kNoPoint{kFreeRectsEmpty, kFreeRectsEmpty};
// The empty marker, or a rectangle without area.
bool IsEmptyItemRect(const COskRect& rect);

// Interfaces of the item editors' caches and items; they carry no behaviour.
class IFreeRectsControl {
public:
    class ICache {
    public:
        class IItem {
        public:
            virtual ~IItem() = default;
        };
        virtual ~ICache() = default;
    };
    virtual ~IFreeRectsControl() = default;
};

class AFreeRectsControl : public COskControl, public IFreeRectsControl, public CDragDropOperator::IHandler {
public:
    class ACache;
    class CKeyOperator;
    class CItemTipBarOperator;
    using AModelItem = ::AModelItem;
    using ACacheItem = AFreeRectsItem;
    template <class T> class CModelItemModifier;

    // Operation kinds; 3, 5 and 7 are the active ones.
    enum : std::int32_t {
        kOpNone = 0,
        kOpOutside = 1,
        kOpHoverItem = 2,
        kOpMove = 3,
        kOpHoverEdge = 4,
        kOpResize = 5,
        kOpHoverEmpty = 6,
        kOpRubberBand = 7,
    };
    // Hit zones of a point on an item.
    enum : std::int32_t {
        kZoneBody = 0,
        kZoneLeft = 1,
        kZoneTop = 2,
        kZoneRight = 3,
        kZoneBottom = 4,
        kZoneTopLeft = 5,
        kZoneTopRight = 6,
        kZoneBottomLeft = 7,
        kZoneBottomRight = 8,
        kZoneNone = 9,
    };
    // Regions of the control rectangle.
    enum : std::int32_t {
        kRegionContent = 0,
        kRegionLeft = 1,
        kRegionTop = 2,
        kRegionRight = 3,
        kRegionBottom = 4,
        kRegionTopLeft = 5,
        kRegionBottomLeft = 6,
        kRegionTopRight = 7,
        kRegionBottomRight = 8,
        kRegionCount = 9,
    };
    // Pixels per step of the scroll values.
    static constexpr std::int32_t kScrollUnit = 5;

    // The current mouse operation; points are in content coordinates.
    struct COperation {
        std::int32_t kind = kOpNone;
        std::int32_t flags = 0;
        COskPoint current = kNoPoint;
        COskPoint press = kNoPoint;
        COskPoint rubberStart = kNoPoint;
        COskPoint rubberEnd = kNoPoint;
        std::int32_t pressedId = 0;
        bool rightPress = false;

        void Reset() { *this = COperation(); }
        bool IsActive() const { return kind == kOpMove || kind == kOpResize || kind == kOpRubberBand; }
    };

    // What a hit tells the subclass.
    struct COperationInfo {
        std::int32_t zone = kZoneNone;
        COskPoint point;
        std::int32_t id = 0;
        COskRect rect = kEmptyItemRect;
    };

    // The script's geometry and colours, handed to CreateCache.
    struct CCacheSettings {
        std::int32_t embankmentLeft = 0;
        std::int32_t embankmentTop = 0;
        std::int32_t embankmentRight = 0;
        std::int32_t embankmentBottom = 0;
        std::int32_t contentsMarginRight = 0;
        std::int32_t contentsMarginBottom = 0;
        COskColor listBackColor{0x8000, 0x8000, 0x8000};
        COskColor embankmentBackColor{0, 0, 0};
        COskColor itemBackColor{0xCC00, 0xCC00, 0xCC00};
        COskColor itemSelectColor{0xCC00, 0x2000, 0x2000};
        COskColor itemCurrentColor{0x4000, 0xE000, 0xF000};
        COskColor dragAroundColor{0xC000, 0xC000, 0xC000};
    };

    AFreeRectsControl();
    ~AFreeRectsControl() override;

    // COskView / COskControl.
    void SetCapture(bool on) override;
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    bool OnMouse(const COskMouseInfo& info) override;
    bool OnWheel(const COskWheelInfo& info) override;
    bool OnKey(const COskKeyInfo& info) override;
    bool OnTimer(COskTick tick) override;
    bool OnDragDrop(COskDragDropInfo& info) override;
    bool OnBuffersChanged(const COskBufferList& changed) override;
    bool Activate() override;
    bool Deactivate() override;
    void UpdateFromValue() override;
    void SetFocus(bool on) override;
    const char* TagName() const override { return "freeRectItemControl"; }

    // Makes the cache from the settings; false with `error` fails ReadAttributes.
    virtual bool CreateCache(const CCacheSettings& settings, std::string& error) = 0;
    // The cache, none before CreateCache succeeded.
    virtual ACache* Cache() const = 0;
    virtual bool CanOperate(const COperationInfo& info);
    // Subclasses set the mouse cursor for the operation and zone.
    virtual void UpdateOperationCursor(const COperation& operation, std::int32_t zone, bool can);
    // Auto-scroll towards a view point during an operation.
    virtual void TrackPoint(const COskPoint& point, const COperation& operation);
    // Content coordinates; true when an offset changed.
    virtual bool ScrollIntoView(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                bool redraw, std::int32_t intervalMs, bool onlyIfOutside, bool keepX, bool keepY);
    // Drawn after the items and before the border regions.
    virtual void DrawOverlay(COskDrawContext& info) const;
    virtual void OnOperationBegin(const COperation& operation);
    virtual void OnOperationTrack(const COperation& operation);
    virtual void OnOperationEnd(const COperation& operation, bool cancelled);
    virtual void OnItemContextMenu(const COperationInfo& info);
    virtual void OnItemDoubleClick(const COperationInfo& info);
    // True when the subclass handled the deletion.
    virtual bool DeleteItems(const std::vector<std::int32_t>& ids);
    // The item in the direction of the framework key code from `item` (none: no item).
    virtual ACacheItem* NeighbourItem(std::int32_t keyCode, ACacheItem* item);
    // Shared by every item editor; always empty.
    virtual const std::vector<std::int32_t>& PendingItemIds() const;

    // The cache item at the position of the model item of that id; none when unknown.
    ACacheItem* ItemById(std::int32_t id) const;
    void SelectItemById(std::int32_t id);
    void SetCurrentById(std::int32_t id, bool ensureVisible);
    // The model item with the cache item's id, or none.
    AModelItem* ModelItemOf(const ACacheItem* item) const;
    // The rectangle the operation gives the pressed item, at least 1 pixel wide and high; empty (and
    // no model item) when the pressed id is unknown or the operated rectangle is empty.
    COskRect OperatedRectOf(const COperation& operation, AModelItem*& modelItem) const;
    // Rebuilds the cache from the model items, keeping selection and current item by id when asked.
    void Rebuild(bool keepSelection, bool keepCurrent);
    void SetCurrent(ACacheItem* item, bool select, bool exclusive, bool ensureVisible);
    void ClearSelection();
    // Selects the items of the smallest rectangle holding both (content coordinates).
    void SelectRange(const COskRect& a, const COskRect& b);
    // Selects the items meeting the rectangle between two content points (multi-select only).
    void SelectInRect(const COskPoint& corner1, const COskPoint& corner2);
    // Offsets inside the current item; false when there is no current item with an area.
    bool ScrollToCurrent(std::int32_t offsetX = 0, std::int32_t offsetY = 0);
    // Invalidates the whole control and lets the tip text follow.
    void Repaint();
    // Publishes the scroll offsets (and with resetRanges the scroll ranges) of each bound axis;
    // with flush the changes are delivered once after both axes.
    void WriteScrollValues(bool resetRanges, bool flush);
    // Ends the running operation (button up, Escape, focus loss, end of an item drag).
    void EndOperation(bool cancel);
    // Runs the in-place editor over the view rectangle (empty: the whole control); false without a
    // text writer or when the user did not confirm.
    bool EditItemText(std::string& text, const std::string& initial, const COskRect& viewRect);

    // The item editor that holds the mouse capture, none when none does.
    static AFreeRectsControl* CapturedEditor();

    const COperation& Operation() const { return m_operation; }
    CModelItemList& ModelItems() { return m_modelItems; }
    const CModelItemList& ModelItems() const { return m_modelItems; }
    CDragDropOperator& DragOperator() { return m_dragOperator; }
    CKeyOperator* KeyOperator() const { return m_keyOperator.get(); }
    CItemTipBarOperator* TipOperator() const { return m_tipOperator.get(); }
    // Hides the tip when there is a tip operator.
    void HideTip();
    // Refreshes the control's first bound value and delivers the changes.
    void RefreshOwnValue();

    bool IsItemDragEnabled() const { return m_enableItemDrag; }
    bool IsItemDropEnabled() const { return m_enableItemDrop; }
    bool IsAroundSelectEnabled() const { return m_enableAroundSelect; }
    bool IsMultiSelectEnabled() const { return m_enableMultiSelect; }
    bool KeepsCurrentItem() const { return m_keepCurrentItem; }
    bool IsFlushing() const { return m_flushing; }
    // The bound range values (none when unbound): current range lower, upper, scroll range lower, upper.
    COskValue* VerticalRangeValue(std::int32_t which) const { return m_vertical[which]; }
    COskValue* HorizontalRangeValue(std::int32_t which) const { return m_horizontal[which]; }
    COskValue* ActivateValue() const { return m_activate; }

    // Delivers the pending buffer changes with the flushing flag set.
    void FlushOwnChanges();

protected:
    // Sets the operation kind from a hit (Part of the mouse state machine).
    void SetOperationKind(const COskPoint& viewPoint, std::int32_t zone, bool pressed, bool can);

    // Script switches; subclass constructors change the defaults before the script is read.
    bool m_enableItemDrag = true;
    bool m_enableItemDrop = true;
    bool m_enableAroundSelect = true;
    bool m_enableMultiSelect = true;
    bool m_keepCurrentItem = true;

    COperation m_operation;

private:
    void ButtonDown(const COskMouseInfo& info, bool right);
    void ButtonUp(const COskMouseInfo& info);
    void TrackMouse(const COskMouseInfo& info);
    void Hover(const COskMouseInfo& info);
    void ItemClick(const COskMouseInfo& info, bool doubleClick);
    bool ReadOneAttribute(const COskScriptAttribute& attribute, CCacheSettings& settings, bool& handled,
                          std::string (&refs)[9], COskStateBitmap*& picture, COskTextWriter*& writer);
    void WriteAxis(COskValue* const (&values)[4], std::int32_t offset, std::int32_t visible, std::int32_t extent,
                   bool resetRanges);

    CDragDropOperator m_dragOperator;
    std::unique_ptr<CKeyOperator> m_keyOperator;
    std::unique_ptr<CItemTipBarOperator> m_tipOperator;
    CModelItemList m_modelItems;
    std::uint32_t m_lastAutoScroll = 0;
    bool m_autoScrolled = false;
    bool m_inTimer = false;
    bool m_flushing = false;
    bool m_writingScroll = false;
    COskValue* m_activate = nullptr;
    COskValue* m_vertical[4] = {};
    COskValue* m_horizontal[4] = {};
};

// The zone of a content point on an item (kZoneNone without an item or outside it); `offset`, when
// given, receives the point relative to the item's top-left corner.
std::int32_t HitZone(const COskPoint& contentPoint, const AFreeRectsItem* item, COskPoint* offset = nullptr);

// Typed access to a control's model items: the item of an id as T, replacing the whole list, and the
// rebuild of the control's cache. Nothing is committed by the destructor.
template <class T> class AFreeRectsControl::CModelItemModifier {
public:
    // Id 0 binds to no item.
    CModelItemModifier(AFreeRectsControl& control, std::int32_t id)
        : m_control(control), m_list(control.ModelItems()),
          m_item(id == 0 ? nullptr : dynamic_cast<T*>(m_list.Find(id))) {}
    virtual ~CModelItemModifier() = default;

    T* Item() const { return m_item; }
    AFreeRectsControl& Control() const { return m_control; }
    CModelItemList& List() const { return m_list; }
    void Clear() {
        m_item = nullptr;
        m_list.Clear();
    }
    // Appends the items in order, rebuilds the cache without keeping selection or current item and,
    // with refreshValue, refreshes the control's first value and delivers the changes.
    template <class U> void AddItems(std::vector<std::unique_ptr<U>> items, bool refreshValue) {
        for (auto& item : items)
            m_list.Append(std::move(item));
        m_control.Rebuild(false, false);
        if (refreshValue)
            m_control.RefreshOwnValue();
    }
    void ClearAndRebuild(bool rebuild, bool repaint) {
        Clear();
        if (rebuild)
            m_control.Rebuild(false, false);
        if (repaint)
            m_control.Repaint();
    }

private:
    AFreeRectsControl& m_control;
    CModelItemList& m_list;
    T* m_item;
};
