#pragma once
// The framework's message-box channel: every text written ends as a message box with an OK button;
// questions get the buttons and icon their type and icon ask for. Both belong to the application's
// message-box owner (the active panel's window, else the main window) when an application exists.
// A splash still up is closed first.
#include <QMessageBox>

#include "framework/core/OskTextOut.h"

class CTextOutBox : public COskTextOut {
public:
    int Ask(int type, const std::string& text, int icon) override;

    // type: 1 OK/Cancel, 2 Yes/No, 3 Yes/No/Cancel, else OK; icon: 0 question, 2 error, else warning.
    static QMessageBox::StandardButtons ButtonsFor(int type);
    static QMessageBox::Icon IconFor(int icon);
    // OK 0, Yes 2, No 3, anything else (Cancel, closing the box) 1.
    static int AnswerFor(int button);

protected:
    void WriteRaw(const std::string& text) override;
};
