#pragma once
// The drum grid: the model's edit pattern as twelve instrument rows by time columns. A current cell
// moves over the grid; notes are inserted at a column start and removed whole, the wheel changes the
// velocity of the note under the current cell, and the play column follows the pattern preview.
// Notes are never moved or resized here. The control follows the model while it lives.
#include <cstdint>
#include <memory>
#include <string>

#include "app/editors/FreeRectsControl.h"
#include "domain/Model.h"
#include "domain/ModelEvent.h"
#include "model/Pattern.h"

class COskValue;

class CPatternMatrixEdit : public AFreeRectsControl, public IModelEventListener {
public:
    class CCache;

    // One note of the edit pattern; the event lives in the pattern until the next rebuild.
    class CModelItem : public AModelItem {
    public:
        explicit CModelItem(const CPattern::CEvent* event) : m_event(event) {}
        const CPattern::CEvent* Event() const { return m_event; }

    private:
        const CPattern::CEvent* m_event;
    };

    static constexpr std::uint16_t kInsertGate = 10;
    static constexpr std::int32_t kNoteCursor = 10;
    enum : std::int32_t { kMessageDelete = 37, kMessageAdd = 39, kMessageTooManyNotes = 35 };

    CPatternMatrixEdit();
    ~CPatternMatrixEdit() override;

    bool ReadAttributes(COskScriptAttributes& attributes) override;
    void Draw(COskDrawContext& info) const override;
    bool OnMouse(const COskMouseInfo& info) override;
    bool OnWheel(const COskWheelInfo& info) override;
    bool OnKey(const COskKeyInfo& info) override;
    bool OnTimer(COskTick tick) override;
    void UpdateFromValue() override;
    const char* TagName() const override;

    bool CreateCache(const CCacheSettings& settings, std::string& error) override;
    ACache* Cache() const override;
    // No note is dragged or resized.
    bool CanOperate(const COperationInfo&) override { return false; }
    void DrawOverlay(COskDrawContext& info) const override;
    void OnOperationBegin(const COperation& operation) override;
    void OnOperationEnd(const COperation& operation, bool cancelled) override;
    void OnItemContextMenu(const COperationInfo& info) override;
    void OnItemDoubleClick(const COperationInfo& info) override;
    bool DeleteItems(const std::vector<std::int32_t>&) override { return false; }
    ACacheItem* NeighbourItem(std::int32_t keyCode, ACacheItem* item) override;

    bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) override;

    // Rebuilds the items from the pattern; the current cell is found again at its place.
    void UpdateTarget(const CPattern& pattern, bool stopPreview, bool resetStart);
    bool CurrentCellIsEmpty() const;
    bool CurrentCellHasNote() const;
    // Inserts a note with the last velocity at the start of the empty current cell's column; false
    // (message 35 when the pattern is full) otherwise.
    bool InsertNote(bool setCursor);
    // Removes the one note of the current cell.
    bool RemoveNote();
    void UpdateCursorAt(const COskPoint& viewPoint);
    void UpdateVisibleTicks();

    CCache& GridCache() const { return *m_cache; }
    std::uint8_t LastVelocity() const { return m_lastVelocity; }
    std::int32_t PlayStartTick() const { return m_playStartTick; }
    std::int32_t PlayX() const { return m_playX; }
    std::int32_t FirstVisibleMeasureTick() const { return m_firstVisibleTick; }
    bool IsUpdating() const { return m_updating != 0; }
    COskValue* VelocityValue() const { return m_velocity; }

private:
    // Index of each watched value in the control's value references, -1 when absent.
    bool ResolveRef(const std::string& attribute, const std::string& text, COskValue*& value);
    bool IsPreviewPlaying() const;
    // The pattern preview's position in ticks, -1 when it does not play.
    std::int32_t PreviewTick() const;
    // Plays the note once on the preview kit's pad, its level scaled by the velocity.
    void SoundNote(const CPattern::CEvent& event);

    std::unique_ptr<CCache> m_cache;
    CModelListenerRegistration m_registration;
    COskValue* m_tickResolution = nullptr;
    COskValue* m_cellWidth = nullptr;
    COskValue* m_cellHeight = nullptr;
    COskValue* m_name = nullptr;
    COskValue* m_length = nullptr;
    COskValue* m_timeSignature = nullptr;
    COskValue* m_velocity = nullptr;
    std::uint8_t m_lastVelocity = 100;
    std::uint8_t m_updating = 0;
    std::int32_t m_playStartTick = 0;
    std::int32_t m_playX = 0;
    std::int32_t m_firstVisibleTick = 0;
    bool m_previewStarted = false;
};
