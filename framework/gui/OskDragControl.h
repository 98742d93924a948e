#pragma once
// The controls changed by dragging: a press inside captures the mouse and begins a drag, moves drag,
// the release ends it. Keys, the wheel and the tip bar go to pluggable operators the control owns
// (the wheel operator lives for one event). The single-value drag control binds this to one value
// with the arrow-key, wheel and tip-bar operators of single values.
#include <cstdint>
#include <memory>

#include "framework/core/OskStateBitmap.h"
#include "framework/gui/OskControl.h"
#include "framework/gui/OskTipBarOperator.h"

class COskDragControl : public COskControl {
public:
    ~COskDragControl() override;

    // The control's attributes, then the key operator's and the tip-bar operator's; a tip-bar
    // operator that is not wanted is dropped.
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // The control, then its operators.
    bool Create(COskView* parent) override;
    bool OnMouse(const COskMouseInfo& info) override;
    // Handled whenever the position is inside: key operator, tip-bar operator, then a wheel operator.
    bool OnWheel(const COskWheelInfo& info) override;
    bool OnKey(const COskKeyInfo& info) override;
    bool OnTimer(COskTick tick) override;
    // Losing the focus ends a drag; the operators follow the focus.
    void SetFocus(bool on) override;
    bool Deactivate() override;
    // A change also refreshes the tip.
    bool OnBuffersChanged(const COskBufferList& changed) override;
    void SetRect(const COskRect& rect) override;

    virtual std::unique_ptr<COskKeyOperator> CreateKeyOperator() { return nullptr; }
    virtual std::unique_ptr<COskTipBarOperator> CreateTipBarOperator() { return nullptr; }
    virtual std::unique_ptr<COskWheelOperator> CreateWheelOperator() { return nullptr; }
    virtual void OnDragBegin(const COskMouseInfo& info) = 0;
    virtual void OnDragEnd(const COskMouseInfo& info) = 0;
    virtual void OnDrag(const COskMouseInfo& info) = 0;

    COskKeyOperator* KeyOperator() const { return m_keyOperator.get(); }
    COskTipBarOperator* TipBarOperator() const { return m_tipBarOperator.get(); }

protected:
    std::unique_ptr<COskKeyOperator> m_keyOperator;
    std::unique_ptr<COskTipBarOperator> m_tipBarOperator;
};

class COskSingleDragControl : public COskDragControl, public IOskSingleControl {
public:
    COskControl* Control() override { return this; }
    // The number of selectable values of the first value.
    std::int32_t Count() const override;
    // Sets and commits when the index differs from the current one.
    void SetIndex(std::int32_t index) override;

    std::unique_ptr<COskKeyOperator> CreateKeyOperator() override;
    std::unique_ptr<COskTipBarOperator> CreateTipBarOperator() override;
    std::unique_ptr<COskWheelOperator> CreateWheelOperator() override;

protected:
    // The creation checks of a control drawn from a state bitmap, logged under its tag: the base's
    // creation, a numeric first value of at least two values, and a bitmap that loads.
    bool CreateOverBitmap(COskView* parent, COskStateBitmap* bitmap, const char* tag);
};
