/*
 * Maps the script's control tags to constructors through one static table. Create looks a tag up
 * there first and falls back to the framework factory only for tags not listed. Rows for classes
 * in other libraries start empty and get their creator later through RegisterCreator. A listed tag
 * whose row is still empty therefore creates nothing rather than reaching the framework. A helper
 * at the end shows a popup menu whose texts come from message numbers.
 */
#include "app/controls/ControlFactory.h"

#include <cstring>
#include <iterator>

#include "app/controls/Button.h"
#include "app/controls/ComboControl.h"
#include "app/controls/ControlTags.h"
#include "app/controls/DomainButtons.h"
#include "app/controls/DrumPad.h"
#include "app/controls/Edits.h"
#include "app/controls/Listeners.h"
#include "app/controls/SelectCombos.h"
#include "app/controls/TempoKnob.h"
#include "foundation/MessageTable.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskPopupMenuItem.h"
#include "framework/core/OskServices.h"

namespace {

// The creator stays null until RegisterCreator fills it.
struct CRow {
    const char* tag;
    CControlFactory::CCreator create;
};

// The application's tags in lookup order; rows of classes from the libraries above are filled by
// RegisterCreator.
CRow g_rows[] = {
    {apptag::kPatternMatrixEdit, nullptr},
    {apptag::kArrangeEdit, nullptr},
    {apptag::kConnectButton, MakeControl<CConnectButton>},
    {apptag::kNameEdit, MakeControl<CNameEdit>},
    {apptag::kNoteDrumPad, MakeControl<CNoteDrumPad>},
    {apptag::kTempoKnob, MakeControl<CTempoKnob>},
    {apptag::kZoomBar, nullptr},
    {apptag::kZoomButton, nullptr},
    {apptag::kDecimalEdit, MakeControl<CDecimalEditControl>},
    {apptag::kCombo, MakeControl<CComboControl>},
    {apptag::kSelectBankPattern, MakeControl<CSelectPatternBankCombo>},
    {apptag::kSelectBankArrange, MakeControl<CSelectArrangeBankCombo>},
    {apptag::kSelectBankDrumKit, MakeControl<CSelectDrumKitBankCombo>},
    {apptag::kSelectPresetPattern, MakeControl<CSelectPresetPatternCombo>},
    {apptag::kSelectPresetArrange, MakeControl<CSelectPresetArrangeCombo>},
    {apptag::kSelectSongPattern, MakeControl<CSelectSongPatternCombo>},
    {apptag::kSelectSongArrange, MakeControl<CSelectSongArrangeCombo>},
    {apptag::kSelectDrumKit, MakeControl<CSelectDrumKitCombo>},
    {apptag::kSelectKitListener, MakeControl<CSelectKitListener>},
    {apptag::kTimeSigCombo, MakeControl<CSelectTimeSigCombo>},
    {apptag::kWriteButton, MakeControl<CWriteButton>},
    {apptag::kCommandButton, MakeControl<CCommandButton>},
    {apptag::kPlayButton, MakeControl<CPlayButton>},
    {apptag::kPlayControl, MakeControl<CPlayControl>},
    {apptag::kPanControl, MakeControl<CPanControl>},
    {apptag::kCurrentToneListener, MakeControl<CCurrentToneListener>},
    {apptag::kModifiedListener, MakeControl<CModifiedListener>},
    {apptag::kNumberStatic, MakeControl<CNumberStatic>},
    {apptag::kVelocityEdit, MakeControl<CVelocityEdit>},
    {apptag::kRectButton, MakeControl<CRectButton>},
    {apptag::kCircleButton, MakeControl<CCircleButton>},
    {apptag::kCurrentKitTone, MakeControl<CCurrentKitTone>},
    {apptag::kDragSymbol, nullptr},
    {apptag::kSongNameList, nullptr},
    {apptag::kPatternNameList, nullptr},
    {apptag::kArrangeNameList, nullptr},
    {apptag::kDrumKitNameList, nullptr},
    {apptag::kSelectToneCopyList, nullptr},
    {apptag::kSilkText, MakeControl<CSilkText>},
    {apptag::kVoiceMonitor, MakeControl<CVoiceMonitor>},
};

// A linear search that compares text, so a tag from any string matches; with duplicate tags the
// first row wins.
CRow* FindRow(const char* tag) {
    for (CRow& row : g_rows)
        if (std::strcmp(row.tag, tag) == 0)
            return &row;
    return nullptr;
}

} // namespace

CControlFactory& CControlFactory::Instance() {
    // Constructed on the first call and kept for the rest of the program.
    static CControlFactory factory;
    return factory;
}

std::unique_ptr<COskControl> CControlFactory::Create(const COskScriptDefinition& definition) {
    // A listed tag with a null creator answers null and does not fall through to the framework
    // factory.
    if (const CRow* row = FindRow(definition.type.c_str()))
        return row->create ? row->create() : nullptr;
    return COskControlFactory::Create(definition);
}

bool CControlFactory::RegisterCreator(const char* tag, CCreator create) {
    // Only tags already in the table can be registered; a null or unknown tag answers false and
    // adds nothing. A later registration replaces the earlier creator.
    CRow* row = tag ? FindRow(tag) : nullptr;
    if (!row)
        return false;
    row->create = create;
    return true;
}

// The tags come in table order, including those whose rows are still empty.
std::vector<const char*> CControlFactory::Tags() {
    std::vector<const char*> tags;
    for (const CRow& row : g_rows)
        tags.push_back(row.tag);
    return tags;
}

std::int32_t ShowMessageMenu(const std::vector<std::pair<std::int32_t, bool>>& entries) {
    COskPopupMenuItemList items;
    // Each entry pairs a message number with whether its item is enabled; the item's text is that
    // message.
    for (const auto& [number, enabled] : entries)
        items.Append(std::make_unique<COskPopupMenuItem>(CMessageTable::Instance().Message(number), nullptr, enabled));
    COskPopupMenu* menu = OskFramework().PopupMenu();
    // With no popup menu service the answer is -1; otherwise it is whatever TrackList answers.
    return menu ? menu->TrackList(items, -1, nullptr, false) : -1;
}
