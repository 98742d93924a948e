/*
 * Runs an item editor's tip and key behaviour. A moved mouse point arms a show time and a hide
 * time. On each timer tick only the current tip operator compares the clock with those times to
 * show or hide the tip bar. The item tip operator keeps ids and looks its items up again whenever
 * the text is built. The key operator records an accepted key as held, steps at once, and then
 * keeps stepping from its repeat timer until the key is released.
 */
#include "app/editors/ItemOperators.h"

#include "app/controls/BufferValues.h"
#include "app/editors/FreeRectsCache.h"
#include "framework/core/OskServices.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskValue.h"
#include "framework/core/OskViewManager.h"

namespace {

// The operator that placed the tip last; OnTimer ignores every other operator, and hiding or
// destroying it resets this to null.
CTipBarOperator* g_currentTip = nullptr;

// Wrap-safe: whether tick a lies before tick b.
bool Before(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }

} // namespace

CTipBarOperator::~CTipBarOperator() {
    if (g_currentTip == this)
        g_currentTip = nullptr;
}

CTipBarOperator* CTipBarOperator::Current() { return g_currentTip; }

// Each "useTipBar" entry is checked and erased, so the last valid one decides; with none, use
// stays 1 and the operator is kept. A bad entry stops the scan and stays in the list, while
// earlier entries are already gone.
std::int32_t CTipBarOperator::ReadAttributes(COskScriptAttributes& attributes) {
    std::int32_t use = 1;
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name != "useTipBar") {
            ++it;
            continue;
        }
        COskTextOut* log = COskViewManager::LogOut();
        const std::string name = m_control ? m_control->AbsoluteName() : std::string();
        if (!OskParseLong(it->value, use)) {
            if (log)
                log->Printf("Use tip bar description is invalid. : %s : %s\n", name.c_str(), it->value.c_str());
            return kFailed;
        }
        if (use != 0 && use != 1) {
            if (log)
                log->Printf("Use tip bar value must be 0 or 1. : %s : %s\n", name.c_str(), it->value.c_str());
            return kFailed;
        }
        it = attributes.erase(it);
    }
    return use == 1 ? kKeep : kNotWanted;
}

bool CTipBarOperator::OnWheel(const COskWheelInfo&) {
    // Any wheel turn or key press hides the tip, and the event is reported as not handled.
    OnFocus(false);
    return false;
}

bool CTipBarOperator::OnKey(const COskKeyInfo&) {
    OnFocus(false);
    return false;
}

void CTipBarOperator::OnFocus(bool show) {
    // Showing only sets the visible flag; the bar itself appears from OnTimer once the delay has
    // passed.
    if (!m_control || !m_control->HasFocus())
        show = false;
    COskTipBar* tipBar = TipBar();
    // An unchanged state returns before Update, so repeated calls rebuild nothing.
    if (!tipBar || show == m_visible)
        return;
    m_visible = show;
    if (!show) {
        tipBar->SetTipText("");
        tipBar->SetShown(false);
        // Zero times mean unarmed, which makes OnTimer return at once.
        m_showTime = 0;
        m_hideTime = 0;
        g_currentTip = nullptr;
    }
    Update();
    tipBar->Update();
}

void CTipBarOperator::SetTipPosition(const COskMouseInfo& info) {
    const COskPoint position{info.x + 10, info.y + 20};
    // Mouse (100, 50) gives (110, 70); an unchanged point returns without re-arming, so a resting
    // mouse does not keep postponing the tip.
    if (position == m_position)
        return;
    m_position = position;
    ArmTimes(false);
    g_currentTip = this;
}

void CTipBarOperator::ArmTimes(bool onlyIfVisible) {
    if (onlyIfVisible && !m_visible)
        return;
    m_showTime = COskTimerTable::Now() + static_cast<std::uint32_t>(m_showDelay);
    // Adding the delay can wrap to exactly 0, which would read as unarmed.
    if (m_showTime == 0) // 0 means not armed
        m_showTime = 1;
    // With the defaults and now = 1000, the tip shows at 1500 and hides at 5500.
    m_hideTime = m_showTime + static_cast<std::uint32_t>(m_showDuration);
}

bool CTipBarOperator::OnTimer(COskTick) {
    COskTipBar* tipBar = TipBar();
    if (g_currentTip != this || !tipBar || !m_visible || m_showTime == 0)
        return false;
    const std::uint32_t now = COskTimerTable::Now();
    bool shown = false;
    // Armed at 1000: a tick at 1200 wants it hidden, at 1500 shown, and from 5500 OnFocus(false)
    // hides it and disarms the operator.
    if (!Before(now, m_showTime)) {
        shown = true;
        if (!Before(now, m_hideTime)) {
            OnFocus(false);
            shown = false;
        }
    }
    // Only a change of state moves and repaints the bar; after OnFocus(false) the bar is already
    // hidden.
    if (shown == tipBar->IsShown())
        return false;
    tipBar->SetTipPosition(m_control->ClientToScreen(m_position));
    tipBar->SetShown(shown);
    Update();
    tipBar->Update();
    return false;
}

void AFreeRectsControl::CItemTipBarOperator::OnFocus(bool show) {
    // Only the hover-item operation may show the tip; any other operation hides it.
    CTipBarOperator::OnFocus(show && m_editor.Operation().kind == kOpHoverItem);
}

void AFreeRectsControl::CItemTipBarOperator::Update() {
    COskTipBar* tipBar = TipBar();
    if (!tipBar || !m_editor.HasFocus())
        return;
    std::vector<std::string> lines;
    bool first = true;
    // A missing id is skipped, and "--" goes only between found items: for ids {5, 7, 9} with 7
    // gone, the text is 5's lines, "--", 9's lines.
    for (const std::int32_t id : m_ids) {
        const ACacheItem* item = m_editor.ItemById(id);
        if (!item)
            continue;
        if (!first)
            lines.push_back("--");
        first = false;
        item->AppendTipLines(lines);
    }
    tipBar->SetTipTexts(lines);
}

void AFreeRectsControl::CItemTipBarOperator::ShowItems(const std::vector<ACacheItem*>& items,
                                                       const COskMouseInfo& info) {
    m_ids.clear();
    for (const ACacheItem* item : items)
        m_ids.push_back(item->Id());
    // Placing first re-arms the times and makes this operator current before the visible flag is
    // set.
    SetTipPosition(info);
    OnFocus(true);
}

void AFreeRectsControl::CItemTipBarOperator::Hide() {
    OnFocus(false);
    m_ids.clear();
}

bool AFreeRectsControl::CKeyOperator::OnKey(const COskKeyInfo& info) {
    if (info.kind == COskKeyInfo::kUp) {
        // Any key release during a Ctrl hold flushes the buffer changes, but only releasing the
        // held key ends the hold.
        if (m_heldKey != 0 && m_ctrl)
            FlushBufferChanges(COskControl::Buffers());
        if (info.code == m_heldKey) {
            m_heldKey = 0;
            m_shift = false;
            m_ctrl = false;
        }
        return false;
    }
    if (info.kind != COskKeyInfo::kDown)
        return false;
    m_shift = (info.modifiers & kOskShift) != 0;
    m_ctrl = (info.modifiers & kOskCtrl) != 0;
    const std::int32_t code = info.code;
    // A key in Home..End is taken only when no operation is active: any key without modifiers,
    // Up..PageDown with Shift alone, Up..Right with Ctrl alone, and no key with both.
    if (!m_editor.Operation().IsActive() && code >= kOskKeyHome && code <= kOskKeyEnd) {
        if (!m_shift && !m_ctrl)
            m_heldKey = code;
        else if (m_shift && !m_ctrl && code >= kOskKeyUp && code <= kOskKeyPageDown)
            m_heldKey = code;
        else if (m_ctrl && !m_shift && code >= kOskKeyUp && code <= kOskKeyRight)
            m_heldKey = code;
    }
    if (code != m_heldKey)
        return false;
    StepToNeighbour();
    // The first repeat comes 200 ms later; OnTimer then switches to 50 ms.
    SetRepeatTimer(kPhaseFirst);
    return true;
}

bool AFreeRectsControl::CKeyOperator::OnTimer(COskTick) {
    if (m_editor.HasFocus() && IsRepeatDue()) {
        StepToNeighbour();
        SetRepeatTimer(kPhaseRepeat);
    }
    return false;
}

std::int32_t AFreeRectsControl::CKeyOperator::ValueCount() const {
    const COskValue* value = m_editor.Value(-1);
    return value && value->Definition() ? value->Definition()->ValueCount() : 0;
}

void AFreeRectsControl::CKeyOperator::SetRepeatTimer(std::int32_t phase) {
    static constexpr std::int32_t kIntervals[] = {4000, 200, 50};
    // Phases 0, 1 and 2 pick 4000, 200 and 50 ms; kPhaseOff or any other value kills timer 0.
    if (phase >= kPhaseIdle && phase <= kPhaseRepeat)
        m_timers.Set(0, kIntervals[phase]);
    else
        m_timers.Kill(0);
}

void AFreeRectsControl::CKeyOperator::StepToNeighbour() {
    if (m_editor.Operation().IsActive())
        return;
    // Held keys outside Up..Right are taken by OnKey but move nothing here.
    if (m_heldKey < kOskKeyUp || m_heldKey > kOskKeyRight)
        return;
    ACache* cache = m_editor.Cache();
    ACacheItem* current = cache ? cache->CurrentItem() : nullptr;
    ACacheItem* target = m_editor.NeighbourItem(m_heldKey, current);
    if (!target)
        return;
    // With Shift held and a current item, the span from the current item to the target is selected
    // before the target becomes current.
    if (m_shift && current)
        m_editor.SelectRange(current->Rect(), target->Rect());
    m_editor.SetCurrent(target, true, !m_shift, true);
    m_editor.Repaint();
}
