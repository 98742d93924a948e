/*
 * Shows and asks the message table's numbered messages, stopping previews before each one. Without
 * a report channel a shown message is dropped, and without a message channel a question answers
 * OK.
 */
#include "domain/Messages.h"

#include "foundation/MessageTable.h"
#include "framework/core/OskFramework.h"
#include "model/PreviewStopper.h"

void ShowMessage(std::int32_t number) {
    ShowMessageText(CMessageTable::Instance().Message(number));
}

void ShowMessageText(const std::string& text) {
    StopPreviews();
    COskTextOut* report = OskFramework().ReportOut();
    if (!report)
        return;
    // Only a buffered report channel is checked for waiting text; other report channels receive
    // every message.
    if (const auto* buffer = dynamic_cast<const COskTextOutBuffer*>(report); buffer && !buffer->Pending().empty())
        return;
    report->Write(text);
}

int AskMessage(int kind, std::int32_t number, int icon) {
    return AskText(kind, CMessageTable::Instance().Message(number), icon);
}

int AskText(int kind, const std::string& text, int icon) {
    StopPreviews();
    COskTextOut* out = OskFramework().MessageOut();
    return out ? out->Ask(kind, text, icon) : COskTextOut::kAnswerOk;
}

bool ConfirmOkCancel(std::int32_t number) {
    return AskMessage(kAskOkCancel, number, kIconWarning) == COskTextOut::kAnswerOk;
}
