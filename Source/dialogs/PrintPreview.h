#pragma once
// The print preview: the pages of a job drawn as the printer will print
// them, with Print, Setup, page navigation, one or two pages and zoom. The
// preview draws every page whenever it updates, so it shows its progress.
#include "shell/DialogEx.h"

#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QProgressBar;

class CPrintPreview : public CDialogEx {
public:
    struct Actions {
        // Draws the job on the preview's printer.
        std::function<void(QPrinter&)> paint;
        // The page setup dialog; true when it changed the setup.
        std::function<bool()> setup;
    };
    CPrintPreview(QPrinter& printer, Actions actions, QWidget* parent = nullptr);

    // Whether the preview ended with Print, which the caller then runs.
    bool IsPrintRequested() const { return m_printRequested; }
    QPrintPreviewWidget& View() const { return *m_view; }
    // Shown while the pages are drawn: page of the pages drawn so far.
    void ShowProgress(int page, int first, int last);

    void NextPage();
    void PrevPage();

private:
    QAction* AddAction(const char* text, const std::function<void()>& run);
    void UpdateActions();

    Actions m_actions;
    QPrintPreviewWidget* m_view = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_pageText = nullptr;
    QAction* m_next = nullptr;
    QAction* m_prev = nullptr;
    QAction* m_twoPage = nullptr;
    bool m_printRequested = false;
};
