/*
 * Runs the arrangement editor control, where each step of the edited arrangement becomes a model
 * item. UpdateFromArrange rebuilds those items, lays the cache out again, reselects a step by its
 * start and flushes buffer changes. Arrangement changes go through a CArrangeModifier scope, often
 * with a CArrangeMapOperator, and are followed by UpdateFromArrange, so the blocks follow the
 * model. A drag records a pending operation in the cache in OnOperationTrack and applies it in
 * OnOperationEnd. A pattern drop keeps its target in the shared CDragItemFeedbacker until OnDrop.
 * OnTimer follows the preview's play position to move the current block and the play line.
 */
#include "app/editors/ArrangeEdit.h"

#include <algorithm>

#include "app/controls/ControlFactory.h"
#include "app/controls/ControlTags.h"
#include "app/editors/ArrangeCache.h"
#include "app/editors/ItemFeedbacker.h"
#include "domain/PreviewAudio.h"
#include "domain/BufferChanges.h"
#include "domain/Domain.h"
#include "domain/Messages.h"
#include "framework/core/OskValue.h"
#include "framework/core/OskValueReference.h"
#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskCursor.h"

// One shared instance that holds the inner drag's operated rectangle and change flag, which the
// cache reads while painting.
CInnerItemFeedbacker& CInnerItemFeedbacker::Instance() {
    static CInnerItemFeedbacker feedbacker;
    return feedbacker;
}

CDragItemFeedbacker& CDragItemFeedbacker::Instance() {
    static CDragItemFeedbacker feedbacker;
    return feedbacker;
}

// An index outside the arrangement yields an all-zero step instead of failing.
CArrange::CStep CArrangeEdit::CModelItem::Step() const {
    if (m_arrange && m_index >= 0 && static_cast<std::size_t>(m_index) < m_arrange->Steps().size())
        return m_arrange->Steps()[static_cast<std::size_t>(m_index)];
    return CArrange::CStep{0, 0, 0, 0, 0};
}

CArrangeEdit::CArrangeEdit() : m_registration(this) {
    m_enableItemDrag = false;
    m_enableAroundSelect = false;
    m_enableMultiSelect = false;
}

CArrangeEdit::~CArrangeEdit() {
    ModelItems().Clear();
    if (m_cache)
        m_cache->ClearItems();
}

const char* CArrangeEdit::TagName() const {
    return apptag::kArrangeEdit;
}

bool CArrangeEdit::CreateCache(const CCacheSettings& settings, std::string& error) {
    // Both embankments must be at least kMinimumEmbankment. On failure no cache is made and error
    // explains why.
    if (settings.embankmentLeft < kMinimumEmbankment || settings.embankmentRight < kMinimumEmbankment) {
        error = "The width of a 'embankmentLeft' or 'embankmentRight' is inadequate!";
        return false;
    }
    error = "OK.";
    m_cache = std::make_unique<CCache>(*this, settings);
    return true;
}

AFreeRectsControl::ACache* CArrangeEdit::Cache() const {
    return m_cache.get();
}

bool CArrangeEdit::ReadAttributes(COskScriptAttributes& attributes) {
    if (!AFreeRectsControl::ReadAttributes(attributes))
        return false;
    // Recognised attributes are erased once used, and others stay for later readers. An invalid
    // value fails the whole read.
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& name = it->name;
        const std::string& text = it->value;
        if (name == "cellWidthValueRef") {
            COskValueReference reference(text);
            if (!reference.Resolve() || !reference.Value())
                return LogFailure("%s is invalid for %s. : %s : %s\n", name.c_str(), TagName(),
                                  AbsoluteName().c_str(), text.c_str());
            m_cellWidth = reference.Value();
            // Recorded with the control's value references, as the name buffer is below.
            m_valueRefs.emplace_back(text);
        } else if (name == "itemPictureRef") {
            COskStateBitmap* bitmap = OskFindBitmap(text);
            if (!bitmap)
                return LogFailure("%s is invalid for %s. : %s : %s\n", name.c_str(), TagName(),
                                  AbsoluteName().c_str(), text.c_str());
            // Needs the cache that CreateCache made before the attributes are read.
            m_cache->StepPicture().SetBitmap(bitmap);
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    // The name buffer is optional and is referenced only when it exists.
    m_name = FindBuffer("vs.arrangeEdit.name");
    if (m_name)
        m_valueRefs.emplace_back("vs.arrangeEdit.name");
    return true;
}

bool CArrangeEdit::Create(COskView* parent) {
    if (!AFreeRectsControl::Create(parent))
        return false;
    // Zero means no tempo is stored yet, so the common tempo buffer is read on create.
    if (m_storedTempo == 0)
        m_storedTempo = BufferInteger(FindBuffer("vs.common.tempo"));
    return true;
}

void CArrangeEdit::SetCapture(bool on) {
    // Capturing the mouse for an operation stops any running arrange preview first.
    if (on)
        StopPreview();
    AFreeRectsControl::SetCapture(on);
}

void CArrangeEdit::StopPreview() {
    if (IPreviewAudio::Installed().IsPlaying(IPreviewAudio::kArrange))
        CDomain::Instance().StopArrangePreview();
}

AFreeRectsItem* CArrangeEdit::BlockAt(std::int32_t index) const {
    return m_cache ? m_cache->ItemAt(index) : nullptr;
}

bool CArrangeEdit::StepOfId(std::int32_t id, CArrange::CStep& step) const {
    const auto* item = dynamic_cast<const CModelItem*>(ModelItems().Find(id));
    if (!item)
        return false;
    step = item->Step();
    // Also fails when the item exists but no step in the edited arrangement starts at its step's
    // start any more.
    return CModel::Instance().EditArrange().FindStep(step.start) != nullptr;
}

// Rebuilding.

void CArrangeEdit::UpdateFromArrange(const CArrange& arrange, std::int32_t selectStart, bool keepKit,
                                     bool ensureVisible) {
    StopPreview();
    // Without keepKit the flush below must not reload the kit.
    const CModel::CDrumKitSelectionLock kitLock(!keepKit);
    SetBufferValue(FindBuffer("vs.drumKitEdit.currentBank"), arrange.KitGroup());
    SetBufferValue(FindBuffer("vs.drumKitEdit.currentNumber"), arrange.KitNumber());
    std::int32_t selectId = 0;
    {
        // Items are rebuilt from scratch. The one whose step starts at selectStart is remembered,
        // and a negative selectStart selects nothing.
        CModelItemModifier<CModelItem> modifier(*this, 0);
        modifier.Clear();
        std::vector<std::unique_ptr<CModelItem>> items;
        const auto& steps = arrange.Steps();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            items.push_back(std::make_unique<CModelItem>(&arrange, static_cast<std::int32_t>(i)));
            if (steps[i].start == selectStart && selectStart >= 0)
                selectId = items.back()->Id();
        }
        modifier.AddItems(std::move(items), false);
    }
    // The extent follows the steps at once; the scroll values with it.
    if (m_cache)
        m_cache->Layout(*this);
    Invalidate();
    if (selectId != 0) {
        SelectItemById(selectId);
        SetCurrentById(selectId, ensureVisible);
    }
    // If the preview was playing, the first block becomes current and PlayArrange(true) is called.
    if (IPreviewAudio::Installed().IsPlaying(IPreviewAudio::kArrange)) {
        SetCurrent(BlockAt(0), false, false, true);
        CDomain::Instance().PlayArrange(true);
    }
    // Buffer changes, including the kit bank and number set above, are flushed last.
    FlushBufferChanges();
}

// Codes 1 to 3 from the map operator each show a message. Zero and any other code show nothing.
void CArrangeEdit::ReportError(int error) {
    switch (error) {
    case 1: ShowMessage(kMessageFailed); break;
    case 2: ShowMessage(kMessageTooManySteps); break;
    case 3: ShowMessage(kMessageLastStart); break;
    default: break;
    }
}

bool CArrangeEdit::StepFromPatternSelection(CArrange::CStep& step) const {
    const COskValue* bank = FindBuffer("vs.patternEdit.currentBank");
    const COskValue* number = FindBuffer("vs.patternEdit.currentNumber");
    if (!bank || !number)
        return false;
    const std::int32_t source = bank->GetInteger();
    // Only bank 0 or 1 gives a step.
    if (source != 0 && source != 1)
        return false;
    step.source = static_cast<std::uint8_t>(source);
    // The number and the stored tempo are clamped to 0..0xFFFE. For example, a tempo of 70000 is
    // stored as 65534.
    step.number = static_cast<std::uint16_t>(std::clamp(number->GetInteger(), 0, 0xFFFE));
    // A bank 1 step refers to the loaded song, and a bank 0 step to none.
    step.song = source != 0 ? CModel::Instance().LoadedSong() : nullptr;
    step.tempo = static_cast<std::uint16_t>(std::clamp(m_storedTempo, 0, 0xFFFE));
    return true;
}

bool CArrangeEdit::InsertOrAppendStep(std::int32_t targetId, bool fromSelection, bool rebuild) {
    StopPreview();
    CModel& model = CModel::Instance();
    // A full arrangement only shows the message and changes nothing.
    if (model.EditArrange().Steps().size() >= CArrange::kMaxSteps) {
        ShowMessage(kMessageTooManySteps);
        return false;
    }
    CArrange::CStep step{0, 0, 0, 0, 0};
    bool append = false;
    std::int32_t targetStart = 0;
    // The append target appends only when blocks exist. With no blocks the step is inserted at
    // start 0.
    if (targetId == kAppendTarget) {
        append = m_cache && m_cache->ItemCount() > 0;
    } else {
        if (!StepOfId(targetId, step))
            return false;
        targetStart = step.start;
    }
    // From a selection, source, number, song and tempo come from the pattern editor's buffers.
    // Otherwise the target's step, or an all-zero step for append, is used as it is.
    if (fromSelection && !StepFromPatternSelection(step))
        return false;
    int error = 0;
    bool done = false;
    std::int32_t selectStart = targetStart;
    {
        CModel::CArrangeModifier modifier(model);
        CArrangeMapOperator map(&modifier.Arrange());
        if (append) {
            done = map.AppendStep(step, error);
            // After an append the new last step is selected. After an insert the selection stays
            // at the target's start.
            if (done)
                selectStart = modifier->LastStepStart();
        } else {
            done = map.InsertStep(targetStart, &step, error, !fromSelection);
        }
    }
    // After a successful append nothing is current and the preview's start step goes back to 0.
    if (done && append) {
        SetCurrent(nullptr, false, false, false);
        IPreviewAudio::Installed().SetArrangeStartStep(0);
    }
    if (!done) {
        ReportError(error);
        return false;
    }
    // Callers may pass false to skip the rebuild.
    if (rebuild)
        UpdateFromArrange(model.EditArrange(), selectStart, false, true);
    return true;
}

bool CArrangeEdit::RemoveStepById(std::int32_t id) {
    StopPreview();
    CArrange::CStep step;
    if (!StepOfId(id, step))
        return false;
    CModel& model = CModel::Instance();
    // A single step is never deleted.
    if (!model.EditArrange().HasSeveralSteps())
        return false;
    // Read before removal, so the selection can fall back to the preceding step.
    const int previous = model.EditArrange().PreviousStepStart(step.start);
    bool removed = false;
    {
        CModel::CArrangeModifier modifier(model);
        removed = CArrangeMapOperator(&modifier.Arrange()).RemoveStep(step.start);
    }
    if (!removed)
        return false;
    const CArrange& arrange = model.EditArrange();
    // If a step still starts at the removed step's start, that step is selected. Otherwise the
    // previous start is selected.
    const std::int32_t select = arrange.HasStepAt(step.start) ? step.start : previous;
    UpdateFromArrange(arrange, select, false, true);
    return true;
}

// In-place edits. The editor runs a nested loop: only the id and the start are kept across it.

bool CArrangeEdit::EditRow(std::int32_t id, int row, const std::string& initial, std::string& text,
                           std::int32_t& start) {
    // Only the id and the start survive the nested edit loop. m_editing keeps OnTimer from
    // scrolling while it runs.
    const AFreeRectsItem* block = ItemById(id);
    CArrange::CStep step;
    if (!block || !m_cache || !StepOfId(id, step))
        return false;
    start = step.start;
    // The edit box covers the given row within the block, in view coordinates.
    const COskRect view = m_cache->RectToView(CArrangeGeometry::RowRect(row, block->Rect()));
    ++m_editing;
    const bool confirmed = EditItemText(text, initial, view);
    --m_editing;
    // The arrangement may have been rebuilt meanwhile: the step is found again by its start.
    return confirmed && CModel::Instance().EditArrange().FindStep(start) != nullptr;
}

void CArrangeEdit::EditStepPattern(std::int32_t id) {
    CArrange::CStep step;
    if (!StepOfId(id, step))
        return;
    std::string text;
    std::int32_t start = 0;
    if (!EditRow(id, 0, FormatPatternReference(step.source, step.number), text, start))
        return;
    CModel& model = CModel::Instance();
    std::uint8_t source = 0;
    std::uint16_t number = 0;
    // A song pattern needs a loaded song. Text that does not parse goes on to SetStepPattern,
    // which decides whether it is valid.
    if (ParsePatternReference(text, source, number, 0) && source != 0 && !model.IsSongLoaded()) {
        ShowMessage(kMessageNoSong);
        return;
    }
    // Tried on a copy first, so an unchanged pattern leaves the arrangement unmarked.
    CArrange trial = model.EditArrange();
    bool unchanged = false;
    // A null result means the text names no usable pattern, and the arrangement stays untouched.
    const CArrange::CStep* changed = trial.SetStepPattern(start, text, model.LoadedSong(), &unchanged);
    if (!changed) {
        ShowMessage(kMessageBadPattern);
        return;
    }
    if (!unchanged) {
        CModel::CArrangeModifier modifier(model);
        // Applied only when it differs. Either way the editor rebuilds and the step's pattern is
        // selected.
        modifier->SetStepPattern(start, text, model.LoadedSong());
    }
    UpdateFromArrange(model.EditArrange(), start, false, true);
    if (const CArrange::CStep* now = model.EditArrange().FindStep(start))
        SelectStepPattern(*now);
}

void CArrangeEdit::EditStepTempo(std::int32_t id) {
    CArrange::CStep step;
    if (!StepOfId(id, step))
        return;
    std::string text;
    std::int32_t start = 0;
    if (!EditRow(id, 1, FormatTempo(step.tempo), text, start))
        return;
    int tempo = 0;
    // Text that does not parse as a tempo is ignored without a message.
    if (!ParseTempo(text, tempo))
        return;
    CModel& model = CModel::Instance();
    // Looked up again by start, because the arrangement may have changed during the edit.
    const CArrange::CStep* now = model.EditArrange().FindStep(start);
    if (!now)
        return;
    // An unchanged tempo makes no modification and only rebuilds.
    if (tempo != now->tempo) {
        const CArrange::CStep* set = nullptr;
        {
            CModel::CArrangeModifier modifier(model);
            set = modifier->SetStepTempo(start, static_cast<std::uint16_t>(tempo));
        }
        if (!set) {
            ShowMessage(kMessageBadTempo);
            return;
        }
    }
    UpdateFromArrange(model.EditArrange(), start, false, true);
}

void CArrangeEdit::SelectStepPattern(const CArrange::CStep& step) {
    CModel::Instance().SelectPattern(step.source == 0 ? 0 : 1, step.number, true, true);
}

int CArrangeEdit::RowAt(const COperationInfo& info) const {
    // kRows stands for no row: outside the body, no item, or an empty rectangle.
    if (info.zone != kZoneBody || info.id == 0 || IsEmptyItemRect(info.rect))
        return CArrangeGeometry::kRows;
    return CArrangeGeometry::RowAt(info.rect, info.point);
}

// Operations.

bool CArrangeEdit::CanOperate(const COperationInfo& info) {
    const CArrange& arrange = CModel::Instance().EditArrange();
    // No operation at all is possible on a single-step arrangement.
    if (!arrange.HasSeveralSteps())
        return false;
    switch (info.zone) {
    case kZoneBody:
    case kZoneNone:
        return true;
    case kZoneLeft:
    case kZoneTopLeft:
    case kZoneBottomLeft:
        return false;
    // The remaining edge zones resize, which is refused for the last step.
    default: {
        CArrange::CStep step;
        return StepOfId(info.id, step) && step.start != arrange.LastStepStart();
    }
    }
}

void CArrangeEdit::UpdateOperationCursor(const COperation& operation, std::int32_t zone, bool can) {
    if (IsSymbolDragging())
        return;
    const std::int32_t kind = operation.kind;
    // While hovering an operable target, the right edge gets cursor 1 and everything else the
    // default. During an active operation the cursor is left alone.
    if (can && (kind == kOpHoverItem || kind == kOpHoverEdge || kind == kOpHoverEmpty)) {
        if (zone == kZoneRight)
            COskCursor::Instance().SetCursor(1, this);
        else
            COskCursor::Instance().ResetCursor();
    } else if (!operation.IsActive()) {
        COskCursor::Instance().ResetCursor();
    }
}

void CArrangeEdit::TrackPoint(const COskPoint& point, const COperation& operation) {
    // The base's point tracking is skipped during a resize.
    if (operation.kind != kOpResize)
        AFreeRectsControl::TrackPoint(point, operation);
}

bool CArrangeEdit::ScrollIntoView(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                  bool redraw, std::int32_t intervalMs, bool onlyIfOutside, bool keepX, bool) {
    // The last flag is always passed as true, whatever the caller gave.
    return AFreeRectsControl::ScrollIntoView(left, top, right, bottom, redraw, intervalMs, onlyIfOutside, keepX, true);
}

void CArrangeEdit::OnOperationTrack(const COperation& operation) {
    if (!m_cache)
        return;
    // Cleared on every track, so a rectangle that becomes empty leaves nothing pending.
    m_cache->ClearPending();
    AModelItem* model = nullptr;
    const COskRect rect = OperatedRectOf(operation, model);
    CInnerItemFeedbacker& feedback = CInnerItemFeedbacker::Instance();
    feedback.m_operatedRect = rect;
    feedback.m_resize = operation.kind == kOpResize;
    const auto* block = dynamic_cast<const CCache::CItem*>(ItemById(operation.pressedId));
    if (IsEmptyItemRect(rect) || !block)
        return;
    // The feedback is reset only when the target changes, so the slide keeps going while the
    // pointer stays on one target.
    if (m_cache->TrackStep(operation, rect, *block))
        feedback.Reset();
}

void CArrangeEdit::OnOperationEnd(const COperation&, bool cancelled) {
    if (!m_cache)
        return;
    CInnerItemFeedbacker& feedback = CInnerItemFeedbacker::Instance();
    const bool changed = feedback.m_changed;
    feedback.Clear();
    // A cancelled operation drops the pending change before it is read.
    if (cancelled)
        m_cache->ClearPending();
    const CCache::CPending pending = m_cache->Pending();
    m_cache->ClearPending();
    if (pending.kind == CCache::CPending::kNone) {
        // With nothing to apply, the view scrolls to the current block only if the feedback had
        // marked a change.
        if (changed)
            ScrollToCurrent();
        return;
    }
    CModel& model = CModel::Instance();
    int error = 0;
    bool done = false;
    std::int32_t select = pending.start;
    {
        CModel::CArrangeModifier modifier(model);
        CArrangeMapOperator map(&modifier.Arrange());
        if (pending.kind == CCache::CPending::kChangeLength) {
            done = map.ChangeLength(pending.start, pending.amount, error);
        } else {
            done = map.MoveStep(pending.start, pending.target, error);
            select = pending.target;
            // After a forward move, the step before the target is selected. If there is none, the
            // last start is selected when the target is at or past it, and otherwise -1 selects
            // nothing.
            if (done && pending.target > pending.start) {
                const CArrange& arrange = modifier.Arrange();
                select = arrange.PreviousStepStart(pending.target);
                if (select < 0)
                    select = pending.target >= arrange.LastStepStart() ? arrange.LastStepStart() : -1;
            }
        }
    }
    // The arrangement is rebuilt even after a failure, which drops the feedback shift. Only a move
    // scrolls the selection into view.
    if (!done)
        ReportError(error);
    UpdateFromArrange(model.EditArrange(), select, false, pending.kind == CCache::CPending::kMove);
}

// Menus, clicks and keys.

void CArrangeEdit::OnItemContextMenu(const COperationInfo& info) {
    if (info.zone != kZoneBody || info.id == 0)
        return;
    const std::int32_t id = info.id;
    const std::int32_t chosen =
        ShowMessageMenu({{kMessageDelete, CModel::Instance().EditArrange().HasSeveralSteps()}, {kMessageInsert, true}});
    // The menu ran a nested loop: the step is looked up again by its id.
    if (chosen == 0)
        RemoveStepById(id);
    else if (chosen == 1)
        InsertOrAppendStep(id, false, true);
}

void CArrangeEdit::OnItemDoubleClick(const COperationInfo& info) {
    if ((info.zone != kZoneBody && info.zone != kZoneLeft) || info.id == 0)
        return;
    // The left zone counts as no row, so a double click there only selects the step's pattern.
    const int row = info.zone == kZoneBody ? RowAt(info) : CArrangeGeometry::kRows;
    if (row == 0)
        EditStepPattern(info.id);
    else if (row == 1)
        EditStepTempo(info.id);
    else if (CArrange::CStep step; StepOfId(info.id, step))
        SelectStepPattern(step);
}

bool CArrangeEdit::OnKey(const COskKeyInfo& info) {
    if (AFreeRectsControl::OnKey(info))
        return true;
    if (info.kind != COskKeyInfo::kDown || info.code != kKeyInsert || !m_cache)
        return false;
    // Insert acts only with exactly one block selected, inserting at that block's start.
    std::vector<std::int32_t> ids;
    m_cache->SelectedIds(ids);
    if (ids.size() != 1)
        return false;
    InsertOrAppendStep(ids[0], false, true);
    return true;
}

bool CArrangeEdit::DeleteItems(const std::vector<std::int32_t>& ids) {
    if (ids.empty() || ids[0] == 1 || !CModel::Instance().EditArrange().HasSeveralSteps())
        return false;
    return RemoveStepById(ids[0]);
}

AFreeRectsItem* CArrangeEdit::NeighbourItem(std::int32_t keyCode, ACacheItem* current) {
    if (!m_cache || m_cache->ItemCount() == 0)
        return nullptr;
    const std::int32_t count = m_cache->ItemCount();
    ACacheItem* found = nullptr;
    switch (keyCode) {
    case kOskKeyHome: found = m_cache->ItemAt(0); break;
    case kOskKeyEnd: found = m_cache->ItemAt(count - 1); break;
    // Without a current item, Left and Right fall back to an edge item.
    case kOskKeyLeft: found = current ? m_cache->ItemAt(current->Index() - 1) : m_cache->EdgeItem(false); break;
    case kOskKeyRight: found = current ? m_cache->ItemAt(current->Index() + 1) : m_cache->EdgeItem(true); break;
    default: break;
    }
    // Moving to another block stops the preview.
    if (found)
        StopPreview();
    return found;
}

// Dropping a pattern.

void CArrangeEdit::ClearDropTarget() {
    CDragItemFeedbacker::Instance().ClearTarget();
}

bool CArrangeEdit::CanDrop(const COskPoint&, const CDragDropOperator::CDragData& data) {
    // Accepts only pattern drags with number 0 and no file.
    return data.kind == "dragPattern" && data.number == 0 && !data.file;
}

bool CArrangeEdit::OnDragOver(const COskPoint& point, const CDragDropOperator::CDragData& data) {
    CDragItemFeedbacker& drop = CDragItemFeedbacker::Instance();
    if (!m_cache || !CanDrop(point, data) || !m_cache->ContentArea().Contains(point) ||
        !FindBuffer("vs.patternEdit.currentBank") || !FindBuffer("vs.patternEdit.currentNumber")) {
        ClearDropTarget();
        Invalidate();
        return false;
    }
    // In an empty editor the drop appends at start 0.
    if (m_cache->ItemCount() == 0) {
        drop.m_targetId = kAppendTarget;
        drop.m_targetStart = 0;
        drop.m_mode = 1;
        return true;
    }
    std::vector<ACacheItem*> hits;
    ACacheItem* block = m_cache->HitItems(point, hits);
    // Over empty content the drop appends. A target start of -1 keeps every block from sliding.
    if (!block) {
        drop.m_targetId = kAppendTarget;
        drop.m_targetStart = -1;
        drop.m_mode = 1;
        Invalidate();
        return true;
    }
    COskPoint offset;
    const std::int32_t zone = HitZone(m_cache->ViewToContent(point), block, &offset);
    // Only the left zone or the first 20 pixels of a block's body accept a drop. For example,
    // offset 25 in the body clears the target.
    if (!((zone == kZoneBody && offset.x <= 20) || zone == kZoneLeft)) {
        ClearDropTarget();
        Invalidate();
        return false;
    }
    // The target is updated and its animation restarted only when the hovered block changes.
    if (drop.m_targetId != block->Id()) {
        const auto* stepBlock = dynamic_cast<const CCache::CItem*>(block);
        drop.m_targetId = block->Id();
        drop.m_targetStart = stepBlock ? stepBlock->Step().start : -1;
        drop.m_mode = 1;
        drop.Reset();
    }
    return true;
}

void CArrangeEdit::OnDrop(const COskPoint&, const CDragDropOperator::CDragData&) {
    CDragItemFeedbacker& drop = CDragItemFeedbacker::Instance();
    const std::int32_t target = drop.m_targetId;
    bool made = false;
    // A zero target means no valid drop position was recorded.
    if (target != 0)
        made = InsertOrAppendStep(target, true, true);
    ClearDropTarget();
    if (made)
        SetFocus(true);
}

bool CArrangeEdit::IsSymbolDragging() const {
    return CDragSymbol::IsDragging();
}

void CArrangeEdit::OnDragSymbolState(std::int32_t state) {
    // Only state 1 clears the drop target.
    if (state == 1) {
        ClearDropTarget();
        Invalidate();
    }
}

// Values, model and preview.

void CArrangeEdit::UpdateFromValue() {
    // A cell width below 1 counts as 1 in this comparison. A different width rebuilds the blocks.
    if (m_cache && m_cellWidth &&
        std::max(1, m_cellWidth->GetInteger()) != m_cache->Geometry().CellWidth()) {
        m_cache->Geometry().SetCellWidth(m_cellWidth->GetInteger());
        Rebuild(true, true);
    }
    CModel& model = CModel::Instance();
    // A changed name buffer renames the arrangement, and then PlayArrange(true) is called.
    if (m_name && m_name->GetString() != model.EditArrange().Name()) {
        {
            CModel::CArrangeModifier modifier(model);
            modifier->SetRawName(m_name->GetString());
        }
        CDomain::Instance().PlayArrange(true);
    }
    AFreeRectsControl::UpdateFromValue();
}

bool CArrangeEdit::OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) {
    if (!m_cache)
        return false;
    CModel& model = CModel::Instance();
    switch (event.kind) {
    case CModelEvent::kArrangeReplaced:
        UpdateFromArrange(model.EditArrange(), -1, true, true);
        // A non-negative a also clears the edit-flag buffer and restores the model's modified
        // flags.
        if (a >= 0) {
            SetBufferValue(FindBuffer("vs.arrangeEdit.isEdit"), 0);
            model.RestoreModifiedFlags();
        }
        StopPreview();
        SetCurrent(nullptr, false, false, false);
        IPreviewAudio::Installed().SetArrangeStartStep(0);
        return true;
    case CModelEvent::kDrumKitChanged: {
        // A kit chosen in this song is this song's, even where the arrangement named another song's.
        const CArrange& arrange = model.EditArrange();
        // The kit is set only when it exists and differs from the arrangement's kit, or when the
        // arrangement's kit is foreign.
        if (model.HasDrumKit(a, b) &&
            (arrange.KitGroup() != a || arrange.KitNumber() != b || model.ArrangeKitIsForeign())) {
            {
                CModel::CArrangeModifier modifier(model);
                modifier->SetKit(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                                 model.LoadedSong());
            }
            StopPreview();
        }
        return true;
    }
    case CModelEvent::kTempoChanged:
        // The stored tempo is what steps made from the pattern selection get. When the
        // arrangement's common tempo differs, every step's tempo is set to it, clamped to
        // 0..0xFFFE.
        if (a != m_storedTempo) {
            m_storedTempo = a;
            if (model.EditArrange().CommonTempo() != a) {
                bool changed = false;
                {
                    CModel::CArrangeModifier modifier(model);
                    changed = modifier->SetAllTempos(static_cast<std::uint16_t>(std::clamp(a, 0, 0xFFFE)));
                }
                if (changed) {
                    Rebuild(true, true);
                    Invalidate();
                }
            }
            StopPreview();
        }
        return true;
    case CModelEvent::kPatternWritten:
        UpdateFromArrange(model.EditArrange(), -1, true, true);
        return true;
    case CModelEvent::kArrangeRewind:
        SetCurrent(BlockAt(0), false, false, true);
        Invalidate();
        return true;
    default:
        return false;
    }
}

void CArrangeEdit::OnPreviewStateChanged(int) {
    // Set to -1 so the next timer tick treats the position as new. A play fraction of -1 hides the
    // play line.
    m_lastPlayPosition = -1;
    m_lastIndex = -1;
    m_lastOffset = -1;
    if (m_cache)
        m_cache->SetPlayFraction(-1.0);
    Invalidate();
}

bool CArrangeEdit::OnTimer(COskTick tick) {
    CInnerItemFeedbacker::Instance().Update(*this);
    CDragItemFeedbacker::Instance().Update(*this);
    const IPreviewAudio& audio = IPreviewAudio::Installed();
    const std::int64_t position = audio.PlayPosition(IPreviewAudio::kArrange);
    // The event is read only when the play position moved, and the block is looked up only when
    // the offset or index changed.
    if (m_cache && position != m_lastPlayPosition) {
        m_lastPlayPosition = position;
        std::int32_t index = -1;
        std::int32_t offset = -1;
        const bool valid = audio.ArrangePlayEvent(index, offset);
        if ((valid && offset != m_lastOffset) || index != m_lastIndex) {
            m_lastIndex = index;
            m_lastOffset = offset;
            ACacheItem* block = BlockAt(index);
            const auto* stepBlock = dynamic_cast<const CCache::CItem*>(block);
            if (stepBlock) {
                const CArrange::CStep& step = stepBlock->Step();
                const CPattern* pattern = CModel::Instance().Pattern(step.source == 0 ? 0 : 1, step.number);
                // A missing pattern gives -1, which hides the play line.
                const double fraction =
                    pattern ? CArrangeGeometry::PlayFraction(offset, pattern->MeasureCount(), step.length,
                                                             pattern->TicksPerMeasure())
                            : -1.0;
                m_cache->SetPlayFraction(fraction);
                SetCurrent(block, false, false, false);
                // No scrolling happens during an in-place edit. Otherwise the view scrolls so the
                // play point, x into the block, is visible; for example, width 64 at fraction 0.5
                // gives 32.
                if (!m_editing) {
                    const std::int32_t x =
                        fraction > 0 ? static_cast<std::int32_t>(block->Rect().Width() * fraction) : 0;
                    if (ScrollToCurrent(x, 0))
                        COskCursor::Instance().ResetCursor();
                }
                // Only the content area is redrawn.
                Invalidate(&m_cache->ContentArea());
            }
        }
    }
    return AFreeRectsControl::OnTimer(tick);
}
