#pragma once
// The framework's progress display on Qt: a small caption-less dialog with a text, a bar and a Cancel
// button for cancellable work. Begin and End nest; only the outermost level shows the dialog, and
// only it moves the bar or changes the text. While the dialog is up every top-level window of the
// program is disabled, so the pumped events can bring no input to the model; the last End keeps the
// dialog up a moment longer (pumping), then closes it and enables the windows again.
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "framework/core/OskServices.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CProgressBar : public COskProgressBar {
public:
    static constexpr int kLingerMs = 1000;

    // The ids name the dialog's text and bar (their object names) and the dialog itself.
    CProgressBar(int dialogId, int textId, int progressId);
    ~CProgressBar() override;

    void Begin(std::int32_t range, const std::string& text, bool cancellable) override;
    void End() override;
    void SetPosition(std::int32_t position) override;
    void SetText(const std::string& text) override;
    bool IsCancelled() override;
    void SetRange(std::int32_t range) override;

    // The dialog while it is up, none otherwise.
    QDialog* Dialog() const { return m_dialog; }
    int Nesting() const { return m_nesting; }
    // How long the last End keeps the dialog up.
    void SetLingerTime(int ms) { m_lingerMs = ms; }

    // Processes the pending events of every window (input reaches only the enabled ones).
    static void Pump();

private:
    bool CreateDialog();
    void DestroyDialog();

    int m_dialogId;
    int m_textId;
    int m_progressId;
    int m_nesting = 0;
    bool m_cancelRequested = false;
    bool m_windowsDisabled = false;
    int m_lingerMs = kLingerMs;
    QPointer<QDialog> m_dialog;
    QPointer<QLabel> m_label;
    QPointer<QProgressBar> m_bar;
    QPointer<QPushButton> m_cancel;
};
