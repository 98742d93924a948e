#pragma once
// A test's hand on the next file dialog: acts once on it from inside the dialog's own loop, and fails
// the test at a deadline rather than leaving the run waiting on a dialog nobody closes.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace qmtest {

// Claims the first file dialog shown after it is made. A dialog still up at the deadline (or none
// shown by then) fails the test and is closed, with any box over it.
class DialogDriver : public QObject {
public:
    explicit DialogDriver(std::function<void(QFileDialog&)> act) : m_act(std::move(act)) {
        QApplication::instance()->installEventFilter(this);
        QTimer::singleShot(kDeadlineMs, this, [this] { Expire(); });
    }
    bool acted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (dialog && event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            m_dialog = dialog;
            QTimer::singleShot(0, this, [this] {
                if (m_dialog && m_dialog->isVisible()) {
                    acted = true;
                    m_act(*m_dialog);
                }
            });
        }
        return false;
    }

private:
    static constexpr int kDeadlineMs = 10000;

    void Expire() {
        if (m_shown && (!m_dialog || !m_dialog->isVisible()))
            return;
        ADD_FAILURE() << (m_shown ? "the file dialog was still open at the deadline"
                                  : "no file dialog was shown before the deadline");
        while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
        if (m_dialog)
            m_dialog->reject();
    }

    std::function<void(QFileDialog&)> m_act;
    bool m_shown = false;
    QPointer<QFileDialog> m_dialog;
};

// Types a name (or a whole path) into the dialog's name field, as a user does. (selectFile leaves the
// field alone once it has the focus, which it gets whenever the window system activates the dialog in
// time.)
inline void TypeName(QFileDialog& dialog, const std::string& name) {
    auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    field->setText(QString::fromStdString(name));
}

} // namespace qmtest
