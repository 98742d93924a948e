#pragma once
// Popup windows: a small caption-less control window with a thin border, run modally over a screen
// rectangle until the user accepts or cancels it. CPopupEdit is the one-line text editor: Enter or a
// left click outside accepts, Escape or a right click outside cancels; the outside click is swallowed.
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <string>

class QEventLoop;

namespace UL {

class IPopup {
public:
    virtual ~IPopup() = default;
    // Runs the popup over `screenRect` (the owner may be none); true when the user accepted. Only
    // one popup runs at a time: a second Run while one runs answers false at once.
    virtual bool Run(const QRect& screenRect, QWidget* owner) = 0;

    // The rectangle the window was created with.
    const QRect& CreationRect() const { return m_rect; }
    // Not owned; none: the owner's font, else the application's.
    void SetFont(const QFont* font) { m_font = font; }

protected:
    QRect m_rect;
    const QFont* m_font = nullptr;
};

class CPopupEdit : public QLineEdit, public IPopup {
public:
    enum { kAccept = 1, kCancel = 2 };

    CPopupEdit();
    ~CPopupEdit() override;

    bool Run(const QRect& screenRect, QWidget* owner) override;

    // The initial text before Run, the final text (also when cancelled) after it.
    void SetText(const std::string& text) { m_text = text; }
    const std::string& Text() const { return m_text; }

    // The popup running now, none otherwise.
    static CPopupEdit* Running();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Grows to the right with the text; never narrower or lower than the creation rectangle, and
    // centred on it when the text is taller.
    void FitToText();
    void EndLoop(int result);

    std::string m_text;
    QEventLoop* m_loop = nullptr;
    int m_result = -1;
};

} // namespace UL
