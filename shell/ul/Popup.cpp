/*
 * Runs a frameless line edit as a popup inside a nested event loop. Run shows it over a screen
 * rectangle, and the key, mouse and close handlers end the loop through EndLoop with accept or
 * cancel. A file-wide pointer marks the edit that is running, so a second Run refuses at once; the
 * destructor clears it if the running edit goes away.
 */
#include "shell/ul/Popup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace UL {

namespace {
CPopupEdit* g_running = nullptr;
} // namespace

CPopupEdit::CPopupEdit() : QLineEdit(nullptr) {
    // A popup takes the mouse and the keyboard while it is up; clicks elsewhere come here first.
    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Each edit fits the box again so typed text stays visible.
    connect(this, &QLineEdit::textChanged, this, [this] { FitToText(); });
}

CPopupEdit::~CPopupEdit() {
    if (g_running == this)
        g_running = nullptr;
}

CPopupEdit* CPopupEdit::Running() { return g_running; }

bool CPopupEdit::Run(const QRect& screenRect, QWidget* owner) {
    if (g_running)
        return false;
    // With no owner, the active window supplies the font and gets activation back afterwards.
    if (!owner)
        owner = QApplication::activeWindow();
    m_rect = screenRect;
    if (m_font)
        setFont(*m_font);
    else if (owner)
        setFont(owner->font());
    setText(QString::fromStdString(m_text));
    setGeometry(screenRect);
    FitToText();
    selectAll();
    show();
    activateWindow();
    setFocus(Qt::PopupFocusReason);

    QEventLoop loop;
    m_loop = &loop;
    // -1 means not yet ended; EndLoop keeps only the first result.
    m_result = -1;
    g_running = this;
    loop.exec(QEventLoop::DialogExec);
    g_running = nullptr;
    m_loop = nullptr;

    // Read before hide, so only a popup that is still active hands activation back to the owner.
    const bool wasActive = isActiveWindow();
    hide();
    if (owner && wasActive)
        owner->activateWindow();
    // Kept whether the edit was accepted or cancelled.
    m_text = text().toStdString();
    return m_result == kAccept;
}

void CPopupEdit::FitToText() {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const QFontMetrics metrics(font());
    const int need = metrics.horizontalAdvance(text()) + margins.left() + margins.right() + 2 * frame + 4;
    const int width = std::max(m_rect.width(), need);
    // Example: a creation rectangle 10 high with a font needing 20 gives a height of 20 and a top
    // 5 pixels higher.
    const int height = std::max(m_rect.height(), metrics.height() + 4);
    // A row lower than the text gets a box centred on it.
    const int top = m_rect.top() - (height - m_rect.height()) / 2;
    if (width != this->width() || height != this->height() || top != y())
        setGeometry(m_rect.left(), top, width, height);
}

void CPopupEdit::EndLoop(int result) {
    // Ignored outside Run and after the first end, so a close that follows Enter cannot change the
    // result.
    if (!m_loop || m_result != -1)
        return;
    m_result = result;
    m_loop->exit(result);
}

void CPopupEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndLoop(kAccept);
        return;
    case Qt::Key_Escape:
        EndLoop(kCancel);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CPopupEdit::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        // A press anywhere else: left accepts, right cancels; the press goes nowhere.
        if (event->button() == Qt::LeftButton)
            EndLoop(kAccept);
        else if (event->button() == Qt::RightButton)
            EndLoop(kCancel);
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void CPopupEdit::closeEvent(QCloseEvent* event) {
    // Closed from outside (the window system took the popup away): the edit counts as cancelled.
    EndLoop(kCancel);
    QLineEdit::closeEvent(event);
}

} // namespace UL
