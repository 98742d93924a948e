/*
 * Script attributes set an offset and an optional string table, and Create checks the control's
 * value type. Focus changes then show, place and hide the view manager's tip bar, and Update sets
 * its text.
 */
#include "framework/gui/OskTipBarOperator.h"

#include <string>

#include "framework/core/OskServices.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskViewManager.h"
#include "framework/gui/OskControlSupport.h"

COskTipBar* COskTipBarOperator::TipBar() {
    const COskViewManager* manager = COskViewManager::Current();
    return manager ? manager->TipBar() : nullptr;
}

std::int32_t COskSingleTipBarOperator::ReadAttributes(COskScriptAttributes& attributes) {
    COskTextOut* log = COskViewManager::LogOut();
    const std::string name = m_control ? m_control->AbsoluteName() : std::string();
    // Each failure logs the control's absolute name and the offending text, then answers kFailed;
    // attributes already handled stay removed and later ones stay in the list.
    const auto fail = [&](const char* format, const std::string& text) {
        if (log)
            log->Printf(format, name.c_str(), text.c_str());
        return kFailed;
    };
    std::int32_t use = 1;
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& text = it->value;
        if (it->name == "useTipBar") {
            if (!OskParseLong(text, use))
                return fail("Use tip bar description is invalid. : %s : %s\n", text);
            if (use != 0 && use != 1)
                return fail("Use tip bar value must be 0 or 1. : %s : %s\n", text);
        } else if (it->name == "offsetValue") {
            if (!OskParseLong(text, m_offset))
                return fail("Offset value is invalid for tip bar. : %s : %s\n", text);
        } else if (it->name == "stringTableRef") {
            m_stringTable = OskFindStringTable(text);
            if (!m_stringTable)
                return fail("Unable to find string table for tip bar. : %s : %s\n", text);
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    // kNotWanted reports only useTipBar 0; the offset and table read alongside are still stored.
    return use == 1 ? kKeep : kNotWanted;
}

bool COskSingleTipBarOperator::Create() {
    // Without a string table any value type passes; with one, a missing control or a non-numeric
    // first value fails.
    if (!m_stringTable || (m_control && OskIsNumericValue(m_control->Value(0))))
        return true;
    if (COskTextOut* log = COskViewManager::LogOut())
        log->Printf(
            "Referred value type must be integer when string table is referred for tip bar. : %s\n",
            m_control ? m_control->AbsoluteName().c_str() : "");
    return false;
}

bool COskSingleTipBarOperator::OnWheel(const COskWheelInfo&) {
    if (m_control && !m_control->HasFocus())
        m_control->SetFocus(true);
    return false;
}

void COskSingleTipBarOperator::OnFocus(bool gained) {
    COskTipBar* tipBar = TipBar();
    if (!tipBar || !m_control)
        return;
    if (gained) {
        const COskRect& rect = m_control->Rect();
        // The tip is anchored at the control's bottom-left corner in screen coordinates before
        // Update sets its text.
        tipBar->SetTipPosition(m_control->ClientToScreen({rect.left, rect.bottom}));
        Update();
    }
    // Losing the focus hides the tip and leaves its text as it is.
    tipBar->SetShown(gained);
}

void COskSingleTipBarOperator::Update() {
    COskTipBar* tipBar = TipBar();
    if (!tipBar || !m_control || !m_control->HasFocus())
        return;
    const COskValue* value = m_control->Value(0);
    if (!value)
        return;
    // A numeric index is clamped into the table, so with 3 entries index 5 shows entry 2 and -1
    // shows entry 0. Without a table, the integer plus the offset is summed in 64 bits, so 10 with
    // offset -1 shows "9".
    if (!OskIsNumericValue(value))
        tipBar->SetTipText(value->GetString());
    else if (m_stringTable && m_stringTable->Count() > 0)
        tipBar->SetTipText(m_stringTable->At(Clamp(value->GetIndex(), 0, m_stringTable->Count() - 1)));
    else
        tipBar->SetTipText(std::to_string(std::int64_t{value->GetInteger()} + m_offset));
}
