#pragma once
// The tip-bar operators: while a drag control has the focus, its value is shown in the framework's
// tip bar below its bottom-left corner. The single-value operator shows a string-table entry, the
// number plus an offset, or the value's text; turning the wheel over the control gives it the focus.
#include <cstdint>

#include "framework/core/OskResource.h"
#include "framework/gui/OskControl.h"

class COskTipBar;

class COskTipBarOperator {
public:
    // Reading results.
    enum : std::int32_t { kFailed = 0, kNotWanted = 1, kKeep = 2 };

    explicit COskTipBarOperator(COskControl* control) : m_control(control) {}
    virtual ~COskTipBarOperator() = default;
    COskTipBarOperator(const COskTipBarOperator&) = delete;
    COskTipBarOperator& operator=(const COskTipBarOperator&) = delete;

    virtual std::int32_t ReadAttributes(COskScriptAttributes& attributes) = 0;
    virtual bool Create() = 0;
    // Never handled: the wheel goes on to the control's wheel operator.
    virtual bool OnWheel(const COskWheelInfo& info) = 0;
    virtual void OnFocus(bool gained) = 0;
    // Sets the tip text while the control has the focus.
    virtual void Update() = 0;

    COskControl* Control() const { return m_control; }

protected:
    // The view manager's tip bar; none without one.
    static COskTipBar* TipBar();

    COskControl* m_control;
};

class COskSingleTipBarOperator : public COskTipBarOperator {
public:
    using COskTipBarOperator::COskTipBarOperator;

    // "useTipBar" (0 or 1, default 1), "offsetValue" and "stringTableRef", each taken out of the list.
    std::int32_t ReadAttributes(COskScriptAttributes& attributes) override;
    // With a string table the control's first value must be numeric.
    bool Create() override;
    bool OnWheel(const COskWheelInfo& info) override;
    // Gaining places the tip at the control's bottom-left corner on the screen and sets its text;
    // the tip shows exactly while the control has the focus.
    void OnFocus(bool gained) override;
    void Update() override;

    std::int32_t OffsetValue() const { return m_offset; }
    const COskStringTable* StringTable() const { return m_stringTable; }

private:
    std::int32_t m_offset = 0;
    COskStringTable* m_stringTable = nullptr;
};
