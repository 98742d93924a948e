#pragma once
// Window utilities of the dialog library: window and control texts as standard strings, controls found
// by their numeric id (the object name), the program's top-level windows, and dialog units in pixels.
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

namespace UL {

// A window's caption; a label's, line edit's or button's own text for those controls.
void SetWindowTextString(QWidget* window, const std::string& text);
std::string GetWindowTextString(const QWidget* window);
// The text of the dialog's control whose object name is the id; nothing when there is none.
void SetDlgItemTextString(QWidget* dialog, int controlId, const std::string& text);
QWidget* DlgItem(QWidget* dialog, int controlId);

// Each appends (never clears) the top-level windows of the program, hidden and disabled ones too, and
// answers true. Qt knows only this process's windows, and all of them belong to the one GUI thread,
// so the three lists agree.
bool ListProcessWindows(std::vector<QWidget*>& windows);
bool ListTopLevelWindows(std::vector<QWidget*>& windows);
bool ListThreadWindows(std::vector<QWidget*>& windows);

// A rectangle in dialog units in pixels of the widget's font: x by a quarter of the average character
// width, y by an eighth of the character height.
QRect DialogUnitsToPixels(const QWidget& dialog, const QRect& units);

} // namespace UL
