#pragma once
// The lists of the five modal panels: the song to read, the song slot to write the edited pattern,
// arrangement or kit into, and the kit whose pad tone is copied. Each rebuilds its rows from the
// model when its panel opens, starts on the entry the domain preselected, remembers the current row
// for the domain and runs the operation on a double click. When the card connection changes or a
// song is read, an open list closes its panel and forgets its rows and choice, so no operation
// runs on entities that are gone.
#include <cstdint>
#include <string>
#include <vector>

#include "domain/Model.h"
#include "framework/gui/OskListControl.h"

class CArrange;
class CDrumKit;
class CPattern;
class CQMCollection;

class ANameListControl : public COskListControl, public IModelEventListener {
public:
    ANameListControl();

    // Double clicks confirm; the rest is the list's.
    bool OnMouse(const COskMouseInfo& info) override;
    // Rebuilds the rows and makes the initial current row current (row 1 when it is not a row).
    bool Activate() override;
    // The visible rows' texts.
    void UpdateFromValue() override;
    // The list's positioning, then OnCurrentRowChanged.
    void SetPosition(std::int32_t firstVisibleRow, std::int32_t currentRow) override;
    // Connection changes and song reads close the panel and forget the rows.
    bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) override;

    virtual void OnCurrentRowChanged(std::int32_t) {}
    virtual void OnConfirm() {}
    virtual void BuildRows(std::vector<CRow>& rows) = 0;

    const std::vector<CRow>& AllRows() const { return m_allRows; }
    void SetInitialCurrentRow(std::int32_t row) { m_initialRow = row; }

protected:
    // The panel value of the list's modal panel, or null.
    virtual COskValue* PanelValue() const { return nullptr; }
    // Forgets the remembered choice.
    virtual void ResetChoice() {}
    // Sets the panel value to 0 and flushes: the modal panel closes.
    void ClosePanel();
    // The entity index of a row, or -1 when the row is not one of the list's.
    std::int32_t EntityIndex(std::int32_t row) const;

    std::vector<CRow> m_allRows;
    std::int32_t m_initialRow = -1;

private:
    CModelListenerRegistration m_registration;
};

class ASongNameListControl : public ANameListControl {
public:
    const char* TagName() const override;
    void BuildRows(std::vector<CRow>& rows) override;
    virtual const CSongInfos* PresetCollection() const { return nullptr; }

protected:
    std::vector<const CSong::CInfo*> m_entities;
};

class APatternNameListControl : public ANameListControl {
public:
    const char* TagName() const override;
    void BuildRows(std::vector<CRow>& rows) override;
    virtual const CQMCollection* PresetCollection() const { return nullptr; }
    virtual const CQMCollection* SongCollection() const { return nullptr; }

protected:
    std::vector<const CPattern*> m_entities;
};

class AArrangeNameListControl : public ANameListControl {
public:
    const char* TagName() const override;
    void BuildRows(std::vector<CRow>& rows) override;
    virtual const CQMCollection* PresetCollection() const { return nullptr; }
    virtual const CQMCollection* SongCollection() const { return nullptr; }

protected:
    std::vector<const CArrange*> m_entities;
};

class ADrumKitNameListControl : public ANameListControl {
public:
    const char* TagName() const override;
    void BuildRows(std::vector<CRow>& rows) override;
    virtual const CQMCollection* PresetCollection() const { return nullptr; }
    virtual const CQMCollection* SongCollection() const { return nullptr; }

protected:
    std::vector<const CDrumKit*> m_entities;
};

class CReadSongModalList : public ASongNameListControl {
public:
    bool Activate() override;
    const CSongInfos* PresetCollection() const override;
    void OnCurrentRowChanged(std::int32_t row) override;
    void OnConfirm() override;

protected:
    COskValue* PanelValue() const override;
    void ResetChoice() override;
};

class CWritePatternModalList : public APatternNameListControl {
public:
    bool Activate() override;
    const CQMCollection* SongCollection() const override;
    void OnCurrentRowChanged(std::int32_t row) override;
    void OnConfirm() override;

protected:
    COskValue* PanelValue() const override;
    void ResetChoice() override;
};

class CWriteArrangeModalList : public AArrangeNameListControl {
public:
    bool Activate() override;
    const CQMCollection* SongCollection() const override;
    void OnCurrentRowChanged(std::int32_t row) override;
    void OnConfirm() override;

protected:
    COskValue* PanelValue() const override;
    void ResetChoice() override;
};

class CWriteDrumKitModalList : public ADrumKitNameListControl {
public:
    bool Activate() override;
    const CQMCollection* SongCollection() const override;
    void OnCurrentRowChanged(std::int32_t row) override;
    void OnConfirm() override;

protected:
    COskValue* PanelValue() const override;
    void ResetChoice() override;
};

class CToneCopyModalList : public ADrumKitNameListControl {
public:
    const char* TagName() const override;
    bool Activate() override;
    const CQMCollection* PresetCollection() const override;
    const CQMCollection* SongCollection() const override;
    void OnCurrentRowChanged(std::int32_t row) override;
    // Copies only from a kit that is still one of the presets' or the song's.
    void OnConfirm() override;

protected:
    COskValue* PanelValue() const override;
    void ResetChoice() override;
};
