#pragma once
// The application's combos: framework pop combos that can list their own item texts. With them the
// user picks the bank (preset or song) and the number of the edit pattern, arrangement and drum kit,
// and the time signature; the pattern, arrangement and kit combos then make their choice current in
// the model. A refresh that comes back into the same combo is ignored.
#include <cstdint>
#include <string>

#include "domain/Model.h"
#include "framework/core/OskResource.h"
#include "framework/gui/OskPopComboControl.h"

class CQMCollection;

class CComboControl : public COskPopComboControl {
public:
    // The pop combo's attributes, then "isDrawText".
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    void Draw(COskDrawContext& info) const override;
    // The pop combo's refresh, then OnValueChanged; ignored while busy.
    void UpdateFromValue() override;
    const char* TagName() const override;
    void OnPop() override;

    // After every refresh from the value.
    virtual void OnValueChanged() {}
    // The pop combo's menu of `count` entries with `current` marked (none when outside).
    void ShowPopupAt(std::int32_t count, std::int32_t current) { ShowPopup(count, current); }

    const COskStringTable& OwnItems() const { return m_ownItems; }
    bool UsesOwnItems() const { return m_stringTable == &m_ownItems; }
    // The text shown for the value.
    std::string Text() const override { return COskPopComboControl::Text(); }

protected:
    void ClearItems() { m_ownItems.Entries().clear(); }
    void AddItem(const std::string& text) { m_ownItems.Entries().push_back(text); }
    void UseOwnItems() { m_stringTable = &m_ownItems; }
    // The button part only, no text.
    void DrawButtonOnly(COskDrawContext& info) const;

    COskStringTable m_ownItems;
    bool m_busy = false;
    bool m_drawText = true;
};

class CCurrentKitTone : public CComboControl {
public:
    const char* TagName() const override;
};

// Lists the time-signature texts of every choice of its value.
class CSelectTimeSigCombo : public CComboControl {
public:
    bool Create(COskView* parent) override;
    const char* TagName() const override;
};

// "PRESET" and "SONG"; "EDIT" while the value named by "isEditValueRef" is non-zero.
class CSelectBankCombo : public CComboControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    std::string Text() const override;
    const char* TagName() const override;
    // Without a loaded song the song entry shows as a separator.
    void OnPop() override;

protected:
    COskValue* m_editState = nullptr;
};

class CSelectPatternBankCombo : public CSelectBankCombo {
public:
    const char* TagName() const override;
};
class CSelectArrangeBankCombo : public CSelectBankCombo {
public:
    const char* TagName() const override;
};
class CSelectDrumKitBankCombo : public CSelectBankCombo {
public:
    const char* TagName() const override;
};

// Makes a pattern, arrangement or kit current unless the model is re-selecting them itself.
void SelectPatternQuietly(int bank, int number);
void SelectArrangeQuietly(int bank, int number);
void SelectDrumKitNow(int bank, int number);
