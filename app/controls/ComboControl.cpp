/*
 * Combo controls that can replace the framework's string table with their own item list. The bank
 * combos list the preset bank's name and "SONG", and the time-signature combo lists one text per
 * choice of its value. Refreshes from the value run OnValueChanged behind a busy flag. The free
 * functions at the end make a picked pattern, arrangement or kit current in the model.
 */
#include "app/controls/ComboControl.h"

#include "app/controls/AppControlSupport.h"
#include "app/controls/ControlTags.h"
#include "domain/BufferAccessor.h"
#include "domain/Domain.h"
#include "foundation/FlagScope.h"
#include "foundation/StringConversion.h"
#include "framework/core/OskValue.h"
#include "model/Pattern.h"

// ---- CComboControl ----

const char* CComboControl::TagName() const {
    return apptag::kCombo;
}

bool CComboControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskPopComboControl::ReadAttributes(attributes))
        return false;
    std::string text;
    if (TakeAttribute(attributes, "isDrawText", text)) {
        std::int32_t draw = 0;
        if (!U::ScanLongValue(text.c_str(), "%li", draw))
            return LogInvalidAttribute(*this, "isDrawText", text);
        m_drawText = draw != 0;
    }
    return true;
}

void CComboControl::UpdateFromValue() {
    // A refresh reached again from inside the base refresh or OnValueChanged returns here at once
    // instead of recursing.
    if (m_busy)
        return;
    U::CFlagScope busy(m_busy, true);
    COskPopComboControl::UpdateFromValue();
    OnValueChanged();
}

void CComboControl::OnPop() {
    // Own items show a menu of exactly their count; otherwise the base combo builds the menu.
    if (UsesOwnItems())
        ShowPopup(m_ownItems.Count());
    else
        COskPopComboControl::OnPop();
}

void CComboControl::DrawButtonOnly(COskDrawContext& info) const {
    if (m_bitmap && info.IntersectsUpdate(ButtonRect()))
        m_bitmap->Draw(info, m_buttonPosition, m_pressed ? 1 : 0);
}

void CComboControl::Draw(COskDrawContext& info) const {
    if (m_drawText)
        COskPopComboControl::Draw(info);
    else
        DrawButtonOnly(info);
}

const char* CCurrentKitTone::TagName() const {
    return apptag::kCurrentKitTone;
}

// ---- CSelectTimeSigCombo ----

const char* CSelectTimeSigCombo::TagName() const {
    return apptag::kTimeSigCombo;
}

bool CSelectTimeSigCombo::Create(COskView* parent) {
    if (!CComboControl::Create(parent))
        return false;
    const COskValue* value = Value(0);
    // Creation fails without a value or a value definition, even though the base Create has
    // already succeeded.
    if (!value || !value->Definition())
        return false;
    const COskValueDefinition& definition = *value->Definition();
    ClearItems();
    for (std::int32_t i = 0; i < definition.ValueCount(); ++i)
        AddItem(FormatTimeSignature(definition.ValueAt(i).value_or(0)));
    UseOwnItems();
    return true;
}

// ---- Bank combos ----

const char* CSelectBankCombo::TagName() const {
    return apptag::kSelectBank;
}
const char* CSelectPatternBankCombo::TagName() const {
    return apptag::kSelectBankPattern;
}
const char* CSelectArrangeBankCombo::TagName() const {
    return apptag::kSelectBankArrange;
}
const char* CSelectDrumKitBankCombo::TagName() const {
    return apptag::kSelectBankDrumKit;
}

namespace {
const char* const kSongBank = "SONG";
} // namespace

bool CSelectBankCombo::ReadAttributes(COskScriptAttributes& attributes) {
    if (!CComboControl::ReadAttributes(attributes))
        return false;
    // The edit flag is required: without it, reading fails after the invalid-attribute line has
    // been logged.
    m_editState = TakeValueAttribute(*this, attributes, "isEditValueRef");
    if (!m_editState)
        return false;
    ClearItems();
    // Entry 0 is the preset bank and entry 1 the song bank; OnPop indexes entry 1 directly.
    AddItem(CModel::Instance().Presets().Name());
    AddItem(kSongBank);
    UseOwnItems();
    return true;
}

std::string CSelectBankCombo::Text() const {
    static const std::string edit = "EDIT";
    // A non-zero edit flag overrides the selected bank's text.
    if (m_editState && m_editState->GetInteger() != 0)
        return edit;
    return CComboControl::Text();
}

void CSelectBankCombo::OnPop() {
    const bool noSong = !CModel::Instance().IsSongLoaded();
    // The song entry is emptied only while the menu is open. It is set back to "SONG" after
    // ShowPopupAt returns, whether or not it was cleared.
    if (noSong)
        m_ownItems.Entries()[1].clear();
    const COskValue* value = Value(0);
    // Without a value no entry is marked (-1).
    ShowPopupAt(2, value ? value->GetIndex() : -1);
    m_ownItems.Entries()[1] = kSongBank;
}

// ---- Selection operations ----

void SelectPatternQuietly(int bank, int number) {
    // While the model resets its own selection, a combo refresh does not select again; the
    // domain's initialized state is passed on.
    if (CModel::PatternSelectionResetting())
        return;
    CModel::Instance().SelectPattern(bank, number, CDomain::Instance().IsInitialized(), true);
}

void SelectArrangeQuietly(int bank, int number) {
    if (CModel::ArrangeSelectionResetting())
        return;
    CModel::Instance().SelectArrange(bank, number, CDomain::Instance().IsInitialized(), true, true);
}

void SelectDrumKitNow(int bank, int number) {
    // Unlike the two functions above, this one checks no resetting flag before selecting.
    CModel::Instance().SelectDrumKit(bank, number, true, true, true);
}
