/*
 * Lists the patterns, arrangements and drum kits of the presets or the loaded song by number and
 * name, and makes the chosen one current; an invisible listener selects the kit named by the bank
 * and number values. The preset pattern and arrangement lists are built once, when attributes are
 * read. The song lists are rebuilt on each refresh and on song reads. The kit list is rebuilt from
 * whichever bank the kit bank value names. Pattern and arrangement choices are passed on only when
 * the bound bank value matches the combo's side (0 for presets, non-zero for the song). Each song
 * combo records its newest instance in a file-level pointer, and only that instance reacts to song
 * reads.
 */
#include "app/controls/SelectCombos.h"

#include <algorithm>

#include "app/controls/AppControlSupport.h"
#include "app/controls/ControlTags.h"
#include "domain/BufferAccessor.h"
#include "domain/BufferChanges.h"
#include "foundation/FlagScope.h"
#include "foundation/StringConversion.h"
#include "framework/core/OskValue.h"
#include "framework/gui/OskControlSupport.h"
#include "model/Arrange.h"
#include "model/DrumKit.h"
#include "model/Pattern.h"

namespace {

// Each constructor sets these pointers, and a destructor clears one only while it still points at
// that instance; Registered returns them.
CSelectSongPatternCombo* g_songPatternCombo = nullptr;
CSelectSongArrangeCombo* g_songArrangeCombo = nullptr;

// A missing value reads as 0, which the bank checks below treat as the preset side.
std::int32_t IntegerOf(COskValue* value) {
    return value ? value->GetInteger() : 0;
}

// The value of a slot of the bound table, else looked up by its name.
COskValue* Bound(std::size_t slot) {
    return ResolveBuffer(Values().Value(slot), CBufferAccessor::SlotName(slot));
}

} // namespace

// ---- Preset number combos ----

bool APresetNumberCombo::ReadAttributes(COskScriptAttributes& attributes) {
    // Without "isEditValueRef" the combo has no edit state and always shows its entry's text; the
    // attribute is consumed by TakeAttribute before the value is watched.
    if (!CComboControl::ReadAttributes(attributes))
        return false;
    std::string name;
    if (!TakeAttribute(attributes, "isEditValueRef", name))
        return true;
    m_editState = WatchValue(*this, name);
    // A name that resolves to no value goes to LogInvalidAttribute, and its result becomes the
    // result of the read.
    return m_editState || LogInvalidAttribute(*this, "isEditValueRef", name);
}

std::string APresetNumberCombo::Text() const {
    static const std::string none = "---";
    // A missing edit value reads as 0, so the chosen entry's text shows.
    return IntegerOf(m_editState) != 0 ? none : CComboControl::Text();
}

bool APresetNumberCombo::OnBuffersChanged(const COskBufferList& changed) {
    const auto has = [&changed](const COskValue* value) {
        return value && std::find(changed.begin(), changed.end(), value) != changed.end();
    };
    // If only the edit state changed, the combo just redraws. If its own value changed as well, or
    // the edit state did not change, the base handles the change as usual.
    if (!has(m_editState) || has(Value(0)))
        return CComboControl::OnBuffersChanged(changed);
    Invalidate();
    return true;
}

// ---- Preset pattern combo ----

const char* ASelectPresetPatternCombo::TagName() const {
    return apptag::kSelectPresetPattern;
}

bool ASelectPresetPatternCombo::ReadAttributes(COskScriptAttributes& attributes) {
    if (!APresetNumberCombo::ReadAttributes(attributes))
        return false;
    // Cleared first, so a repeated read replaces the list instead of appending a second copy.
    ClearItems();
    if (const CPatterns* patterns = Entities())
        for (std::size_t i = 0; i < patterns->size(); ++i)
            AddItem(U::FormatString("P%03d : %s", static_cast<int>(i + 1), (*patterns)[i].Name().c_str()));
    UseOwnItems();
    return true;
}

const CPatterns* CSelectPresetPatternCombo::Entities() const {
    return &CModel::Instance().Presets().Patterns();
}

void CSelectPresetPatternCombo::OnValueChanged() {
    // Acts only on the preset side, passing 0 as the bank together with the chosen index.
    if (IntegerOf(Bound(CBufferAccessor::kPatternBank)) == 0)
        SelectPatternQuietly(0, IntegerOf(Value(0)));
}

// ---- Preset arrangement combo ----

const char* ASelectPresetArrangeCombo::TagName() const {
    return apptag::kSelectPresetArrange;
}

bool ASelectPresetArrangeCombo::ReadAttributes(COskScriptAttributes& attributes) {
    if (!APresetNumberCombo::ReadAttributes(attributes))
        return false;
    ClearItems();
    const CArranges& arranges = CModel::Instance().Presets().Arranges();
    for (std::size_t i = 0; i < arranges.size(); ++i)
        AddItem(U::FormatString("P%02d : %s", static_cast<int>(i + 1), arranges[i].Name().c_str()));
    UseOwnItems();
    return true;
}

void CSelectPresetArrangeCombo::OnValueChanged() {
    if (IntegerOf(Bound(CBufferAccessor::kArrangeBank)) == 0)
        SelectArrangeQuietly(0, IntegerOf(Value(0)));
}

// ---- Song pattern combo ----

const char* ASelectSongPatternCombo::TagName() const {
    return apptag::kSelectSongPattern;
}

void ASelectSongPatternCombo::UpdateFromValue() {
    // The base refresh runs first, and the rebuild then reflects the song as it is at each
    // refresh.
    CComboControl::UpdateFromValue();
    RebuildItems();
}

void ASelectSongPatternCombo::RebuildItems() {
    ClearItems();
    if (const CPatterns* patterns = Entities())
        for (std::size_t i = 0; i < patterns->size(); ++i)
            AddItem(U::FormatString("S%03d : %s", static_cast<int>(i + 1), (*patterns)[i].Name().c_str()));
    UseOwnItems();
}

CSelectSongPatternCombo::CSelectSongPatternCombo() : m_registration(this) {
    // Overwrites any earlier instance, so the newest combo is the registered one.
    g_songPatternCombo = this;
}

CSelectSongPatternCombo::~CSelectSongPatternCombo() {
    // Checked so that destroying an older combo does not clear a newer combo's registration.
    if (g_songPatternCombo == this)
        g_songPatternCombo = nullptr;
}

CSelectSongPatternCombo* CSelectSongPatternCombo::Registered() {
    return g_songPatternCombo;
}

const CPatterns* CSelectSongPatternCombo::Entities() const {
    CModel& model = CModel::Instance();
    return model.IsSongLoaded() ? &model.Song().Patterns() : nullptr;
}

void CSelectSongPatternCombo::Draw(COskDrawContext& info) const {
    DrawButtonOnly(info);
}

void CSelectSongPatternCombo::OnValueChanged() {
    // Any non-zero bank value counts as the song side, and the select is always given bank 1.
    if (IntegerOf(Bound(CBufferAccessor::kPatternBank)) != 0)
        SelectPatternQuietly(1, IntegerOf(Value(0)));
}

bool CSelectSongPatternCombo::OnModelEvent(const CModelEvent& event, std::int32_t, std::int32_t) {
    // Only the registered instance rebuilds; an older combo that is still alive keeps its items.
    if (event.kind == CModelEvent::kSongRead && g_songPatternCombo == this)
        RebuildItems();
    return true;
}

// ---- Song arrangement combo ----

const char* ASelectSongArrangeCombo::TagName() const {
    return apptag::kSelectSongArrange;
}

void ASelectSongArrangeCombo::UpdateFromValue() {
    CComboControl::UpdateFromValue();
    RebuildItems();
}

void ASelectSongArrangeCombo::RebuildItems() {
    ClearItems();
    if (const CArranges* arranges = Entities())
        for (std::size_t i = 0; i < arranges->size(); ++i)
            AddItem(U::FormatString("S%d : %s", static_cast<int>(i + 1), (*arranges)[i].Name().c_str()));
    UseOwnItems();
}

CSelectSongArrangeCombo::CSelectSongArrangeCombo() : m_registration(this) {
    g_songArrangeCombo = this;
}

CSelectSongArrangeCombo::~CSelectSongArrangeCombo() {
    if (g_songArrangeCombo == this)
        g_songArrangeCombo = nullptr;
}

CSelectSongArrangeCombo* CSelectSongArrangeCombo::Registered() {
    return g_songArrangeCombo;
}

const CArranges* CSelectSongArrangeCombo::Entities() const {
    CModel& model = CModel::Instance();
    return model.IsSongLoaded() ? &model.Song().Arranges() : nullptr;
}

void CSelectSongArrangeCombo::Draw(COskDrawContext& info) const {
    DrawButtonOnly(info);
}

void CSelectSongArrangeCombo::OnValueChanged() {
    // As with patterns, any non-zero arrangement bank selects with bank 1.
    if (IntegerOf(Bound(CBufferAccessor::kArrangeBank)) != 0)
        SelectArrangeQuietly(1, IntegerOf(Value(0)));
}

bool CSelectSongArrangeCombo::OnModelEvent(const CModelEvent& event, std::int32_t, std::int32_t) {
    if (event.kind == CModelEvent::kSongRead && g_songArrangeCombo == this)
        RebuildItems();
    return true;
}

// ---- Drum kit combo ----

const char* ASelectDrumKitCombo::TagName() const {
    return apptag::kSelectDrumKit;
}

void ASelectDrumKitCombo::UpdateFromValue() {
    // The base sets a menu entry as the text.
    const std::string name = m_text;
    CComboControl::UpdateFromValue();
    // The saved name is restored, so an early return below keeps the previous text.
    m_text = name;
    bool isSong = false;
    const CDrumKits* kits = Entities(isSong);
    // Returns before clearing, so an unreachable or empty bank keeps the previous items and name.
    if (!kits || kits->empty())
        return;
    ClearItems();
    for (std::size_t i = 0; i < kits->size(); ++i)
        AddItem(U::FormatString(isSong ? "S%d : %s" : "P%d : %s", static_cast<int>(i + 1), (*kits)[i].Name().c_str()));
    UseOwnItems();
    const std::int32_t last = static_cast<std::int32_t>(kits->size()) - 1;
    // The index is clamped into the list: with 4 kits, -1 names kit 0 and 7 names kit 3.
    m_text = (*kits)[static_cast<std::size_t>(std::clamp(OskValueIndex(Value(0)), 0, last))].Name();
}

CSelectDrumKitCombo::CSelectDrumKitCombo() : m_registration(this) {}

bool CSelectDrumKitCombo::ReadAttributes(COskScriptAttributes& attributes) {
    if (!ASelectDrumKitCombo::ReadAttributes(attributes))
        return false;
    // Kept so that Entities can tell the preset bank (0 or missing) from the song bank.
    m_kitBank = WatchValue(*this, CBufferAccessor::SlotName(CBufferAccessor::kDrumKitBank));
    return true;
}

const CDrumKits* CSelectDrumKitCombo::Entities(bool& isSong) const {
    CModel& model = CModel::Instance();
    isSong = IntegerOf(m_kitBank) != 0;
    if (isSong)
        return model.IsSongLoaded() ? &model.Song().DrumKits() : nullptr;
    return &model.Presets().DrumKits();
}

std::string CSelectDrumKitCombo::Text() const {
    bool isSong = false;
    const CDrumKits* kits = Entities(isSong);
    const COskValue* value = Value(0);
    // A missing value becomes -1 and falls through to the base text, as does an index past the
    // last kit.
    const std::int32_t index = value ? value->GetInteger() : -1;
    if (kits && index >= 0 && static_cast<std::size_t>(index) < kits->size())
        return (*kits)[static_cast<std::size_t>(index)].Name();
    return ASelectDrumKitCombo::Text();
}

bool CSelectDrumKitCombo::OnModelEvent(const CModelEvent& event, std::int32_t, std::int32_t) {
    if (event.kind == CModelEvent::kSongRead) {
        // The refresh rebuilds the list from the newly read song even when the bound values did
        // not change.
        UpdateFromValue();
        Invalidate();
    }
    return true;
}

// ---- Kit listener ----

const char* CSelectKitListener::TagName() const {
    return apptag::kSelectKitListener;
}

bool CSelectKitListener::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    // The watch results are not kept, because UpdateFromValue resolves both values through Bound
    // each time.
    WatchValue(*this, CBufferAccessor::SlotName(CBufferAccessor::kDrumKitBank));
    WatchValue(*this, CBufferAccessor::SlotName(CBufferAccessor::kDrumKitNumber));
    return true;
}

void CSelectKitListener::UpdateFromValue() {
    // Blocks reentry: an UpdateFromValue nested inside the select returns at once, and the flag
    // scope restores the flag on every return.
    if (m_busy)
        return;
    U::CFlagScope busy(m_busy, true);
    // No kit is selected while the model reports a song update.
    if (CModel::SongUpdating())
        return;
    SelectDrumKitNow(IntegerOf(Bound(CBufferAccessor::kDrumKitBank)), IntegerOf(Bound(CBufferAccessor::kDrumKitNumber)));
}
