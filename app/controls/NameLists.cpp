/*
 * Implements the modal name lists that pick a song, a save slot or a tone-copy source. Activate
 * rebuilds every row from the current collections (presets first, then the loaded song) together
 * with a parallel m_entities vector, then positions the list. Each position change goes through
 * OnCurrentRowChanged, which turns the row back into a choice stored in CDomain::Choices, and
 * OnConfirm closes the panel and acts on that choice. Because the entity pointers point into
 * collections that a song read or a connection change replaces, those events clear the rows and
 * the choice.
 */
#include "app/controls/NameLists.h"

#include <algorithm>

#include "app/controls/ControlTags.h"
#include "domain/BufferAccessor.h"
#include "domain/BufferChanges.h"
#include "domain/Domain.h"
#include "foundation/StringConversion.h"
#include "framework/core/OskValue.h"
#include "model/Arrange.h"
#include "model/Collection.h"
#include "model/DrumKit.h"
#include "model/Pattern.h"

namespace {

// One group of rows: "<prefix><number>" and the name, the entity appended for each.
template <class Entity, class Entities>
void AddRows(std::vector<COskListControl::CRow>& rows, std::vector<const Entity*>& entities, const Entities& source,
             const char* format) {
    // Numbering restarts at 1 for each group, so the song group starts again at "S001"; each
    // entity is pushed with its row, so row r maps to entity r - 1.
    for (std::size_t i = 0; i < source.size(); ++i) {
        rows.push_back({U::FormatString(format, static_cast<int>(i + 1)), source[i].Name()});
        entities.push_back(&source[i]);
    }
}

// The index of the entity in the collection by identity, or -1.
template <class Entity, class Entities> std::int32_t IndexIn(const Entities& collection, const Entity* entity) {
    // Matching is by address, so an equal entity held in another collection gives -1.
    for (std::size_t i = 0; i < collection.size(); ++i)
        if (&collection[i] == entity)
            return static_cast<std::int32_t>(i);
    return -1;
}

const CQMCollection* LoadedSong() {
    CModel& model = CModel::Instance();
    // Null when no song is loaded, so the write lists then show only their preset rows, if any.
    return model.IsSongLoaded() ? &model.Song() : nullptr;
}

} // namespace

// ---- ANameListControl ----

ANameListControl::ANameListControl() : COskListControl(true), m_registration(this) {}

bool ANameListControl::OnMouse(const COskMouseInfo& info) {
    if (COskView::OnMouse(info))
        return true;
    // Outside the list and not captured, the event is left to others; a captured drag keeps
    // reaching the list.
    if (!m_captured && !m_rect.Contains(info.Position()))
        return false;
    // A double click confirms the current row and is not passed to the list's own handling.
    if (info.type == COskMouseInfo::kLeftDoubleClick) {
        OnConfirm();
        return false;
    }
    return COskListControl::OnMouse(info);
}

bool ANameListControl::Activate() {
    const bool activated = COskListControl::Activate();
    m_allRows.clear();
    BuildRows(m_allRows);
    const auto n = static_cast<std::int32_t>(m_allRows.size());
    // Rows are 1-based with an exclusive end, so n rows run 1 .. n and both limits are n + 1.
    WriteRowValue(kLastRow, std::int64_t{n} + 1);
    WriteRowValue(kLastVisibleRow, std::int64_t{n} + 1);
    std::int32_t current = 1, first = 1;
    // An initial row outside 1 .. n, such as 0 from a stored choice of -1, opens the list on row
    // 1.
    if (m_initialRow >= 1 && m_initialRow <= n) {
        current = m_initialRow;
        const std::int32_t visible = VisibleRowCount();
        // With 10 visible rows, current row 15 gives first row max(1, 15 - 6) = 9; a current row
        // below 10 keeps the first row at 1.
        if (current >= visible)
            first = std::max(1, current - (visible / 2 + 1));
    }
    SetPosition(first, current);
    SetFocus(true);
    return activated;
}

void ANameListControl::UpdateFromValue() {
    m_rows.clear();
    const std::int32_t firstRow = FirstRow(), lastRow = LastRow();
    // Only rows inside both the visible range and the valid range are copied, each from
    // m_allRows[i - 1].
    for (std::int32_t i = FirstVisibleRow(); i < LastVisibleRow(); ++i) {
        if (i < firstRow || i >= lastRow || i < 1)
            continue;
        if (static_cast<std::size_t>(i - 1) < m_allRows.size())
            m_rows.push_back(m_allRows[static_cast<std::size_t>(i - 1)]);
    }
}

void ANameListControl::SetPosition(std::int32_t firstVisibleRow, std::int32_t currentRow) {
    COskListControl::SetPosition(firstVisibleRow, currentRow);
    // Every move, including the one Activate makes, reaches the subclass, which rewrites the
    // stored choice.
    OnCurrentRowChanged(CurrentRow());
}

std::int32_t ANameListControl::EntityIndex(std::int32_t row) const {
    // Row 0 or a row past the end gives -1, so callers check the result before indexing
    // m_entities.
    return row >= 1 && static_cast<std::size_t>(row) <= m_allRows.size() ? row - 1 : -1;
}

void ANameListControl::ClosePanel() {
    if (COskValue* panel = PanelValue()) {
        // Writing 0 closes the panel, and the change is flushed before returning.
        SetBufferValue(panel, 0, nullptr, false, false);
        FlushBufferChanges();
    }
}

bool ANameListControl::OnModelEvent(const CModelEvent& event, std::int32_t, std::int32_t) {
    // Only a connection change or a song read affects the rows; every other event is ignored.
    if (event.kind != CModelEvent::kConnection && event.kind != CModelEvent::kSongRead)
        return true;
    // The row entities point into the song that was just replaced or closed; without rows none of
    // them is reached again.
    m_allRows.clear();
    m_rows.clear();
    ResetChoice();
    const COskValue* panel = PanelValue();
    // The panel is closed only while its value is nonzero, so a closed panel is not written again.
    if (panel && panel->GetInteger() != 0)
        ClosePanel();
    return true;
}

// ---- The four kinds of rows ----

const char* ASongNameListControl::TagName() const {
    return apptag::kSongNameList;
}

void ASongNameListControl::BuildRows(std::vector<CRow>& rows) {
    rows.clear();
    m_entities.clear();
    if (const CSongInfos* songs = PresetCollection())
        for (std::size_t i = 0; i < songs->size(); ++i) {
            rows.push_back({U::FormatString("%03d", static_cast<int>(i + 1)), U::FormatString("%s", (*songs)[i].name.c_str())});
            m_entities.push_back(&(*songs)[i]);
        }
}

const char* APatternNameListControl::TagName() const {
    return apptag::kPatternNameList;
}

void APatternNameListControl::BuildRows(std::vector<CRow>& rows) {
    rows.clear();
    m_entities.clear();
    // Preset rows come first, so the song's first pattern follows the last preset row.
    if (const CQMCollection* presets = PresetCollection())
        AddRows(rows, m_entities, presets->Patterns(), "P%03d");
    if (const CQMCollection* song = SongCollection())
        AddRows(rows, m_entities, song->Patterns(), "S%03d");
}

const char* AArrangeNameListControl::TagName() const {
    return apptag::kArrangeNameList;
}

void AArrangeNameListControl::BuildRows(std::vector<CRow>& rows) {
    rows.clear();
    m_entities.clear();
    if (const CQMCollection* presets = PresetCollection())
        AddRows(rows, m_entities, presets->Arranges(), "P%02d");
    if (const CQMCollection* song = SongCollection())
        AddRows(rows, m_entities, song->Arranges(), "S%02d");
}

const char* ADrumKitNameListControl::TagName() const {
    return apptag::kDrumKitNameList;
}

void ADrumKitNameListControl::BuildRows(std::vector<CRow>& rows) {
    rows.clear();
    m_entities.clear();
    if (const CQMCollection* presets = PresetCollection())
        AddRows(rows, m_entities, presets->DrumKits(), "P%02d");
    if (const CQMCollection* song = SongCollection())
        AddRows(rows, m_entities, song->DrumKits(), "S%02d");
}

// ---- Read song ----

bool CReadSongModalList::Activate() {
    // The stored song index becomes a row (index 4 gives row 5), and the choice is cleared; the
    // SetPosition call in Activate then sets it again from the row actually shown.
    m_initialRow = CDomain::Choices().song + 1;
    CDomain::Choices().song = -1;
    return ASongNameListControl::Activate();
}

const CSongInfos* CReadSongModalList::PresetCollection() const {
    return &CModel::Instance().SongList();
}

void CReadSongModalList::OnCurrentRowChanged(std::int32_t row) {
    const std::int32_t index = EntityIndex(row);
    // Rows are built from SongList itself, so IndexIn gives the row's index back, and an invalid
    // row gives -1.
    CDomain::Choices().song =
        index < 0 ? -1 : IndexIn(CModel::Instance().SongList(), m_entities[static_cast<std::size_t>(index)]);
}

void CReadSongModalList::OnConfirm() {
    ClosePanel();
    CDomain::Instance().ReadSelectedSong();
}

COskValue* CReadSongModalList::PanelValue() const {
    return ResolveBuffer(Values().ReadSongPanel(), CBufferAccessor::SlotName(CBufferAccessor::kReadSongPanel));
}

void CReadSongModalList::ResetChoice() {
    CDomain::Choices().song = -1;
}

// ---- Write pattern, arrangement, kit ----

bool CWritePatternModalList::Activate() {
    m_initialRow = CDomain::Choices().patternSlot + 1;
    CDomain::Choices().patternSlot = -1;
    return APatternNameListControl::Activate();
}

const CQMCollection* CWritePatternModalList::SongCollection() const {
    return LoadedSong();
}

void CWritePatternModalList::OnCurrentRowChanged(std::int32_t row) {
    const std::int32_t index = EntityIndex(row);
    const CQMCollection* song = LoadedSong();
    // The slot counts song patterns only: a row holding a pattern from another collection gives
    // -1, as do an invalid row and a missing song.
    CDomain::Choices().patternSlot =
        index < 0 || !song ? -1 : IndexIn(song->Patterns(), m_entities[static_cast<std::size_t>(index)]);
}

void CWritePatternModalList::OnConfirm() {
    ClosePanel();
    CDomain::Instance().WriteCurrentPatternToSong();
}

COskValue* CWritePatternModalList::PanelValue() const {
    return ResolveBuffer(Values().WritePatternPanel(), CBufferAccessor::SlotName(CBufferAccessor::kWritePatternPanel));
}

void CWritePatternModalList::ResetChoice() {
    CDomain::Choices().patternSlot = -1;
}

bool CWriteArrangeModalList::Activate() {
    m_initialRow = CDomain::Choices().arrangeSlot + 1;
    CDomain::Choices().arrangeSlot = -1;
    return AArrangeNameListControl::Activate();
}

const CQMCollection* CWriteArrangeModalList::SongCollection() const {
    return LoadedSong();
}

void CWriteArrangeModalList::OnCurrentRowChanged(std::int32_t row) {
    const std::int32_t index = EntityIndex(row);
    const CQMCollection* song = LoadedSong();
    CDomain::Choices().arrangeSlot =
        index < 0 || !song ? -1 : IndexIn(song->Arranges(), m_entities[static_cast<std::size_t>(index)]);
}

void CWriteArrangeModalList::OnConfirm() {
    ClosePanel();
    CDomain::Instance().WriteCurrentArrangeToSong();
}

COskValue* CWriteArrangeModalList::PanelValue() const {
    return ResolveBuffer(Values().WriteArrangePanel(), CBufferAccessor::SlotName(CBufferAccessor::kWriteArrangePanel));
}

void CWriteArrangeModalList::ResetChoice() {
    CDomain::Choices().arrangeSlot = -1;
}

bool CWriteDrumKitModalList::Activate() {
    m_initialRow = CDomain::Choices().drumKitSlot + 1;
    CDomain::Choices().drumKitSlot = -1;
    return ADrumKitNameListControl::Activate();
}

const CQMCollection* CWriteDrumKitModalList::SongCollection() const {
    return LoadedSong();
}

void CWriteDrumKitModalList::OnCurrentRowChanged(std::int32_t row) {
    const std::int32_t index = EntityIndex(row);
    const CQMCollection* song = LoadedSong();
    CDomain::Choices().drumKitSlot =
        index < 0 || !song ? -1 : IndexIn(song->DrumKits(), m_entities[static_cast<std::size_t>(index)]);
}

void CWriteDrumKitModalList::OnConfirm() {
    ClosePanel();
    CDomain::Instance().WriteCurrentDrumKitToSong();
}

COskValue* CWriteDrumKitModalList::PanelValue() const {
    return ResolveBuffer(Values().WriteDrumKitPanel(), CBufferAccessor::SlotName(CBufferAccessor::kWriteDrumKitPanel));
}

void CWriteDrumKitModalList::ResetChoice() {
    CDomain::Choices().drumKitSlot = -1;
}

// ---- Tone copy ----

const char* CToneCopyModalList::TagName() const {
    return apptag::kSelectToneCopyList;
}

bool CToneCopyModalList::Activate() {
    m_initialRow = CDomain::Choices().toneCopyRow + 1;
    CDomain::Choices().toneCopyRow = -1;
    // The source kit is cleared along with the row, so only a row positioned during this
    // activation can supply it.
    CDomain::Choices().sourceKit = nullptr;
    return ADrumKitNameListControl::Activate();
}

const CQMCollection* CToneCopyModalList::PresetCollection() const {
    return &CModel::Instance().Presets();
}

const CQMCollection* CToneCopyModalList::SongCollection() const {
    return LoadedSong();
}

void CToneCopyModalList::OnCurrentRowChanged(std::int32_t row) {
    CDomain::CChoices& choices = CDomain::Choices();
    // The row is stored even when it is out of range, but sourceKit changes only for a row that
    // has an entity and otherwise keeps its previous value.
    choices.toneCopyRow = row - 1;
    const std::int32_t index = EntityIndex(row);
    if (index >= 0 && static_cast<std::size_t>(index) < m_entities.size())
        choices.sourceKit = m_entities[static_cast<std::size_t>(index)];
}

void CToneCopyModalList::OnConfirm() {
    ClosePanel();
    CModel& model = CModel::Instance();
    const CDrumKit* kit = CDomain::Choices().sourceKit;
    // The kit is used only when it is found by address among the presets' kits or the loaded
    // song's kits; a null pointer finds no match, and ToneCopy is then skipped.
    const bool live = IndexIn(model.Presets().DrumKits(), kit) >= 0 ||
                      (model.IsSongLoaded() && IndexIn(model.Song().DrumKits(), kit) >= 0);
    if (live)
        model.ToneCopy(kit);
}

COskValue* CToneCopyModalList::PanelValue() const {
    return ResolveBuffer(Values().ToneCopyPanel(), CBufferAccessor::SlotName(CBufferAccessor::kToneCopyPanel));
}

void CToneCopyModalList::ResetChoice() {
    CDomain::Choices().toneCopyRow = -1;
    CDomain::Choices().sourceKit = nullptr;
}
