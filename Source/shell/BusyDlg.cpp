/*
 * Builds the modeless wait dialog. Arm starts a single-shot timer, and when it fires the dialog
 * shows itself unless a modal window is up. Show stops that timer first, so a later Show(false)
 * cancels a pending appearance. Stop begins the program's stop state and is enabled only in the
 * crawling states.
 */
#include "shell/BusyDlg.h"

#include "foundation/AppHost.h"
#include "foundation/StringTable.h"
#include "shell/AppStateFunctions.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr unsigned kIdsPleaseWait = 40219;
// A state no code sets today that also counts as crawling.
constexpr int kAppCrawlingToo = 3;

} // namespace

CBusyDlg::CBusyDlg(QWidget* parent)
    : CDialogEx(parent), m_text(new QLabel(LoadStringResource(kIdsPleaseWait), this)),
      m_progress(new QProgressBar(this)), m_stop(new QPushButton("Stop", this)),
      m_timer(new QTimer(this)) {
    setWindowTitle("_PRODUCT_");
    SubstituteProductName(*this);
    setModal(false);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_progress);
    layout->addWidget(m_stop, 0, Qt::AlignHCenter);
    connect(m_stop, &QPushButton::clicked, this, [] { BeginStopState(); });
    // A single shot means one Arm shows the dialog at most once.
    m_timer->setSingleShot(true);
    // A modal dialog of the program's own (a message box) keeps it hidden.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!QApplication::activeModalWidget())
            Show(true);
    });
    UpdateControls();
}

void CBusyDlg::Arm(int delayMs) { m_timer->start(delayMs); }

bool CBusyDlg::IsArmed() const { return m_timer->isActive(); }

void CBusyDlg::Show(bool show) {
    m_timer->stop();
    if (show)
        UpdateControls();
    setVisible(show);
}

void CBusyDlg::SetProgress(int percent) {
    m_progress->setValue(percent);
    UpdateControls();
    // repaint paints at once instead of queueing, so the bar moves even while the long operation
    // keeps the event loop from running.
    if (isVisible())
        repaint();
}

void CBusyDlg::SetText(const QString& text) { m_text->setText(text); }

void CBusyDlg::UpdateControls() {
    const int state = g_appState;
    // The state is read afresh each time, so callers refresh this when the state changes.
    m_stop->setEnabled(state == kAppCrawling || state == kAppCrawlingToo);
}
