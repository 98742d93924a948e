#pragma once
// The combos that list the patterns, arrangements and drum kits of the presets or of the loaded
// song by number and name, and make the chosen one current; and the invisible kit listener that
// makes the kit named by the kit bank and number values current whenever either changes.
#include <cstdint>
#include <memory>

#include "app/controls/ComboControl.h"
#include "framework/gui/OskControl.h"

class CPatterns;
class CArranges;
class CDrumKits;

// A preset number combo. With "isEditValueRef" it shows "---" while that value is non-zero: an edited
// pattern or arrangement is no preset. A change of that value alone redraws the text and selects nothing.
class APresetNumberCombo : public CComboControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool OnBuffersChanged(const COskBufferList& changed) override;
    std::string Text() const override;

private:
    COskValue* m_editState = nullptr;
};

class ASelectPresetPatternCombo : public APresetNumberCombo {
public:
    // Lists "P%03d : name" for every pattern, once.
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    const char* TagName() const override;
    virtual const CPatterns* Entities() const = 0;
};

class CSelectPresetPatternCombo : public ASelectPresetPatternCombo {
public:
    const CPatterns* Entities() const override;
    void OnValueChanged() override;
};

class ASelectPresetArrangeCombo : public APresetNumberCombo {
public:
    // Lists "P%02d : name" for each of the 50 preset arrangements, once.
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    const char* TagName() const override;
};

class CSelectPresetArrangeCombo : public ASelectPresetArrangeCombo {
public:
    void OnValueChanged() override;
};

// The song's lists are rebuilt on every refresh and whenever the model reads a song; they never
// show their text.
class ASelectSongPatternCombo : public CComboControl {
public:
    void UpdateFromValue() override;
    const char* TagName() const override;
    virtual const CPatterns* Entities() const = 0;
    void RebuildItems();
};

class CSelectSongPatternCombo : public ASelectSongPatternCombo, public IModelEventListener {
public:
    CSelectSongPatternCombo();
    ~CSelectSongPatternCombo() override;
    const CPatterns* Entities() const override;
    void Draw(COskDrawContext& info) const override;
    void OnValueChanged() override;
    bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) override;
    // The last one constructed and still alive, or null.
    static CSelectSongPatternCombo* Registered();

private:
    CModelListenerRegistration m_registration;
};

class ASelectSongArrangeCombo : public CComboControl {
public:
    void UpdateFromValue() override;
    const char* TagName() const override;
    virtual const CArranges* Entities() const = 0;
    void RebuildItems();
};

class CSelectSongArrangeCombo : public ASelectSongArrangeCombo, public IModelEventListener {
public:
    CSelectSongArrangeCombo();
    ~CSelectSongArrangeCombo() override;
    const CArranges* Entities() const override;
    void Draw(COskDrawContext& info) const override;
    void OnValueChanged() override;
    bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) override;
    static CSelectSongArrangeCombo* Registered();

private:
    CModelListenerRegistration m_registration;
};

class ASelectDrumKitCombo : public CComboControl {
public:
    // The combo's refresh, then "S%d : name" or "P%d : name" for every kit of the bank and the
    // chosen kit's name as the text; both are kept while the kits are out of reach (a removed card's song).
    void UpdateFromValue() override;
    const char* TagName() const override;
    virtual const CDrumKits* Entities(bool& isSong) const = 0;
};

// Refreshed and redrawn whenever the model reads a song: the values may stay as they were.
class CSelectDrumKitCombo : public ASelectDrumKitCombo, public IModelEventListener {
public:
    CSelectDrumKitCombo();
    // The combo's attributes, then the kit bank value is watched.
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // The name of the kit the value names.
    std::string Text() const override;
    const CDrumKits* Entities(bool& isSong) const override;
    bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) override;

private:
    COskValue* m_kitBank = nullptr;
    CModelListenerRegistration m_registration;
};

class CSelectKitListener : public COskControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    void Draw(COskDrawContext&) const override {}
    void UpdateFromValue() override;
    const char* TagName() const override;

private:
    bool m_busy = false;
};
