/*
 * Shows a print preview dialog around a QPrintPreviewWidget, with a toolbar of actions and a
 * status bar holding the page text and a progress bar. The widget's paintRequested signal calls
 * the caller's paint action on the printer it hands over, with the progress bar shown for that
 * time. Print sets a flag and closes the dialog with accept, and Close closes it with reject.
 * Setup repaints the preview only when the caller's setup action reports a change. Every page
 * move, change of view mode and repaint of the preview goes through UpdateActions, which keeps the
 * page buttons and the page text in step with the widget.
 */
#include "dialogs/PrintPreview.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr double kZoomStep = 1.25;
constexpr double kSmallestZoom = 0.1;

} // namespace

CPrintPreview::CPrintPreview(QPrinter& printer, Actions actions, QWidget* parent)
    : CDialogEx(parent), m_actions(std::move(actions)) {
    setWindowTitle("Print Preview");
    setSizeGripEnabled(true);
    resize(800, 900);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QToolBar(this);
    layout->addWidget(tools);
    m_view = new QPrintPreviewWidget(&printer, this);
    layout->addWidget(m_view, 1);
    auto* status = new QStatusBar(this);
    m_pageText = new QLabel(status);
    m_progress = new QProgressBar(status);
    m_progress->setMaximumWidth(160);
    m_progress->hide();
    status->addWidget(m_pageText, 1);
    status->addPermanentWidget(m_progress);
    layout->addWidget(status);

    // Each action is added to both the dialog and the toolbar, so it can be triggered from the
    // toolbar.
    const auto add = [&](const char* text, const std::function<void()>& run) {
        QAction* action = AddAction(text, run);
        tools->addAction(action);
        return action;
    };
    add("&Print...", [this] {
        m_printRequested = true;
        accept();
    });
    add("Set&up...", [this] {
        if (m_actions.setup && m_actions.setup())
            m_view->updatePreview();
    });
    m_next = add("&Next Page", [this] { NextPage(); });
    m_prev = add("Pre&v Page", [this] { PrevPage(); });
    // Toggles between one and two facing pages; the button text always names the mode a click
    // switches to.
    m_twoPage = add("&Two Page", [this] {
        const bool two = m_view->viewMode() == QPrintPreviewWidget::SinglePageView;
        m_view->setViewMode(two ? QPrintPreviewWidget::FacingPagesView
                                : QPrintPreviewWidget::SinglePageView);
        m_twoPage->setText(two ? "&One Page" : "&Two Page");
        UpdateActions();
    });
    add("Zoom &In", [this] { m_view->zoomIn(kZoomStep); });
    add("Zoom &Out", [this] {
        // A zoom out that would go below 0.1 is ignored: from 0.12, dividing by 1.25 gives 0.096,
        // so nothing changes.
        if (m_view->zoomFactor() / kZoomStep >= kSmallestZoom)
            m_view->zoomOut(kZoomStep);
    });
    add("&Close", [this] { reject(); });

    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* target) {
        m_progress->setValue(0);
        m_progress->show();
        if (m_actions.paint)
            m_actions.paint(*target);
        m_progress->hide();
    });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, [this] { UpdateActions(); });
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_view->setZoomMode(QPrintPreviewWidget::FitInView);
}

QAction* CPrintPreview::AddAction(const char* text, const std::function<void()>& run) {
    auto* action = new QAction(text, this);
    // The callback is captured by value, so the lambda passed in need not outlive this call.
    connect(action, &QAction::triggered, this, [run] { run(); });
    return action;
}

void CPrintPreview::ShowProgress(int page, int first, int last) {
    // Percentage of the job's pages done so far: page 3 with first 2 and last 5 counts 2 of 4,
    // giving 50. The count is at least 1, so an empty range does not divide by zero.
    const int count = std::max(1, last - first + 1);
    m_progress->setValue((page - first + 1) * 100 / count);
    // Drawn at once: the pages are drawn without returning to the event loop.
    m_progress->repaint();
}

void CPrintPreview::NextPage() {
    m_view->setCurrentPage(m_view->currentPage() + 1);
    UpdateActions();
}

void CPrintPreview::PrevPage() {
    m_view->setCurrentPage(m_view->currentPage() - 1);
    UpdateActions();
}

void CPrintPreview::UpdateActions() {
    const int page = m_view->currentPage(), count = m_view->pageCount();
    const int step = m_view->viewMode() == QPrintPreviewWidget::SinglePageView ? 1 : 2;
    // In facing-pages view a step covers two pages, so Next stays enabled only while a page at
    // page + 2 exists; with 4 pages, page 3 disables it.
    m_next->setEnabled(page + step <= count);
    m_prev->setEnabled(page > 1);
    // With no pages the page text is emptied.
    m_pageText->setText(count > 0 ? QString("Page %1 of %2").arg(page).arg(count) : QString());
}
