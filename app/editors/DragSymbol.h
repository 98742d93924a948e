#pragma once
// The picture the user drags a pattern from onto the arrangement editor: a drag source of the kind
// "dragPattern" that starts on the first movement. All drag symbols share one drag state, and
// listeners learn when a symbol drag begins (0) and ends (1).
#include <cstdint>
#include <vector>

#include "app/editors/DragDropOperator.h"
#include "framework/gui/OskControl.h"

class COskStateBitmap;

class CDragSymbol : public COskControl, public CDragDropOperator::IHandler {
public:
    // Registers itself for its lifetime; the order of registration is the order of notification.
    class IListener {
    public:
        IListener();
        virtual ~IListener();
        IListener(const IListener&) = delete;
        IListener& operator=(const IListener&) = delete;
        // 0 when a symbol drag begins, 1 when it ends or is abandoned.
        virtual void OnDragSymbolState(std::int32_t) {}
    };

    CDragSymbol();
    ~CDragSymbol() override;

    // The control's attributes, then "bitmapRef" (required); the isEdit values of the arrangement
    // and the drum kit are bound too.
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // Acquires the bitmap and takes its state size.
    bool Create(COskView* parent) override;
    // State 2 while the first value is non-zero, 1 while a symbol is pressed or dragged, else 0.
    void Draw(COskDrawContext& info) const override;
    bool OnMouse(const COskMouseInfo& info) override;
    bool OnKey(const COskKeyInfo& info) override;
    bool OnDragDrop(COskDragDropInfo& info) override;
    // Hands the three isEdit values back to the model's modified flags when they disagree.
    void UpdateFromValue() override;
    void SetFocus(bool on) override;
    const char* TagName() const override { return "dragSymbol"; }

    void DdoDragBegin(const COskMouseInfo& info, bool flag) override;
    void DdoDragEnd(const COskMouseInfo* info, bool droppedOutside) override;
    std::int32_t DragPayload(const COskMouseInfo& info) override;

    // The shared dragging flag.
    static bool IsDragging();
    static bool IsPressed();
    CDragDropOperator& DragOperator() { return m_dragOperator; }

private:
    // Clears the shared state, invalidates and tells the listeners the drag ended.
    void EndDrag();
    static void NotifyListeners(std::int32_t state);

    CDragDropOperator m_dragOperator;
    bool m_dragEnabled = true;
    COskStateBitmap* m_bitmap = nullptr;
    bool m_bitmapHeld = false;
};
