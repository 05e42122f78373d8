#pragma once
// The modeless please-wait dialog of long operations: a text, a progress
// bar and Stop. It is armed when an operation starts and shows only when
// the operation outlasts the delay; Esc does not close it.
#include "shell/DialogEx.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class CBusyDlg final : public CDialogEx {
public:
    explicit CBusyDlg(QWidget* parent);

    // Shows the dialog after delayMs unless Show comes first.
    void Arm(int delayMs);
    bool IsArmed() const;
    // Disarms, then shows or hides the dialog.
    void Show(bool show);
    void SetProgress(int percent);
    void SetText(const QString& text);
    // Stop is offered only while a crawl runs.
    void UpdateControls();

    QPushButton* GetStopButton() const { return m_stop; }
    QProgressBar* GetProgressBar() const { return m_progress; }
    QLabel* GetTextLabel() const { return m_text; }

    void reject() override {}

private:
    QLabel* m_text;
    QProgressBar* m_progress;
    QPushButton* m_stop;
    QTimer* m_timer;
};
