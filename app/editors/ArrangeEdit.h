#pragma once
// The arrangement editor: the model's edit arrangement as a row of step blocks along the measure axis.
// Steps are moved and lengthened with the mouse, inserted by dropping a pattern symbol, copied and
// deleted with keys and the context menu, and their pattern and tempo are typed in place; the playing
// step and its play point follow the arrangement preview. It scrolls horizontally only and follows
// the model while it lives. Around nested loops (in-place edit, menu) it keeps ids and starts, never
// items, and looks them up again afterwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/DragSymbol.h"
#include "app/editors/FreeRectsControl.h"
#include "audio/Preview.h"
#include "domain/Model.h"
#include "domain/ModelEvent.h"
#include "model/Arrange.h"

class COskValue;

class CArrangeEdit : public AFreeRectsControl,
                     public IModelEventListener,
                     public CDragSymbol::IListener,
                     public CPreview::IListener {
public:
    class CCache;

    // One step of an arrangement, by index.
    class CModelItem : public AModelItem {
    public:
        CModelItem(const CArrange* arrange, std::int32_t index) : m_arrange(arrange), m_index(index) {}
        // The step at the index, or an all-zero step past the end.
        CArrange::CStep Step() const;
        std::int32_t StepIndex() const { return m_index; }

    private:
        const CArrange* m_arrange;
        std::int32_t m_index;
    };

    enum : std::int32_t {
        kMessageFailed = 18,
        kMessageBadPattern = 24,
        kMessageBadTempo = 25,
        kMessageNoSong = 26,
        kMessageLastStart = 32,
        kMessageTooManySteps = 33,
        kMessageDelete = 37,
        kMessageInsert = 38,
    };
    static constexpr std::int32_t kKeyInsert = 45;
    static constexpr std::int32_t kMinimumEmbankment = 50;
    // The drop target's id for the end of the arrangement.
    static constexpr std::int32_t kAppendTarget = 1;

    CArrangeEdit();
    ~CArrangeEdit() override;

    void SetCapture(bool on) override;
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    bool OnKey(const COskKeyInfo& info) override;
    bool OnTimer(COskTick tick) override;
    void UpdateFromValue() override;
    const char* TagName() const override;

    bool CreateCache(const CCacheSettings& settings, std::string& error) override;
    ACache* Cache() const override;
    bool CanOperate(const COperationInfo& info) override;
    void UpdateOperationCursor(const COperation& operation, std::int32_t zone, bool can) override;
    void TrackPoint(const COskPoint& point, const COperation& operation) override;
    // Never scrolls vertically.
    bool ScrollIntoView(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, bool redraw,
                        std::int32_t intervalMs, bool onlyIfOutside, bool keepX, bool keepY) override;
    void OnOperationTrack(const COperation& operation) override;
    void OnOperationEnd(const COperation& operation, bool cancelled) override;
    void OnItemContextMenu(const COperationInfo& info) override;
    void OnItemDoubleClick(const COperationInfo& info) override;
    bool DeleteItems(const std::vector<std::int32_t>& ids) override;
    ACacheItem* NeighbourItem(std::int32_t keyCode, ACacheItem* item) override;

    // Drops of a pattern symbol.
    bool CanDrop(const COskPoint& point, const CDragDropOperator::CDragData& data) override;
    bool OnDragOver(const COskPoint& point, const CDragDropOperator::CDragData& data) override;
    void OnDrop(const COskPoint& point, const CDragDropOperator::CDragData& data) override;

    bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) override;
    void OnPreviewStateChanged(int state) override;
    // A pattern-symbol drag began (0) or ended (1).
    void OnDragSymbolState(std::int32_t state) override;
    bool IsSymbolDragging() const;

    // Rebuilds the blocks and selects the step starting at `selectStart` (-1: none). The kit values
    // show the arrangement's kit; with `keepKit` (a new arrangement) they load it into the edit kit,
    // without it (a step edit) the edit kit and its edits stay.
    void UpdateFromArrange(const CArrange& arrange, std::int32_t selectStart, bool keepKit, bool ensureVisible);
    // Target id 1 appends (or inserts at 0 into an empty arrangement); another id inserts before that
    // step a copy of it (one measure) or, from the selection, the selected pattern. True when made.
    bool InsertOrAppendStep(std::int32_t targetId, bool fromSelection, bool rebuild);
    bool RemoveStepById(std::int32_t id);
    void EditStepPattern(std::int32_t id);
    void EditStepTempo(std::int32_t id);
    void SelectStepPattern(const CArrange::CStep& step);
    void ReportError(int error);
    // Pattern source and number from the pattern selection, tempo from the stored tempo.
    bool StepFromPatternSelection(CArrange::CStep& step) const;
    // The text row (0 to 3) under the point of a hit in a block, else 4.
    int RowAt(const COperationInfo& info) const;

    CCache& ArrangeCache() const { return *m_cache; }
    std::int32_t StoredTempo() const { return m_storedTempo; }
    bool IsEditing() const { return m_editing != 0; }
    // The cache item of the step at that index, none when none.
    ACacheItem* BlockAt(std::int32_t index) const;

private:
    // The step of a model item id in the edit arrangement, and its start; false when gone.
    bool StepOfId(std::int32_t id, CArrange::CStep& step) const;
    void StopPreview();
    void ClearDropTarget();
    // The in-place edit over a text row of the block; false when not confirmed. Keeps no item.
    bool EditRow(std::int32_t id, int row, const std::string& initial, std::string& text, std::int32_t& start);

    std::unique_ptr<CCache> m_cache;
    CModelListenerRegistration m_registration;
    COskValue* m_cellWidth = nullptr;
    COskValue* m_name = nullptr;
    std::int32_t m_storedTempo = 0;
    std::int64_t m_lastPlayPosition = -1;
    std::int32_t m_lastIndex = -1;
    std::int32_t m_lastOffset = -1;
    std::uint8_t m_editing = 0;
};
