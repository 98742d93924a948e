/*
 * Runs the drum-pattern grid control. It reads its pictures, writer and value references from
 * script attributes, mirrors the edit pattern's events into model items, and leaves layout and
 * painting to its CCache. Mouse, key, wheel and menu input move the cache's current cell and
 * insert or remove notes through a pattern modifier, after which UpdateTarget refills the items
 * from the pattern. UpdateFromValue carries cell size, resolution, name, length, time signature
 * and velocity values back into the grid and the pattern, guarded by m_updating and
 * g_writingPattern. The timer and model events keep the play position and the play column in step
 * with the preview audio.
 */
#include "app/editors/PatternMatrixEdit.h"

#include <algorithm>
#include <cstdlib>

#include "app/controls/ControlFactory.h"
#include "app/controls/ControlTags.h"
#include "app/editors/PatternMatrixCache.h"
#include "audio/Preview.h"
#include "model/DrumKit.h"
#include "domain/BufferChanges.h"
#include "domain/Domain.h"
#include "domain/Messages.h"
#include "domain/PreviewAudio.h"
#include "framework/core/OskTextWriter.h"
#include "framework/core/OskValue.h"
#include "framework/core/OskValueReference.h"
#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskCursor.h"

namespace {

// One process-wide guard: a pattern write from the grid's values does not start another.
bool g_writingPattern = false;

// A missing value reads as the fallback, as velocity reads -1.
std::int32_t IntegerOf(const COskValue* value, std::int32_t fallback) {
    return value ? value->GetInteger() : fallback;
}

} // namespace

// Item drag, around-select, multi-select and keeping the current item are all turned off, since
// the grid works with its own single current cell.
CPatternMatrixEdit::CPatternMatrixEdit() : m_registration(this) {
    m_enableItemDrag = false;
    m_enableAroundSelect = false;
    m_enableMultiSelect = false;
    m_keepCurrentItem = false;
}

CPatternMatrixEdit::~CPatternMatrixEdit() {
    // The model items point into the cache's control; both go before the framework's teardown.
    ModelItems().Clear();
    if (m_cache)
        m_cache->ClearItems();
}

const char* CPatternMatrixEdit::TagName() const {
    return apptag::kPatternMatrixEdit;
}

// Never fails and leaves the message untouched.
bool CPatternMatrixEdit::CreateCache(const CCacheSettings& settings, std::string&) {
    m_cache = std::make_unique<CCache>(*this, settings);
    return true;
}

AFreeRectsControl::ACache* CPatternMatrixEdit::Cache() const {
    return m_cache.get();
}

// Logs and fails when the text does not resolve to a value; on success the reference text is also
// kept in m_valueRefs.
bool CPatternMatrixEdit::ResolveRef(const std::string& attribute, const std::string& text, COskValue*& value) {
    COskValueReference reference(text);
    if (!reference.Resolve() || !reference.Value())
        return LogFailure("%s is invalid for %s. : %s : %s\n", attribute.c_str(), TagName(), AbsoluteName().c_str(),
                          text.c_str());
    value = reference.Value();
    m_valueRefs.emplace_back(text);
    return true;
}

// Each known attribute is erased from the list once used, and unknown ones are left in place. An
// unknown writer or picture name fails at once. The bitmaps are collected first and set on the
// operators only after the whole list is read. The four pattern values are looked up by fixed
// names, and only the ones found are registered.
bool CPatternMatrixEdit::ReadAttributes(COskScriptAttributes& attributes) {
    if (!AFreeRectsControl::ReadAttributes(attributes))
        return false;
    COskStateBitmap* note = nullptr;
    COskStateBitmap* mask = nullptr;
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& name = it->name;
        const std::string& text = it->value;
        bool ok = true;
        if (name == "currentWriterRef") {
            COskTextWriter* writer = OskFindTextWriter(text);
            if (!writer)
                return LogFailure("%s is invalid for %s. : %s : %s\n", name.c_str(), TagName(),
                                  AbsoluteName().c_str(), text.c_str());
            // Dereferences m_cache, so the cache must exist before the attributes are read.
            m_cache->SetCurrentRowWriter(writer);
        } else if (name == "noteItemPictureRef" || name == "maskCurrentPictureRef") {
            COskStateBitmap* bitmap = OskFindBitmap(text);
            if (!bitmap)
                return LogFailure("%s is invalid for %s. : %s : %s\n", name.c_str(), TagName(),
                                  AbsoluteName().c_str(), text.c_str());
            (name == "noteItemPictureRef" ? note : mask) = bitmap;
        } else if (name == "tickResolutionValueRef") {
            ok = ResolveRef(name, text, m_tickResolution);
        } else if (name == "cellWidthValueRef") {
            ok = ResolveRef(name, text, m_cellWidth);
        } else if (name == "cellHeightValueRef") {
            ok = ResolveRef(name, text, m_cellHeight);
        } else {
            ++it;
            continue;
        }
        if (!ok)
            return false;
        it = attributes.erase(it);
    }
    static const char* const kWatched[] = {"vs.patternEdit.name", "vs.patternEdit.length", "vs.patternEdit.timeSig",
                                           "vs.patternEdit.velocity"};
    COskValue** const targets[] = {&m_name, &m_length, &m_timeSignature, &m_velocity};
    for (int i = 0; i < 4; ++i) {
        *targets[i] = FindBuffer(kWatched[i]);
        if (*targets[i])
            m_valueRefs.emplace_back(kWatched[i]);
    }
    m_cache->NoteOperator().SetBitmap(note);
    m_cache->MaskOperator().SetBitmap(mask);
    return true;
}

// The current cell.

bool CPatternMatrixEdit::CurrentCellIsEmpty() const {
    // A shown cell with no note at all under its corner; a cell shared by notes counts as
    // occupied.
    const auto* cell = m_cache ? m_cache->Cell() : nullptr;
    return cell && !IsEmptyItemRect(cell->Rect()) && !m_cache->HitTest(cell->Rect().TopLeft(), false);
}

// True only for exactly one note under the corner, so a shared cell is neither empty nor holding a
// note, and neither insert nor remove acts on it.
bool CPatternMatrixEdit::CurrentCellHasNote() const {
    const auto* cell = m_cache ? m_cache->Cell() : nullptr;
    return cell && !IsEmptyItemRect(cell->Rect()) && m_cache->HitTest(cell->Rect().TopLeft(), true);
}

// Saves the current cell's rect, refills every model item from the pattern's events inside one
// modifier scope, and lays out at once. It then selects the same position again, which also finds
// the note now at that position.
void CPatternMatrixEdit::UpdateTarget(const CPattern& pattern, bool stopPreview, bool resetStart) {
    if (!m_cache)
        return;
    if (stopPreview && IsPreviewPlaying())
        CDomain::Instance().StopPatternPreview();
    const COskRect remembered = m_cache->Cell() ? m_cache->Cell()->Rect() : kEmptyItemRect;
    m_cache->SetTimeSignature(pattern);
    m_cache->SetPatternLength(pattern.TicksPerMeasure() * pattern.MeasureCount());
    if (resetStart) {
        m_playStartTick = 0;
        m_playX = 0;
    }
    {
        CModelItemModifier<CModelItem> modifier(*this, 0);
        modifier.Clear();
        std::vector<std::unique_ptr<CModelItem>> items;
        items.reserve(pattern.Events().size());
        for (const CPattern::CEvent& event : pattern.Events())
            items.push_back(std::make_unique<CModelItem>(&event));
        modifier.AddItems(std::move(items), false);
    }
    // The extent follows the pattern's length at once; the scroll values with it.
    m_cache->Layout(*this);
    Invalidate();
    if (!IsEmptyItemRect(remembered))
        m_cache->SetCurrentCell(remembered.TopLeft());
}

// Needs an empty current cell that the grid maps to an event at the last velocity and the insert
// gate. The modifier then inserts the event, the items are refilled, the note sounds, and its
// velocity becomes the last velocity.
bool CPatternMatrixEdit::InsertNote(bool setCursor) {
    if (!CurrentCellIsEmpty())
        return false;
    CPattern::CEvent event;
    if (!m_cache->Grid().PointToEvent(m_cache->Cell()->Rect().TopLeft(), m_lastVelocity, kInsertGate, event))
        return false;
    CModel& model = CModel::Instance();
    // A full pattern is refused before the modifier is opened, so it is not marked edited.
    if (model.EditPattern().Events().size() >= CPattern::kMaxEvents) {
        ShowMessage(kMessageTooManyNotes);
        return false;
    }
    int error = 0;
    {
        CModel::CPatternModifier modifier(model);
        // A failed insert returns before the refill, so the items stay as they were.
        if (!modifier->InsertEvent(event, error))
            return false;
    }
    UpdateTarget(model.EditPattern(), false, false);
    COskCursor::Instance().ResetCursor();
    SoundNote(event);
    m_lastVelocity = event.velocity;
    if (setCursor)
        COskCursor::Instance().SetCursor(kNoteCursor, this);
    return true;
}

// Finds the note again from the cell corner and removes its event by pointer; the grid is refilled
// only if the removal succeeded.
bool CPatternMatrixEdit::RemoveNote() {
    if (!CurrentCellHasNote())
        return false;
    const auto* note = m_cache->HitTest(m_cache->Cell()->Rect().TopLeft(), true);
    const auto* model = note ? dynamic_cast<CModelItem*>(ModelItems().Find(note->Id())) : nullptr;
    if (!model)
        return false;
    bool removed = false;
    {
        CModel::CPatternModifier modifier;
        removed = modifier->RemoveEvent(model->Event());
    }
    if (!removed)
        return false;
    UpdateTarget(CModel::Instance().EditPattern(), false, false);
    COskCursor::Instance().ResetCursor();
    return true;
}

// The note cursor shows only when the pointer is over the single note that is also the current
// cell.
void CPatternMatrixEdit::UpdateCursorAt(const COskPoint& viewPoint) {
    if (!m_cache)
        return;
    const COskPoint content = m_cache->ViewToContent(viewPoint);
    const auto* note = m_cache->HitTest(content, true);
    if (CurrentCellHasNote() && note && note->Rect() == m_cache->Cell()->Rect())
        COskCursor::Instance().SetCursor(kNoteCursor, this);
    else
        COskCursor::Instance().ResetCursor();
}

// Only the start tick of the first visible measure is kept; kPatternPreviewStoppedTwice later uses
// it as the play start.
void CPatternMatrixEdit::UpdateVisibleTicks() {
    if (!m_cache)
        return;
    std::int32_t first = 0;
    std::int32_t end = 0;
    m_cache->Grid().VisibleMeasures(m_cache->RulerRect().left, m_cache->RulerRect().right, first, end);
    m_firstVisibleTick = first;
}

// Input.

bool CPatternMatrixEdit::OnMouse(const COskMouseInfo& info) {
    // The cursor follows plain moves only while the control has focus.
    const bool handled = AFreeRectsControl::OnMouse(info);
    if (info.type == COskMouseInfo::kMove && HasFocus())
        UpdateCursorAt(info.Position());
    return handled;
}

void CPatternMatrixEdit::OnOperationBegin(const COperation& operation) {
    // Right presses, presses without a point and presses in the right region leave the current
    // cell as it is.
    if (!m_cache || operation.rightPress || operation.press == kNoPoint)
        return;
    if (m_cache->RegionOf(m_cache->ContentToView(operation.press)) == kRegionRight)
        return;
    m_cache->SetCurrentCell(operation.press);
}

void CPatternMatrixEdit::OnOperationEnd(const COperation& operation, bool) {
    if (m_cache && operation.press != kNoPoint)
        UpdateCursorAt(m_cache->ContentToView(operation.press));
}

void CPatternMatrixEdit::OnItemDoubleClick(const COperationInfo&) {
    InsertNote(true);
}

void CPatternMatrixEdit::OnItemContextMenu(const COperationInfo& info) {
    if (!m_cache)
        return;
    // The clicked cell is made current first; an empty result means the click fell outside the
    // grid, and no menu is shown.
    m_cache->SetCurrentCell(info.point);
    if (!m_cache->Cell() || IsEmptyItemRect(m_cache->Cell()->Rect()))
        return;
    // Delete is enabled only for a single note and Add only for an empty cell; index 0 is delete
    // and 1 is add.
    const std::int32_t chosen =
        ShowMessageMenu({{kMessageDelete, CurrentCellHasNote()}, {kMessageAdd, CurrentCellIsEmpty()}});
    // The menu ran a nested loop: both actions look the current cell up again and check it.
    if (chosen == 0)
        RemoveNote();
    else if (chosen == 1)
        InsertNote(false);
}

// Base handling comes first. Return and Delete are consumed even when the insert or the remove
// does nothing.
bool CPatternMatrixEdit::OnKey(const COskKeyInfo& info) {
    if (AFreeRectsControl::OnKey(info))
        return true;
    if (info.kind != COskKeyInfo::kDown)
        return false;
    if (info.code == kOskKeyReturn)
        return InsertNote(false), true;
    if (info.code == kOskKeyDelete)
        return RemoveNote(), true;
    return false;
}

// Arrow movement goes to the cache, which moves the single current cell instead of choosing among
// items.
AFreeRectsItem* CPatternMatrixEdit::NeighbourItem(std::int32_t keyCode, ACacheItem*) {
    return m_cache ? m_cache->MoveCurrentCell(keyCode) : nullptr;
}

// Over the current single note, the wheel changes the velocity value instead of scrolling. Each
// notch is delta/1000; with Shift a step is ten per notch, otherwise it is the square with the
// sign kept, so 2 notches give 4 and -3 give -9. The result is clamped to the value's definition,
// and UpdateFromValue writes a changed velocity into the pattern.
bool CPatternMatrixEdit::OnWheel(const COskWheelInfo& info) {
    if (info.kind == 0 && m_cache && m_velocity && CurrentCellHasNote()) {
        const COskPoint content = m_cache->ViewToContent(info.Position());
        const auto* note = m_cache->HitTest(content, true);
        if (note && note->Rect() == m_cache->Cell()->Rect()) {
            const std::int32_t notches = static_cast<std::int32_t>(info.delta / 1000);
            const std::int32_t step = (info.modifiers & kOskShift) ? notches * 10 : notches * std::abs(notches);
            const COskValueDefinition* definition = m_velocity->Definition();
            std::int32_t velocity = m_velocity->GetInteger() + step;
            if (definition)
                velocity = Clamp(velocity, definition->minimum, definition->maximum);
            SetBufferValue(m_velocity, velocity, nullptr, false, true);
            return true;
        }
    }
    return AFreeRectsControl::OnWheel(info);
}

// Values and model.

void CPatternMatrixEdit::UpdateFromValue() {
    if (!m_cache) {
        AFreeRectsControl::UpdateFromValue();
        return;
    }
    // m_updating is set for the whole run so that the SetCurrentCell calls it causes do not write
    // the velocity back; the earlier value is restored at the end.
    const std::uint8_t wasUpdating = m_updating;
    m_updating = 1;
    CPatternGrid& grid = m_cache->Grid();
    // The leftmost tick is kept so that, after a resolution change, the same tick can be scrolled
    // back to the left edge.
    const std::int32_t leftTick = grid.TickAt(m_cache->RulerRect().left);
    const std::int32_t oldWidth = grid.CellWidth();
    const std::int32_t oldHeight = grid.CellHeight();
    bool relayout = false;
    bool resolution = false;
    // Values below 1 compare as 1, so a value of 0 is not a change while the grid already has 1.
    if (m_tickResolution && std::max(1, m_tickResolution->GetInteger()) != grid.TicksPerColumn()) {
        grid.SetTicksPerColumn(m_tickResolution->GetInteger());
        relayout = resolution = true;
    }
    if (m_cellWidth && std::max(1, m_cellWidth->GetInteger()) != grid.CellWidth()) {
        grid.SetCellWidth(m_cellWidth->GetInteger());
        relayout = true;
    }
    if (m_cellHeight && std::max(1, m_cellHeight->GetInteger()) != grid.CellHeight()) {
        grid.SetCellHeight(m_cellHeight->GetInteger());
        relayout = true;
    }
    // The kept current cell must stay on its column and row, not on its old pixels.
    if (!resolution && (grid.CellWidth() != oldWidth || grid.CellHeight() != oldHeight))
        m_cache->ResizeCurrentCell(oldWidth, oldHeight);

    CModel& model = CModel::Instance();
    const CPattern& pattern = model.EditPattern();
    // A velocity that differs from the current single note's is stored, clamped to 0..255, as the
    // last velocity and marked for writing.
    const std::int32_t velocity = IntegerOf(m_velocity, -1);
    bool velocityChanged = false;
    const CModelItem* note = m_cache->Cell() ? m_cache->Cell()->Note() : nullptr;
    if (velocity != -1 && CurrentCellHasNote() && note && note->Event() && note->Event()->velocity != velocity) {
        m_lastVelocity = static_cast<std::uint8_t>(std::clamp(velocity, 0, 255));
        velocityChanged = true;
    }
    // The name as the pattern would store it, so that a text it normalises is not written again.
    CPattern named;
    if (m_name)
        named.SetName(m_name->GetString());
    const bool nameChanged = m_name && named.Name() != pattern.Name();
    const bool lengthChanged = m_length && m_length->GetInteger() != pattern.MeasureCount();
    const bool signatureChanged = m_timeSignature && m_timeSignature->GetInteger() != pattern.TimeSignatureCode();
    const bool restart = lengthChanged || signatureChanged;
    // All changes go through one modifier; the flag keeps a write that triggers another
    // UpdateFromValue from opening a second one. A length or time signature change restarts the
    // pattern playback afterwards.
    if ((nameChanged || velocityChanged || restart) && !g_writingPattern) {
        g_writingPattern = true;
        {
            CModel::CPatternModifier modifier(model);
            if (nameChanged)
                modifier->SetName(m_name->GetString());
            if (lengthChanged)
                modifier->SetMeasureCount(m_length->GetInteger());
            if (signatureChanged)
                modifier->SetTimeSignatureCode(m_timeSignature->GetInteger());
            if (velocityChanged) {
                modifier->SetEventVelocity(note->Event(), m_lastVelocity);
                relayout = true;
            }
        }
        m_cache->SetTimeSignature(model.EditPattern());
        if (restart)
            CDomain::Instance().PlayPattern(true);
        g_writingPattern = false;
    }
    // The rebuild keeps the selection and the current cell. After a resolution change the cell is
    // then cleared, because its column no longer maps to the same ticks.
    if (relayout)
        Rebuild(true, true);
    if (resolution)
        m_cache->ClearCurrentCell();
    IPreviewAudio::Installed().SetPatternLoop(true);
    AFreeRectsControl::UpdateFromValue();
    // Scrolls the remembered left tick back to the left edge when the new resolution moved it and
    // it still has an x.
    if (resolution) {
        const std::int32_t x = grid.TickX(leftTick);
        if (grid.TickAt(m_cache->RulerRect().left) != leftTick && x >= 0)
            ScrollIntoView(x, m_cache->ScrollY(), x + 1, m_cache->ScrollY() + 1, false, 0, false, false, true);
    }
    UpdateVisibleTicks();
    m_updating = wasUpdating;
}

bool CPatternMatrixEdit::IsPreviewPlaying() const {
    return IPreviewAudio::Installed().IsPlaying(IPreviewAudio::kPattern);
}

// Gives -1 when the pattern is not playing or the position is negative. With looping on, the
// pattern's tick offset is added, and the result is clamped to 0..INT32_MAX.
std::int32_t CPatternMatrixEdit::PreviewTick() const {
    const IPreviewAudio& audio = IPreviewAudio::Installed();
    const std::int64_t position = audio.PlayPosition(IPreviewAudio::kPattern);
    if (!audio.IsPlaying(IPreviewAudio::kPattern) || position < 0)
        return -1;
    std::int64_t tick = audio.SampleTimeToTick(position);
    if (audio.PatternLoops())
        tick += audio.PatternTickOffset();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(tick, 0, INT32_MAX));
}

// Plays a copy of the note's pad with its level scaled by the velocity gain; a note with no pad in
// the installed kit stays silent.
void CPatternMatrixEdit::SoundNote(const CPattern::CEvent& event) {
    IPreviewAudio& audio = IPreviewAudio::Installed();
    const auto kit = audio.DrumKit();
    const CDrumPad* pad = kit ? kit->FindPad(event.note) : nullptr;
    if (!pad)
        return;
    CDrumPad sounding = *pad;
    sounding.level *= CPreview::VelocityGain(event.velocity, false);
    audio.TriggerPad(sounding, 1);
}

// The preview tick, capped at the last tick, is mapped to x. When x changes and leaves the visible
// grid, the view scrolls so that x is one cell from the left edge, or two when moving backwards; x
// 500 with width 20 scrolls to 480, or to 460 after a loop back.
bool CPatternMatrixEdit::OnTimer(COskTick tick) {
    if (m_cache) {
        const std::int32_t playTick = PreviewTick();
        if (playTick >= 0) {
            const CPatternGrid& grid = m_cache->Grid();
            const std::int32_t last = std::max(grid.Length() - 1, 0);
            const std::int32_t x = grid.TickX(std::min(playTick, last));
            if (x != m_playX) {
                const bool backwards = x < m_playX;
                m_playX = x;
                const COskRect& visible = m_cache->VisibleGridArea();
                if (x < visible.left || x >= visible.right) {
                    const std::int32_t left = std::max(0, x - grid.CellWidth() * (backwards ? 2 : 1));
                    ScrollIntoView(left, m_cache->ScrollY(), left + 1, m_cache->ScrollY() + 1, false, 0, false,
                                   false, true);
                    COskCursor::Instance().ResetCursor();
                }
                Invalidate();
            }
        }
    }
    return AFreeRectsControl::OnTimer(tick);
}

// The play line on the ruler is drawn only while the preview plays.
void CPatternMatrixEdit::Draw(COskDrawContext& info) const {
    AFreeRectsControl::Draw(info);
    if (m_cache && IsPreviewPlaying())
        m_cache->DrawPlayLine(info, m_playX);
}

// The play column follows the play x while playing, and the play start tick otherwise.
void CPatternMatrixEdit::DrawOverlay(COskDrawContext& info) const {
    if (!m_cache)
        return;
    const std::int32_t x = IsPreviewPlaying() ? m_playX : m_cache->Grid().TickX(m_playStartTick);
    m_cache->DrawPlayColumn(info, x);
}

// Each handled kind returns true, after an invalidate for the preview kinds; unknown kinds return
// false.
bool CPatternMatrixEdit::OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t) {
    if (!m_cache)
        return false;
    CModel& model = CModel::Instance();
    const CPatternGrid& grid = m_cache->Grid();
    IPreviewAudio& audio = IPreviewAudio::Installed();
    switch (event.kind) {
    // Scrolls to the bottom of the content.
    case CModelEvent::kInitialized: {
        std::int32_t width = 0;
        std::int32_t height = 0;
        m_cache->ContentExtent(width, height);
        ScrollIntoView(0, height - 1, 1, height, false, 0, true, false, false);
        return true;
    }
    case CModelEvent::kPatternReplaced:
        UpdateTarget(model.EditPattern(), true, true);
        m_cache->ClearCurrentCell();
        // A non-negative argument also resets the isEdit value to 0.
        if (a >= 0)
            SetBufferValue(FindBuffer("vs.patternEdit.isEdit"), 0);
        ScrollIntoView(0, 0, 1, 1, false, 0, false, false, false);
        return true;
    case CModelEvent::kPatternPreviewStopped: {
        const std::int32_t x = grid.TickX(std::min(a, std::max(grid.Length() - 1, 0)));
        // The stop tick, capped at the last tick, is snapped down to its column's first tick; x 50
        // with width 20 and 24 ticks per column gives 48.
        m_playStartTick = x / grid.CellWidth() * grid.TicksPerColumn();
        ScrollIntoView(x, m_cache->ScrollY(), x + 1, m_cache->ScrollY() + 1, false, 0, true, false, true);
        m_previewStarted = false;
        break;
    }
    case CModelEvent::kPatternPreviewStoppedTwice:
        m_playStartTick = m_firstVisibleTick;
        m_playX = grid.TickX(m_playStartTick);
        m_previewStarted = false;
        break;
    case CModelEvent::kPatternPreviewStoppedAgain:
        m_playStartTick = 0;
        m_playX = 0;
        audio.SetPatternRange(0, 0);
        m_previewStarted = false;
        break;
    case CModelEvent::kPatternPreviewStarted:
        // Only the first start notice acts, and each stop kind clears the flag again. Playback
        // from tick 0 scrolls to the left edge, and the start tick becomes the pattern range start
        // unless it is -1.
        if (!m_previewStarted) {
            m_previewStarted = true;
            if (m_playStartTick == 0)
                ScrollIntoView(0, 0, 1, 1, false, 0, false, false, false);
            if (m_playStartTick != -1) {
                audio.SetPatternRange(static_cast<std::uint32_t>(m_playStartTick), 0);
            }
        }
        break;
    default:
        return false;
    }
    Invalidate();
    return true;
}
