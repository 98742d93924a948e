/*
 * Turns script attributes into cache settings, buffer bindings and switches, then routes mouse,
 * key, wheel and timer events to the drag, key and tip operators and to the cache. One operation
 * record, m_operation, carries each gesture: ButtonDown fills it, TrackMouse updates it, and
 * ButtonUp or a cancel ends it through EndOperation, which calls the subclass hooks and resets it.
 * The current item and the selection live in the cache's items, and SetCurrent refreshes the
 * buffer views after each change. Scroll offsets stay in the cache and are written out to the
 * bound buffer values in units of kScrollUnit. ReadAttributes must run before Create, because it
 * makes the cache that Create sizes and the drag operator is attached only after that.
 */
#include "app/editors/FreeRectsControl.h"

#include <algorithm>
#include <cstdarg>

#include "app/controls/BufferValues.h"
#include "app/editors/FreeRectsCache.h"
#include "app/editors/ItemOperators.h"
#include "framework/core/OskBufferManager.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskTextWriter.h"
#include "framework/core/OskValue.h"
#include "framework/core/OskViewManager.h"
#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskCursor.h"
#include "framework/gui/OskPopupEdit.h"
#include "framework/gui/OskTimerTable.h"

namespace {

// The editor that last took the mouse through SetCapture. It is cleared on release, in
// EndOperation, in ItemClick and in the destructor. While it is set, uncaptured moves skip hover
// handling in every editor.
AFreeRectsControl* g_capturedEditor = nullptr;
// Set while SetCurrent has the views refreshed, so a view that reacts by setting the current item
// again does not start a second delivery of the same changes.
bool g_refreshingViews = false;

// Always returns false, so a caller can log and fail in one statement with `return LogLine(...)`.
// When there is no log output, nothing is printed but the result is still false.
bool LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool LogLine(const char* format, ...) {
    if (COskTextOut* log = COskViewManager::LogOut()) {
        va_list args;
        va_start(args, format);
        log->VPrintf(format, args);
        va_end(args);
    }
    return false;
}

// Sets the flag to true for one scope and then restores its earlier value rather than false, so an
// inner scope leaves an outer scope's true in place.
class CFlagScope {
public:
    explicit CFlagScope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~CFlagScope() { m_flag = m_saved; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

// Accepts null, so callers can pass the result of ItemById straight in.
void SetItemSelected(AFreeRectsItem* item, bool on) {
    // Ids 0 and 1 stand for no model item.
    if (item && item->Id() > 1)
        item->SetSelected(on);
}

// Indexed [axis][slot]: axis 0 is vertical and 1 is horizontal; slots run current lower, current
// upper, scroll lower, scroll upper. Entry [a][i] fills refs[1 + a*4 + i], so refs 1–4 are
// vertical and 5–8 horizontal, in the same order as the values[0..3] that WriteAxis writes.
const char* const kRangeNames[2][4] = {
    {"vCurrentRangeLowerValueRef", "vCurrentRangeUpperValueRef", "vScrollRangeLowerValueRef",
     "vScrollRangeUpperValueRef"},
    {"hCurrentRangeLowerValueRef", "hCurrentRangeUpperValueRef", "hScrollRangeLowerValueRef",
     "hScrollRangeUpperValueRef"},
};

} // namespace

// A zero-width or zero-height rectangle does not count as empty; only the marker or an inverted
// one does. For example, {5,5,5,9} is not empty, while {5,5,4,9} is.
bool IsEmptyItemRect(const COskRect& rect) {
    return rect == kEmptyItemRect || rect.right < rect.left || rect.bottom < rect.top;
}

// The item's InnerRect, taken in item-relative coordinates, splits the item into border bands and
// a body. Left wins over right and top over bottom when the bands overlap. If InnerRect gave
// {4,4,96,36} for a 100x40 item at (10,10), content point (12,12) gives relative (2,2), which is
// top-left, and (60,30) gives relative (50,20), which is the body. Offset is written only when the
// point is inside the item.
std::int32_t HitZone(const COskPoint& contentPoint, const AFreeRectsItem* item, COskPoint* offset) {
    if (!item || !item->Rect().Contains(contentPoint))
        return AFreeRectsControl::kZoneNone;
    const COskRect& r = item->Rect();
    const COskPoint relative{contentPoint.x - r.left, contentPoint.y - r.top};
    if (offset)
        *offset = relative;
    const COskRect inner = item->InnerRect({0, 0, r.Width(), r.Height()});
    const bool left = relative.x < inner.left;
    const bool right = !left && relative.x >= inner.right;
    const bool top = relative.y < inner.top;
    const bool bottom = !top && relative.y >= inner.bottom;
    if (top && left)
        return AFreeRectsControl::kZoneTopLeft;
    if (top && right)
        return AFreeRectsControl::kZoneTopRight;
    if (bottom && left)
        return AFreeRectsControl::kZoneBottomLeft;
    if (bottom && right)
        return AFreeRectsControl::kZoneBottomRight;
    if (left)
        return AFreeRectsControl::kZoneLeft;
    if (top)
        return AFreeRectsControl::kZoneTop;
    if (right)
        return AFreeRectsControl::kZoneRight;
    if (bottom)
        return AFreeRectsControl::kZoneBottom;
    return AFreeRectsControl::kZoneBody;
}

AFreeRectsControl::AFreeRectsControl() : m_dragOperator(true, true, "<unknown>:") {}

// The global capture pointer is cleared first so it never points at a destroyed editor. The
// operators and the drag binding are then released.
AFreeRectsControl::~AFreeRectsControl() {
    if (g_capturedEditor == this)
        g_capturedEditor = nullptr;
    m_modelItems.Clear();
    m_keyOperator.reset();
    m_tipOperator.reset();
    m_dragOperator.Detach();
}

AFreeRectsControl* AFreeRectsControl::CapturedEditor() { return g_capturedEditor; }

// Also records the capture globally; releasing clears the global only when this editor holds it.
void AFreeRectsControl::SetCapture(bool on) {
    COskControl::SetCapture(on);
    if (on)
        g_capturedEditor = this;
    else if (g_capturedEditor == this)
        g_capturedEditor = nullptr;
}

// Returns false only after logging a bad value for a name it recognises. For a name it does not
// know, it sets handled to false and returns true, leaving the attribute for others. refs[0] is
// the activation buffer and refs[1..8] are the range buffers.
bool AFreeRectsControl::ReadOneAttribute(const COskScriptAttribute& attribute, CCacheSettings& settings,
                                         bool& handled, std::string (&refs)[9], COskStateBitmap*& picture,
                                         COskTextWriter*& writer) {
    const std::string& name = attribute.name;
    const std::string& text = attribute.value;
    handled = true;
    const auto invalid = [&] { return LogLine("%s is invalid for %s. : %s : %s\n", name.c_str(), TagName(), AbsoluteName().c_str(),
                   text.c_str());
    };
    if (name == "activateValueRef") {
        if (!FindBuffer(text, Buffers()))
            return invalid();
        refs[0] = text;
        return true;
    }
    // The name is checked against all eight range names; each one must name an existing buffer.
    for (std::int32_t axis = 0; axis < 2; ++axis) {
        for (std::int32_t i = 0; i < 4; ++i) {
            if (name == kRangeNames[axis][i]) {
                if (!FindBuffer(text, Buffers()))
                    return invalid();
                refs[1 + axis * 4 + i] = text;
                return true;
            }
        }
    }
    if (name == "textWriterRef") {
        writer = OskFindTextWriter(text);
        return writer ? true : invalid();
    }
    if (name == "panelPictureRef") {
        picture = OskFindBitmap(text);
        return picture ? true : invalid();
    }
    struct CNumber {
        const char* name;
        std::int32_t* target;
    };
    // The numbers go into the settings that are later handed to CreateCache, not into the control
    // itself.
    const CNumber numbers[] = {
        {"embankmentLeft", &settings.embankmentLeft},
        {"embankmentTop", &settings.embankmentTop},
        {"embankmentRight", &settings.embankmentRight},
        {"embankmentBottom", &settings.embankmentBottom},
        {"contentsMarginRight", &settings.contentsMarginRight},
        {"contentsMarginBottom", &settings.contentsMarginBottom},
    };
    for (const CNumber& number : numbers) {
        if (name == number.name)
            return OskParseLong(text, *number.target) ? true : invalid();
    }
    struct CColour {
        const char* name;
        COskColor* target;
    };
    const CColour colours[] = {
        {"embankmentBackColor", &settings.embankmentBackColor}, {"listBackColor", &settings.listBackColor},
        {"itemBackColor", &settings.itemBackColor},             {"itemSelectColor", &settings.itemSelectColor},
        {"itemCurrentColor", &settings.itemCurrentColor},       {"dragAroundColor", &settings.dragAroundColor},
    };
    for (const CColour& colour : colours) {
        if (name == colour.name)
            return OskParseColor(text, *colour.target) ? true : invalid();
    }
    struct CSwitch {
        const char* name;
        bool* target;
    };
    // Unlike the numbers and colours, the switches write straight into the control's members. Any
    // nonzero integer counts as on.
    const CSwitch switches[] = {
        {"enableAroundSelect", &m_enableAroundSelect},
        {"enableMultiSelect", &m_enableMultiSelect},
        {"enableItemDrag", &m_enableItemDrag},
        {"enableItemDrop", &m_enableItemDrop},
    };
    for (const CSwitch& entry : switches) {
        if (name == entry.name) {
            std::int32_t value = 0;
            if (!OskParseLong(text, value))
                return invalid();
            *entry.target = value != 0;
            return true;
        }
    }
    handled = false;
    return true;
}

// The order is the base attributes, then the key operator, then the tip operator, then this
// control's own attributes. Each attribute this control handles is erased from the list, so only
// unhandled ones are left afterwards.
bool AFreeRectsControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    m_keyOperator = std::make_unique<CKeyOperator>(*this);
    if (!m_keyOperator->ReadAttributes(attributes))
        return LogLine("Unable to convert key operator for %s. : %s\n", TagName(), AbsoluteName().c_str());
    m_tipOperator = std::make_unique<CItemTipBarOperator>(*this);
    const std::int32_t tip = m_tipOperator->ReadAttributes(attributes);
    if (tip == CTipBarOperator::kFailed)
        return LogLine("Unable to convert tip bar operator for %s. : %s\n", TagName(), AbsoluteName().c_str());
    // Only kKeep keeps the tip operator. Any other result that is not a failure drops it, and the
    // editor then shows no tips.
    if (tip != CTipBarOperator::kKeep)
        m_tipOperator.reset();

    CCacheSettings settings;
    std::string refs[9];
    COskStateBitmap* picture = nullptr;
    COskTextWriter* writer = nullptr;
    for (auto it = attributes.begin(); it != attributes.end();) {
        bool handled = false;
        if (!ReadOneAttribute(*it, settings, handled, refs, picture, writer))
            return false;
        // erase returns the next element, so the iterator is advanced only when nothing was
        // removed.
        it = handled ? attributes.erase(it) : it + 1;
    }

    // The range refs are bound only when activateValueRef is given. Each axis is bound only when
    // all four of its refs are present, and m_valueRefs then gains that axis's current-lower ref.
    if (!refs[0].empty()) {
        m_activate = FindBuffer(refs[0], Buffers());
        m_valueRefs.emplace_back(refs[0]);
        for (std::int32_t axis = 0; axis < 2; ++axis) {
            const std::string* axisRefs = refs + 1 + axis * 4;
            if (std::any_of(axisRefs, axisRefs + 4, [](const std::string& r) { return r.empty(); }))
                continue;
            COskValue** values = axis == 0 ? m_vertical : m_horizontal;
            for (std::int32_t i = 0; i < 4; ++i)
                values[i] = FindBuffer(axisRefs[i], Buffers());
            m_valueRefs.emplace_back(axisRefs[0]);
        }
    }

    // Fails if the subclass reports an error or leaves the cache null; the message comes from the
    // subclass.
    std::string error;
    if (!CreateCache(settings, error) || !Cache())
        return LogLine("%s for %s. : %s \n", error.c_str(), TagName(), AbsoluteName().c_str());
    Cache()->SetTextWriter(writer);
    Cache()->SetPanelPicture(picture);
    return true;
}

// The cache acquires its picture and sizes its regions from the control rectangle before the drag
// operator is attached. A failed cache Create fails the whole Create.
bool AFreeRectsControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return false;
    ACache* cache = Cache();
    if (cache && !cache->Create(*this))
        return false;
    if (cache)
        cache->SetRects(m_rect);
    m_dragOperator.Attach(this, this);
    return true;
}

// Painting goes background, then the rubber-band frame under the items, then the items, then the
// subclass overlay, then each border region from kRegionLeft up, and the focus frame last. Start
// (50,80) and end (20,30) give the normalised band {20,30,50,80}. A right press yields no pressed
// item, so it draws no drag feedback.
void AFreeRectsControl::Draw(COskDrawContext& info) const {
    ACache* cache = Cache();
    if (!cache || !info.IntersectsUpdate(m_rect))
        return;
    const bool focused = HasFocus();
    cache->DrawBackground(info, focused);
    COskRect rubber = kEmptyItemRect;
    if (m_enableAroundSelect && m_operation.kind == kOpRubberBand) {
        const COskPoint& a = m_operation.rubberStart;
        const COskPoint& b = m_operation.rubberEnd;
        rubber = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        cache->DrawSelectionFrame(info, focused, cache->RectToView(rubber));
    }
    // pressedId 0 resolves to no item through ItemById.
    ACacheItem* pressed = m_operation.rightPress ? nullptr : ItemById(m_operation.pressedId);
    cache->DrawItems(info, focused, rubber, m_operation, pressed);
    DrawOverlay(info);
    for (std::int32_t region = kRegionLeft; region < kRegionCount; ++region)
        cache->DrawArea(info, focused, region);
    cache->DrawFocusFrame(info, focused);
}

void AFreeRectsControl::HideTip() {
    if (m_tipOperator)
        m_tipOperator->Hide();
}

// When the editor is uncaptured and the point is outside it, the base handles the event and any
// tip is hidden. While a move drag runs, the drag operator sees each event before anything else.
bool AFreeRectsControl::OnMouse(const COskMouseInfo& info) {
    const COskPoint point = info.Position();
    if (!m_captured && !m_rect.Contains(point)) {
        HideTip();
        return COskControl::OnMouse(info);
    }
    if (m_enableItemDrag && m_operation.kind == kOpMove) {
        const bool endsDrag = info.type == COskMouseInfo::kLeftUp && m_captured;
        const bool took = m_dragOperator.OnMouse(info);
        if (endsDrag) {
            // The drag operator released the capture: the move ends here, cancelled when the item
            // was dropped outside.
            HideTip();
            if (m_operation.IsActive()) {
                if (took) {
                    EndOperation(true);
                } else {
                    ButtonUp(info);
                    if (ACache* cache = Cache())
                        cache->UpdateScrollRange(*this);
                }
            }
            return true;
        }
        // The base control gets the event only when the drag operator did not take it.
        if (!took && COskControl::OnMouse(info)) {
            HideTip();
            return true;
        }
    } else if (COskControl::OnMouse(info)) {
        HideTip();
        return true;
    }
    // The tip and key operators see every event that reaches this point, before the switch acts on
    // it.
    if (m_tipOperator)
        m_tipOperator->OnMouse(info);
    if (m_keyOperator)
        m_keyOperator->OnMouse(info);
    switch (info.type) {
    case COskMouseInfo::kLeftDown:
        HideTip();
        if (!HasFocus())
            SetFocus(true);
        ButtonDown(info, false);
        return true;
    case COskMouseInfo::kLeftUp:
        HideTip();
        // A left-up without capture belongs to no gesture started here.
        if (!m_captured)
            return false;
        ButtonUp(info);
        if (ACache* cache = Cache())
            cache->UpdateScrollRange(*this);
        return true;
    // ItemClick also resets the operation and the global capture.
    case COskMouseInfo::kLeftDoubleClick:
        ItemClick(info, true);
        return false;
    case COskMouseInfo::kMove:
        if (m_captured) {
            TrackMouse(info);
            return true;
        }
        if (!g_capturedEditor)
            Hover(info);
        return false;
    // A right press changes the current item and selection through ButtonDown without capturing,
    // then opens the context menu at once.
    case COskMouseInfo::kRightDown:
        HideTip();
        if (!HasFocus())
            SetFocus(true);
        Invalidate();
        ButtonDown(info, true);
        ItemClick(info, false);
        return true;
    default:
        return false;
    }
}

// Uses the same hit path as ButtonDown but with pressed set to false, so only hover kinds are set.
// The tip shows only over an item's body, with every item under the point.
void AFreeRectsControl::Hover(const COskMouseInfo& info) {
    ACache* cache = Cache();
    if (!cache)
        return;
    const COskPoint point = info.Position();
    std::vector<ACacheItem*> hits;
    ACacheItem* item = cache->HitItems(point, hits);
    const COskPoint content = cache->ViewToContent(point);
    const std::int32_t zone = HitZone(content, item);
    COperationInfo operationInfo{zone, content, item ? item->Id() : 0, item ? item->Rect() : kEmptyItemRect};
    const bool can = CanOperate(operationInfo);
    SetOperationKind(point, zone, false, can);
    UpdateOperationCursor(m_operation, zone, can);
    if (zone == kZoneBody && m_tipOperator)
        m_tipOperator->ShowItems(hits, info);
    else
        HideTip();
}

// Maps a zone to an operation kind when the subclass allows it. Outside the content area the kind
// is kOpOutside; on a press, empty space starts a rubber band, the body starts a move and an edge
// starts a resize; without a press these become the matching hover kinds. When not allowed, a
// press or a running operation leaves the kind unchanged; otherwise it becomes hover-item over a
// body, or none.
void AFreeRectsControl::SetOperationKind(const COskPoint& viewPoint, std::int32_t zone, bool pressed, bool can) {
    ACache* cache = Cache();
    if (can) {
        if (!cache || !cache->ContentArea().Contains(viewPoint))
            m_operation.kind = kOpOutside;
        else if (pressed)
            m_operation.kind = zone == kZoneNone ? kOpRubberBand : zone == kZoneBody ? kOpMove : kOpResize;
        else
            m_operation.kind = zone == kZoneNone ? kOpHoverEmpty : zone == kZoneBody ? kOpHoverItem : kOpHoverEdge;
        return;
    }
    if (pressed || m_operation.IsActive())
        return;
    m_operation.kind = zone == kZoneBody ? kOpHoverItem : kOpNone;
}

// A left press records the press point, the current point and the modifiers; a right press only
// marks rightPress. Shift and Ctrl count only when they are the sole modifier.
void AFreeRectsControl::ButtonDown(const COskMouseInfo& info, bool right) {
    ACache* cache = Cache();
    if (!cache)
        return;
    const COskPoint point = info.Position();
    std::vector<ACacheItem*> hits;
    ACacheItem* item = cache->HitItems(point, hits);
    const COskPoint content = cache->ViewToContent(point);
    const std::int32_t zone = HitZone(content, item);
    const bool shiftOnly = info.modifiers == kOskShift;
    const bool ctrlOnly = info.modifiers == kOskCtrl;
    if (!right) {
        m_operation.current = content;
        m_operation.press = content;
        m_operation.flags = info.modifiers;
    } else {
        m_operation.rightPress = true;
    }
    COperationInfo operationInfo{zone, content, item ? item->Id() : 0, item ? item->Rect() : kEmptyItemRect};
    const bool can = CanOperate(operationInfo);
    if (zone == kZoneNone) {
        if (!right && cache->ContentArea().Contains(point)) {
            // A plain press on empty content clears the selection, and also the current item
            // unless m_keepCurrentItem is set. A Shift or Ctrl press keeps both, so the rubber
            // band adds to the selection.
            if (!shiftOnly && !ctrlOnly) {
                ClearSelection();
                if (!m_keepCurrentItem)
                    SetCurrent(nullptr, true, true, true);
                Repaint();
            }
            m_operation.kind = kOpRubberBand;
            m_operation.rubberStart = content;
            m_operation.rubberEnd = content;
            Invalidate();
            SetCapture(true);
        }
    } else {
        SetOperationKind(point, zone, true, can);
        // Only an allowed press on an item with a model item gets pressed feedback and can be
        // found again by OperatedRectOf.
        if (can && ModelItemOf(item))
            m_operation.pressedId = item->Id();
        // Pressing on an item outside the content area changes neither the selection nor the
        // current item.
        if (m_operation.kind == kOpOutside) {
            Repaint();
        } else {
            ACacheItem* current = cache->CurrentItem();
            ACacheItem* newCurrent = item;
            bool select = true;
            bool exclusive = true;
            // item is not null here, because HitZone returns kZoneNone for null. Ctrl toggles the
            // item's selection. Unselecting it also drops the current item unless
            // m_keepCurrentItem is set. The selection is cleared only when multi-select is off.
            if (!right && ctrlOnly) {
                select = !item->IsSelected();
                SetItemSelected(item, select);
                if (!select && !m_keepCurrentItem)
                    newCurrent = nullptr;
                exclusive = !m_enableMultiSelect;
            } else if (!right && shiftOnly && m_enableMultiSelect && current) {
                ClearSelection();
                SelectRange(current->Rect(), item->Rect());
                exclusive = false;
            }
            SetCurrent(newCurrent, select, exclusive, false);
            Repaint();
            if (!right)
                SetCapture(true);
        }
    }
    UpdateOperationCursor(m_operation, zone, can);
    // Only a left press is a subclass operation; a right press ends in the context menu instead.
    if (!right)
        OnOperationBegin(m_operation);
}

// Only move, resize and rubber band react to tracking. Every other kind returns before
// OnOperationTrack and the repaint.
void AFreeRectsControl::TrackMouse(const COskMouseInfo& info) {
    ACache* cache = Cache();
    if (!cache)
        return;
    const COskPoint point = info.Position();
    m_operation.current = cache->ViewToContent(point);
    m_operation.flags = info.modifiers;
    switch (m_operation.kind) {
    case kOpMove:
    case kOpResize:
        TrackPoint(point, m_operation);
        break;
    case kOpRubberBand:
        if (m_enableAroundSelect) {
            TrackPoint(point, m_operation);
            // Converted again because TrackPoint may just have scrolled, which changes the content
            // point under the same view point.
            const COskPoint content = cache->ViewToContent(point);
            const COskRect& area = cache->ContentArea();
            // Keeps the band end inside [0, scroll + area size]. For example, with scrollX 200 and
            // width 300, x is clamped to 0..500.
            m_operation.rubberEnd = {std::clamp(content.x, 0, std::max(0, cache->ScrollX() + area.Width())),
                                     std::clamp(content.y, 0, std::max(0, cache->ScrollY() + area.Height()))};
        }
        break;
    default:
        return;
    }
    OnOperationTrack(m_operation);
    Repaint();
}

// The release point becomes the final current point and band end before the operation ends
// uncancelled.
void AFreeRectsControl::ButtonUp(const COskMouseInfo& info) {
    if (ACache* cache = Cache()) {
        const COskPoint content = cache->ViewToContent(info.Position());
        m_operation.current = content;
        m_operation.flags = info.modifiers;
        if (m_operation.kind == kOpRubberBand && m_enableAroundSelect)
            m_operation.rubberEnd = content;
    }
    EndOperation(false);
}

// The band's selection is applied before OnOperationEnd, so the subclass sees it. Capture and
// cursor are restored first, and the values changed during the operation are flushed last.
void AFreeRectsControl::EndOperation(bool cancel) {
    if (m_captured)
        SetCapture(false);
    COskCursor::Instance().ResetCursor();
    if (!cancel && m_operation.kind == kOpRubberBand && m_enableAroundSelect)
        SelectInRect(m_operation.rubberStart, m_operation.rubberEnd);
    // A copy: the subclass may rebuild or run a nested loop.
    const COperation finished = m_operation;
    OnOperationEnd(finished, cancel);
    m_operation.Reset();
    if (g_capturedEditor == this)
        g_capturedEditor = nullptr;
    Repaint();
    FlushOwnChanges();
}

// Both double-click and context menu get the zone, content point, id and rectangle of the last
// item under the point, or id 0 and the empty marker.
void AFreeRectsControl::ItemClick(const COskMouseInfo& info, bool doubleClick) {
    ACache* cache = Cache();
    const COskPoint point = info.Position();
    if (cache && cache->ContentArea().Contains(point)) {
        COskCursor::Instance().ResetCursor();
        std::vector<ACacheItem*> hits;
        ACacheItem* item = cache->HitItems(point, hits);
        const COskPoint content = cache->ViewToContent(point);
        const COperationInfo operationInfo{HitZone(content, item), content, item ? item->Id() : 0,
                                           item ? item->Rect() : kEmptyItemRect};
        // The subclass may open a menu or an editor with a loop of its own: nothing of the cache is
        // held across the call.
        if (doubleClick)
            OnItemDoubleClick(operationInfo);
        else
            OnItemContextMenu(operationInfo);
    }
    // Resets even when the click was outside the content area.
    m_operation.Reset();
    if (g_capturedEditor == this)
        g_capturedEditor = nullptr;
}

// The drag and tip operators see every key the base does not take. While an operation runs, any
// key-down other than Escape is swallowed. The key operator's result wins when it handles the key.
bool AFreeRectsControl::OnKey(const COskKeyInfo& info) {
    if (COskControl::OnKey(info))
        return true;
    if (m_enableItemDrag)
        m_dragOperator.OnKey(info);
    if (m_tipOperator)
        m_tipOperator->OnKey(info);
    HideTip();
    bool result = false;
    if (info.kind == COskKeyInfo::kDown) {
        // Swallowed so that navigation or deletion cannot change the items in the middle of a
        // move, resize or band.
        if (m_operation.IsActive() && info.code != kOskKeyEscape) {
            result = true;
        } else if (info.code == kOskKeyHome || info.code == kOskKeyEnd) {
            ACache* cache = Cache();
            ACacheItem* current = cache ? cache->CurrentItem() : nullptr;
            if (ACacheItem* item = NeighbourItem(info.code, current)) {
                const bool shiftOnly = info.modifiers == kOskShift;
                if (shiftOnly && current)
                    SelectRange(current->Rect(), item->Rect());
                SetCurrent(item, true, !shiftOnly, true);
                Repaint();
                result = true;
            }
        } else if (info.code == kOskKeyEscape) {
            const bool running = m_operation.IsActive();
            EndOperation(true);
            ScrollToCurrent();
            result = running;
        } else if (info.code == kOskKeyDelete) {
            std::vector<std::int32_t> ids;
            if (ACache* cache = Cache())
                cache->SelectedIds(ids);
            if (!ids.empty())
                result = DeleteItems(ids);
        }
    }
    if (m_keyOperator && m_keyOperator->OnKey(info))
        return true;
    return result;
}

// kind 0 scrolls vertically and 1 horizontally; other kinds are ignored. The pointer must be over
// the content region or a region beside it on the scrolling axis, unless the editor holds capture.
bool AFreeRectsControl::OnWheel(const COskWheelInfo& info) {
    if (COskControl::OnWheel(info))
        return true;
    ACache* cache = Cache();
    if (!cache || (info.kind != 0 && info.kind != 1))
        return false;
    const bool vertical = info.kind == 0;
    const std::int32_t region = cache->RegionOf(info.Position());
    const bool inside = vertical ? region == kRegionContent || region == kRegionLeft || region == kRegionRight
                                 : region == kRegionContent || region == kRegionTop || region == kRegionBottom;
    if (!inside && !m_captured)
        return false;
    if (m_tipOperator)
        m_tipOperator->OnWheel(info);
    // The division truncates toward zero: a delta of 2500 gives 2 notches, and 999 gives 0, which
    // still writes the values and returns true. A positive delta scrolls up or left, because the
    // step is subtracted. The 64-bit math keeps a huge delta from overflowing before the clamp.
    const auto notches = static_cast<std::int64_t>(info.delta / 1000.0);
    const std::int64_t step = notches * kScrollUnit;
    std::int32_t x = cache->ScrollX(), y = cache->ScrollY();
    if (vertical)
        y = static_cast<std::int32_t>(std::clamp<std::int64_t>(y - step, 0, cache->MaxScrollY()));
    else
        x = static_cast<std::int32_t>(std::clamp<std::int64_t>(x - step, 0, cache->MaxScrollX()));
    const bool changed = x != cache->ScrollX() || y != cache->ScrollY();
    cache->SetScroll(x, y);
    if (changed)
        Invalidate();
    WriteScrollValues(false, true);
    return true;
}

// m_inTimer stays true during the call, so SetFocus(false) from any timer handler is ignored. The
// first of base, key and tip operator that handles the tick stops the chain.
bool AFreeRectsControl::OnTimer(COskTick tick) {
    CFlagScope scope(m_inTimer);
    bool handled = COskControl::OnTimer(tick);
    if (!handled && m_keyOperator)
        handled = m_keyOperator->OnTimer(tick);
    if (!handled && m_tipOperator)
        handled = m_tipOperator->OnTimer(tick);
    return handled;
}

void AFreeRectsControl::SetFocus(bool on) {
    if (!on && m_inTimer)
        return;
    // Read before the base call, so losing focus can be told apart from an unfocused editor being
    // told to unfocus.
    const bool had = HasFocus();
    COskControl::SetFocus(on);
    const bool losing = !on && had;
    // Losing focus cancels any running operation.
    if (losing)
        EndOperation(true);
    if (m_keyOperator)
        m_keyOperator->OnFocus(on);
    if (losing)
        HideTip();
}

// The cache's regions follow every resize of the control.
void AFreeRectsControl::SetRect(const COskRect& rect) {
    COskControl::SetRect(rect);
    if (ACache* cache = Cache())
        cache->SetRects(rect);
}

bool AFreeRectsControl::OnDragDrop(COskDragDropInfo& info) { return m_dragOperator.OnDragDrop(info); }

bool AFreeRectsControl::OnBuffersChanged(const COskBufferList& changed) {
    if (!COskControl::OnBuffersChanged(changed))
        return false;
    if (m_tipOperator)
        m_tipOperator->Update();
    // Fires only when an axis is bound and the activation value is nonzero. The value is reset to
    // 0 before focus is taken, so each request is handled once.
    if ((m_vertical[0] || m_horizontal[0]) && m_activate && BufferInteger(m_activate) != 0) {
        SetBufferValue(m_activate, 0, Buffers());
        SetFocus(true);
    }
    return true;
}

bool AFreeRectsControl::Activate() {
    // The range values are reset to 0..extent before the base activation, without flushing.
    WriteScrollValues(true, false);
    return COskControl::Activate();
}

bool AFreeRectsControl::Deactivate() { return COskControl::Deactivate(); }

void AFreeRectsControl::UpdateFromValue() {
    if (ACache* cache = Cache())
        cache->Layout(*this);
}

bool AFreeRectsControl::CanOperate(const COperationInfo&) { return true; }

void AFreeRectsControl::UpdateOperationCursor(const COperation&, std::int32_t, bool) {}

// Scrolls automatically while the pointer is within 10 pixels around the control rectangle; beyond
// that, nothing happens. With scrollX 100, width 300, area.left 20 and point.x 10, c.x is 90,
// which is below 100, so the target x is 100 − stepX, one step before the visible left edge. The
// step is at least one unit, or the margin when that is larger. Calls are throttled to one every
// 50 ms.
void AFreeRectsControl::TrackPoint(const COskPoint& point, const COperation&) {
    ACache* cache = Cache();
    if (!cache)
        return;
    const COskRect& rc = m_rect;
    if (point.x < rc.left - 10 || point.y < rc.top - 10 || point.x >= rc.right + 10 || point.y >= rc.bottom + 10)
        return;
    const std::int32_t stepX = std::max(kScrollUnit, cache->ContentsMarginRight());
    const std::int32_t stepY = std::max(kScrollUnit, cache->ContentsMarginBottom());
    const COskRect& area = cache->ContentArea();
    const std::int32_t sx = cache->ScrollX(), sy = cache->ScrollY();
    const std::int32_t w = area.Width(), h = area.Height();
    const COskPoint c{sx + point.x - area.left, sy + point.y - area.top};
    const std::int32_t tx = c.x < sx ? sx - stepX : c.x > sx + w ? sx + w + stepX : c.x;
    const std::int32_t ty = c.y < sy ? sy - stepY : c.y > sy + h ? sy + h + stepY : c.y;
    ScrollIntoView(tx, ty, tx + stepX, ty + stepY, false, 50, true, false, false);
}

// Returns whether the scroll offsets changed. With a nonzero interval, a call within intervalMs of
// the previous one returns false at once. The unsigned subtraction stays correct when the tick
// counter wraps. The timestamp is stored before the null and empty checks, so even a call that
// scrolls nothing restarts the interval.
bool AFreeRectsControl::ScrollIntoView(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, bool redraw,
                                       std::int32_t intervalMs, bool onlyIfOutside, bool keepX, bool keepY) {
    const std::uint32_t now = COskTimerTable::Now();
    if (intervalMs != 0 && m_autoScrolled && static_cast<std::int32_t>(now - m_lastAutoScroll) < intervalMs)
        return false;
    m_lastAutoScroll = now;
    m_autoScrolled = true;
    ACache* cache = Cache();
    if (!cache || IsEmptyItemRect({l, t, r, b}))
        return false;
    const std::int32_t sx = cache->ScrollX(), sy = cache->ScrollY();
    const std::int32_t w = cache->ContentArea().Width(), h = cache->ContentArea().Height();
    const auto visible = [&](std::int32_t x, std::int32_t y) { return x >= sx && x < sx + w && y >= sy && y < sy + h; };
    std::int32_t x = sx, y = sy;
    // With onlyIfOutside, nothing moves when both corners are visible. Otherwise x aligns to the
    // left edge, unless onlyIfOutside and the range spills only to the right. Example: with sx 0,
    // w 300, l 350 and r 400, x becomes clamp(99, 0, max) plus one unit.
    if (!(onlyIfOutside && visible(l, t) && visible(r - 1, b - 1))) {
        if (!keepX) {
            if (!onlyIfOutside || l < sx)
                x = std::clamp(l, 0, cache->MaxScrollX());
            else if (r - 1 >= sx + w)
                x = std::clamp(r - 1 - w, 0, cache->MaxScrollX()) + kScrollUnit;
        }
        // The vertical rule checks both edges whatever onlyIfOutside says: it shows the top when
        // the range starts above, else the bottom when it ends below.
        if (!keepY) {
            if (t < sy)
                y = std::clamp(t, 0, cache->MaxScrollY());
            else if (b - 1 >= sy + h)
                y = std::clamp(b - 1 - h, 0, cache->MaxScrollY()) + kScrollUnit;
        }
    }
    // The scroll is stored even when unchanged, but the values are written and flushed only on a
    // change.
    const bool changed = x != sx || y != sy;
    cache->SetScroll(x, y);
    if (redraw)
        Repaint();
    if (changed)
        WriteScrollValues(false, true);
    return changed;
}

void AFreeRectsControl::DrawOverlay(COskDrawContext&) const {}
void AFreeRectsControl::OnOperationBegin(const COperation&) {}
void AFreeRectsControl::OnOperationTrack(const COperation&) {}
void AFreeRectsControl::OnOperationEnd(const COperation&, bool) {}
void AFreeRectsControl::OnItemContextMenu(const COperationInfo&) {}
void AFreeRectsControl::OnItemDoubleClick(const COperationInfo&) {}
bool AFreeRectsControl::DeleteItems(const std::vector<std::int32_t>&) { return false; }
AFreeRectsItem* AFreeRectsControl::NeighbourItem(std::int32_t, ACacheItem*) { return nullptr; }

// A function-local static, so the returned reference stays valid after the call.
const std::vector<std::int32_t>& AFreeRectsControl::PendingItemIds() const {
    static const std::vector<std::int32_t> none;
    return none;
}

// The model list's position of the id is used as the cache index. An index that is out of step
// yields null rather than a wrong item.
AFreeRectsItem* AFreeRectsControl::ItemById(std::int32_t id) const {
    ACache* cache = Cache();
    if (!cache || id == 0)
        return nullptr;
    ACacheItem* item = cache->ItemAt(m_modelItems.IndexOf(id));
    // The cache may lag behind the model list until the next rebuild.
    return item && item->Id() == id ? item : nullptr;
}

void AFreeRectsControl::SelectItemById(std::int32_t id) { SetItemSelected(ItemById(id), true); }

// Moves the current item without touching the selection.
void AFreeRectsControl::SetCurrentById(std::int32_t id, bool ensureVisible) {
    SetCurrent(ItemById(id), false, false, ensureVisible);
}

AModelItem* AFreeRectsControl::ModelItemOf(const ACacheItem* item) const {
    return item ? m_modelItems.Find(item->Id()) : nullptr;
}

// The zone comes from the press point, so a resize keeps its edge even after the pointer leaves
// it. A degenerate result is widened to one pixel: {10,10,10,30} becomes {10,10,11,30}. modelItem
// is set only when a rectangle is returned.
COskRect AFreeRectsControl::OperatedRectOf(const COperation& operation, AModelItem*& modelItem) const {
    modelItem = nullptr;
    ACache* cache = Cache();
    ACacheItem* item = ItemById(operation.pressedId);
    if (!cache || !item)
        return kEmptyItemRect;
    COskRect rect = cache->OperatedRect(operation, *item, HitZone(operation.press, item), false, false);
    if (IsEmptyItemRect(rect))
        return kEmptyItemRect;
    if (rect.right <= rect.left)
        rect.right = rect.left + 1;
    if (rect.bottom <= rect.top)
        rect.bottom = rect.top + 1;
    modelItem = m_modelItems.Find(operation.pressedId);
    return rect;
}

// The current id and selected ids are saved before the cache rebuild, which deletes the items.
// They are restored by id, and any id that no longer has an item is dropped. The restored current
// item is scrolled into view without changing the selection again.
void AFreeRectsControl::Rebuild(bool keepSelection, bool keepCurrent) {
    ACache* cache = Cache();
    if (!cache)
        return;
    const std::int32_t currentId = keepCurrent && cache->CurrentItem() ? cache->CurrentItem()->Id() : 0;
    std::vector<std::int32_t> selected;
    if (keepSelection)
        cache->SelectedIds(selected);
    HideTip();
    cache->Rebuild(m_modelItems, keepSelection, keepCurrent);
    for (const std::int32_t id : selected)
        SetItemSelected(ItemById(id), true);
    SetCurrent(currentId ? ItemById(currentId) : nullptr, false, false, true);
}

// An exclusive call clears the selection, and so does selecting while multi-select is off, so at
// most one item stays selected then.
void AFreeRectsControl::SetCurrent(ACacheItem* item, bool select, bool exclusive, bool ensureVisible) {
    ACache* cache = Cache();
    if (!cache)
        return;
    cache->SetCurrentItem(item);
    if (exclusive || (select && !m_enableMultiSelect))
        ClearSelection();
    if (item && select)
        SetItemSelected(item, true);
    // Views are refreshed after each change, but a refresh that itself calls SetCurrent does not
    // refresh again.
    if (COskBufferManager* buffers = Buffers(); buffers && !g_refreshingViews) {
        CFlagScope scope(g_refreshingViews);
        buffers->RefreshViews();
    }
    if (ensureVisible)
        ScrollToCurrent();
}

void AFreeRectsControl::ClearSelection() {
    if (ACache* cache = Cache()) {
        for (const auto& item : cache->Items()) {
            if (item->IsSelected())
                item->SetSelected(false);
        }
    }
}

// Selects everything meeting the bounding box of the two rectangles.
void AFreeRectsControl::SelectRange(const COskRect& a, const COskRect& b) {
    SelectInRect({std::min(a.left, b.left), std::min(a.top, b.top)},
                 {std::max(a.right, b.right), std::max(a.bottom, b.bottom)});
}

// Only adds to the selection, and does nothing at all while multi-select is off.
void AFreeRectsControl::SelectInRect(const COskPoint& corner1, const COskPoint& corner2) {
    ACache* cache = Cache();
    if (!cache || !m_enableMultiSelect)
        return;
    std::vector<ACacheItem*> items;
    cache->ItemsInRect(corner1.x, corner1.y, corner2.x, corner2.y, items);
    for (ACacheItem* item : items)
        SetItemSelected(item, true);
}

// The margins are taken off the content area. An item larger than what is left is cut to a window
// of that size, which the offset shifts so the offset point stays inside. Example: aw 200, an item
// at 0 of width 500 and offsetX 350 give right 200, then a shift of 150 to the window 150..350.
// Items of zero size are not scrolled to.
bool AFreeRectsControl::ScrollToCurrent(std::int32_t offsetX, std::int32_t offsetY) {
    ACache* cache = Cache();
    ACacheItem* current = cache ? cache->CurrentItem() : nullptr;
    if (!current || current->Rect().Width() <= 0 || current->Rect().Height() <= 0)
        return false;
    const COskRect& r = current->Rect();
    const std::int32_t aw = cache->ContentArea().Width() - cache->ContentsMarginRight();
    const std::int32_t ah = cache->ContentArea().Height() - cache->ContentsMarginBottom();
    std::int32_t left = r.left, right = r.right, top = r.top, bottom = r.bottom;
    if (r.Width() > aw) {
        right = left + aw;
        if (offsetX >= aw) {
            left += offsetX - aw;
            right += offsetX - aw;
        }
    }
    if (r.Height() > ah) {
        bottom = top + ah;
        if (offsetY >= ah) {
            top += offsetY - ah;
            bottom += offsetY - ah;
        }
    }
    return ScrollIntoView(left, top, right, bottom, false, 0, true, false, false);
}

// Also refreshes the tip, so it follows a change to the items under it.
void AFreeRectsControl::Repaint() {
    Invalidate();
    if (m_tipOperator)
        m_tipOperator->Update();
}

// An axis without its current-lower value is skipped entirely. Values are in units of kScrollUnit,
// truncated. With a unit of 10, offset 125 and visible 300 give lower 12 and upper 42. A range
// reset sets the scroll range to 0 up to the extent divided by the unit through DivideRoundAway.
void AFreeRectsControl::WriteAxis(COskValue* const (&values)[4], std::int32_t offset, std::int32_t visible,
                                  std::int32_t extent, bool resetRanges) {
    if (!values[0])
        return;
    if (resetRanges) {
        SetBufferValue(values[2], 0, Buffers());
        SetBufferValue(values[3], DivideRoundAway(extent, kScrollUnit), Buffers());
    }
    const std::int32_t lower = offset / kScrollUnit;
    SetBufferValue(values[0], lower, Buffers());
    SetBufferValue(values[1], lower + visible / kScrollUnit, Buffers());
}

// Writing can lead back here through buffer notifications; the flag makes such a nested call
// return at once.
void AFreeRectsControl::WriteScrollValues(bool resetRanges, bool flush) {
    // Each axis on its own: an axis without values is skipped, and the changes are delivered once.
    if (m_writingScroll)
        return;
    if (ACache* cache = Cache()) {
        CFlagScope scope(m_writingScroll);
        WriteAxis(m_vertical, cache->ScrollY(), cache->ContentArea().Height(), cache->ExtentHeight(), resetRanges);
        WriteAxis(m_horizontal, cache->ScrollX(), cache->ContentArea().Width(), cache->ExtentWidth(), resetRanges);
    }
    if (flush)
        FlushOwnChanges();
}

// m_flushing is true during the flush and then goes back to its earlier value.
void AFreeRectsControl::FlushOwnChanges() {
    CFlagScope scope(m_flushing);
    FlushBufferChanges(Buffers());
}

void AFreeRectsControl::RefreshOwnValue() { RefreshControlValue(*this, Buffers()); }

// Without a text writer it returns false and edits nothing. An empty view rectangle means the
// whole control. The rectangle is scrolled into view, then converted back to view coordinates, so
// the popup sits where the text is after the scroll. Focus is taken before and again after the
// edit.
bool AFreeRectsControl::EditItemText(std::string& text, const std::string& initial, const COskRect& viewRect) {
    ACache* cache = Cache();
    COskTextWriter* writer = cache ? cache->TextWriter() : nullptr;
    if (!writer)
        return false;
    HideTip();
    const COskRect content = cache->RectToContent(IsEmptyItemRect(viewRect) ? m_rect : viewRect);
    ScrollIntoView(content.left, content.top, content.right, content.bottom, false, 0, true, false, false);
    SetFocus(true);
    const COskRect where = cache->RectToView(content);
    // A nested loop: nothing of the cache is used after it.
    const bool confirmed = COskPopupEdit::Instance().Edit(*RootView(), where, text, initial, writer);
    SetFocus(true);
    return confirmed;
}
