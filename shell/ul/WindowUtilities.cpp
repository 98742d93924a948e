/*
 * Maps the dialog library's text and control calls onto Qt widgets. A text goes to a window's
 * title or to a control's own text, chosen by the widget's type. Controls are found by object
 * name, and dialog-unit rectangles are scaled by the widget's font.
 */
#include "shell/ul/WindowUtilities.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace UL {

void SetWindowTextString(QWidget* window, const std::string& text) {
    if (!window)
        return;
    const QString value = QString::fromStdString(text);
    // Top-level comes first, so a label shown as its own window gets a caption, not label text;
    // unknown controls fall back to the title too.
    if (window->isWindow())
        window->setWindowTitle(value);
    else if (auto* label = qobject_cast<QLabel*>(window))
        label->setText(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(window))
        edit->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(window))
        button->setText(value);
    else
        window->setWindowTitle(value);
}

std::string GetWindowTextString(const QWidget* window) {
    if (!window)
        return {};
    if (window->isWindow())
        return window->windowTitle().toStdString();
    if (auto* label = qobject_cast<const QLabel*>(window))
        return label->text().toStdString();
    if (auto* edit = qobject_cast<const QLineEdit*>(window))
        return edit->text().toStdString();
    if (auto* button = qobject_cast<const QAbstractButton*>(window))
        return button->text().toStdString();
    return window->windowTitle().toStdString();
}

QWidget* DlgItem(QWidget* dialog, int controlId) {
    // findChild searches descendants at any depth; when two children share an id, one of them is
    // returned.
    return dialog ? dialog->findChild<QWidget*>(QString::number(controlId)) : nullptr;
}

void SetDlgItemTextString(QWidget* dialog, int controlId, const std::string& text) {
    if (QWidget* control = DlgItem(dialog, controlId))
        SetWindowTextString(control, text);
}

bool ListProcessWindows(std::vector<QWidget*>& windows) {
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.push_back(window);
    return true;
}

bool ListTopLevelWindows(std::vector<QWidget*>& windows) { return ListProcessWindows(windows); }

bool ListThreadWindows(std::vector<QWidget*>& windows) { return ListProcessWindows(windows); }

QRect DialogUnitsToPixels(const QWidget& dialog, const QRect& units) {
    const QFontMetrics metrics(dialog.font());
    static const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Example: an alphabet 182 pixels wide gives 182/26 = 7, then (7+1)/2 = 4; a font 16 high
    // gives baseY 16, so 194 x 49 units become 194 x 98 pixels.
    const int baseX = (metrics.horizontalAdvance(kAlphabet) / 26 + 1) / 2;
    const int baseY = metrics.height();
    auto x = [&](int v) { return v * baseX / 4; };
    auto y = [&](int v) { return v * baseY / 8; };
    return {x(units.x()), y(units.y()), x(units.width()), y(units.height())};
}

} // namespace UL
