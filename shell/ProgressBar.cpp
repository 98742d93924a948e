/*
 * Implements the framework's progress display as a Qt dialog that is built on the first Begin and
 * deleted after the matching End. A nesting counter lets only the outermost Begin/End pair show,
 * update and close the dialog, while inner pairs just count. While the dialog is up, all top-level
 * windows are disabled through the modal window disabler. The updates pump the event queue so that
 * the dialog repaints and Cancel clicks are seen, and a cancel request is recorded only for work
 * begun as cancellable.
 */
#include "shell/ProgressBar.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "framework/core/OskViewManager.h"
#include "shell/EditorApp.h"
#include "shell/ModalWindowDisabler.h"
#include "shell/RootPanel.h"
#include "shell/ul/WindowUtilities.h"

namespace {

// Enter never closes it; Escape and Cancel report through the callback and leave it up.
class CProgressDialog : public QDialog {
public:
    // CustomizeWindowHint turns off the default title-bar hints.
    explicit CProgressDialog(std::function<void()> onCancel)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint), m_onCancel(std::move(onCancel)) {}

    // Enter reaches accept, which does nothing, so the dialog stays up.
    void accept() override {}
    // Escape and the Cancel button reach reject; the dialog itself stays open.
    void reject() override { m_onCancel(); }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        m_onCancel();
    }

private:
    std::function<void()> m_onCancel;
};

// The window the dialog is centred on: the active root panel's frame, else the main window.
QWidget* OwnerWindow() {
    // Falls back to the main window when there is no view manager, the active panel is not a
    // CRootPanel, or it has no frame; the result is null when neither exists.
    if (COskViewManager* views = COskViewManager::Current())
        if (auto* panel = dynamic_cast<CRootPanel*>(views->ActiveRootPanel()); panel && panel->FrameWindow())
            return panel->FrameWindow()->window();
    if (CEditorApp* app = CEditorApp::Instance())
        return app->MainWindow();
    return nullptr;
}

} // namespace

CProgressBar::CProgressBar(int dialogId, int textId, int progressId)
    : m_dialogId(dialogId), m_textId(textId), m_progressId(progressId) {}

CProgressBar::~CProgressBar() { DestroyDialog(); }

// Runs all pending events once without waiting; input reaches only the windows the disabler left
// enabled.
void CProgressBar::Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Calling this again while the dialog exists does nothing.
bool CProgressBar::CreateDialog() {
    if (m_dialog)
        return true;
    // The callback sets the flag only for cancellable work, so Escape during other work is
    // ignored.
    auto* dialog = new CProgressDialog([this] {
        if (m_cancellable)
            m_cancelRequested = true;
    });
    dialog->setObjectName(QString::number(m_dialogId));
    // DestroyDialog deletes the dialog explicitly rather than on close, and the QPointer members
    // clear once it is gone.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // 211 x 57 dialog units: the text above the bar, Cancel below it.
    dialog->setFixedSize(UL::DialogUnitsToPixels(*dialog, QRect(0, 0, 211, 57)).size());
    m_label = new QLabel(dialog);
    m_label->setObjectName(QString::number(m_textId));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(UL::DialogUnitsToPixels(*dialog, QRect(54, 5, 101, 12)));
    m_bar = new QProgressBar(dialog);
    m_bar->setObjectName(QString::number(m_progressId));
    m_bar->setTextVisible(false);
    m_bar->setGeometry(UL::DialogUnitsToPixels(*dialog, QRect(7, 23, 197, 10)));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    m_cancel->setObjectName(QStringLiteral("2"));
    // The button is not auto-default, so Enter never presses Cancel.
    m_cancel->setAutoDefault(false);
    m_cancel->setGeometry(UL::DialogUnitsToPixels(*dialog, QRect(80, 38, 50, 14)));
    QObject::connect(m_cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    m_dialog = dialog;
    return true;
}

void CProgressBar::DestroyDialog() {
    // Deleting the dialog also deletes its label, bar and button; a null pointer makes the delete
    // do nothing.
    delete m_dialog.data();
    // The flag makes sure EndModal is called exactly once for each BeginModal.
    if (m_windowsDisabled) {
        m_windowsDisabled = false;
        CModalWindowDisabler::Instance().EndModal();
    }
}

void CProgressBar::Begin(std::int32_t range, const std::string& text, bool cancellable) {
    // Inner levels only count; their range, text and flag are ignored.
    if (++m_nesting != 1)
        return;
    QWidget* owner = OwnerWindow();
    // During End's linger the windows are still disabled, so a Begin at that point must not call
    // BeginModal a second time.
    if (!m_windowsDisabled) {
        // Every window, not only the owner: nothing may reach the model while the work runs.
        CModalWindowDisabler::Instance().BeginModal();
        m_windowsDisabled = true;
    }
    CreateDialog();
    m_cancelRequested = false;
    m_cancellable = cancellable;
    m_cancel->setVisible(cancellable);
    SetText(text);
    SetRange(range);
    SetPosition(0);
    // Centring happens after show because the frame geometry is only known then; without an owner,
    // the primary screen's free area is used.
    m_dialog->show();
    // Centred once shown, when its frame is known.
    const QRect around = owner ? owner->frameGeometry()
                               : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                   : QRect());
    QRect frame = m_dialog->frameGeometry();
    frame.moveCenter(around.center());
    m_dialog->move(frame.topLeft());
    m_dialog->raise();
    m_dialog->repaint();
}

void CProgressBar::End() {
    // An End without a Begin is ignored, so the counter never goes negative.
    if (m_nesting <= 0)
        return;
    if (--m_nesting != 0)
        return;
    if (m_dialog) {
        // The nested loop keeps processing events for m_lingerMs, so the final state stays visible
        // and keeps repainting.
        QEventLoop linger;
        QTimer::singleShot(m_lingerMs, &linger, &QEventLoop::quit);
        linger.exec();
    }
    // A Begin during the linger keeps the dialog for the new level.
    if (m_nesting == 0)
        DestroyDialog();
}

void CProgressBar::SetPosition(std::int32_t position) {
    // Inner levels cannot move the bar; at nesting 2 the call is dropped.
    if (m_nesting != 1)
        return;
    // Pending events are processed first, then an immediate repaint follows, so the change shows
    // while the caller's work holds the thread.
    Pump();
    if (m_bar)
        m_bar->setValue(position);
    if (m_dialog)
        m_dialog->repaint();
    m_position = position;
}

void CProgressBar::SetText(const std::string& text) {
    if (m_nesting != 1)
        return;
    Pump();
    if (m_label)
        m_label->setText(QString::fromStdString(text));
    if (m_dialog)
        m_dialog->repaint();
    m_text = text;
}

bool CProgressBar::IsCancelled() {
    // Pumping first lets a pending Cancel click or Escape set the flag before it is read; this
    // works at any nesting level.
    Pump();
    return m_cancelRequested;
}

// Unlike the other setters, this applies at any nesting level while a bar exists, and the stored
// range outlives the dialog.
void CProgressBar::SetRange(std::int32_t range) {
    m_range = range;
    if (m_bar)
        m_bar->setRange(0, range);
}
