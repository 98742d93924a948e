#pragma once
// The numbered messages of the program, shown or asked through the framework's channels after
// any preview has been silenced. A shown message waits in the report channel until the shell
// displays it; while one waits, further ones are dropped, so the first one wins.
#include <cstdint>
#include <string>

// Question kinds and icons of the message channel.
enum : int { kAskOk = 0, kAskOkCancel = 1, kAskYesNo = 2, kAskYesNoCancel = 3 };
enum : int { kIconQuestion = 0, kIconWarning = 1, kIconError = 2 };

void ShowMessage(std::int32_t number);
void ShowMessageText(const std::string& text);
// The answer: 0 OK, 1 Cancel or closed, 2 Yes, 3 No; 0 when no message channel is installed.
int AskMessage(int kind, std::int32_t number, int icon);
int AskText(int kind, const std::string& text, int icon);

// The warning-icon OK/Cancel question of most confirmations: true on OK.
bool ConfirmOkCancel(std::int32_t number);
