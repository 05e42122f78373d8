/*
 * Runs the Print, Print Preview and Page Setup commands for the global site map's root map. Print
 * and Preview first get the root through PrintableRoot, which may ask the user to save. PrepareJob
 * then has the root fill a CPrintInfo, and RunJob draws that job through RunPrintLoop on a
 * CPrinterTarget. All three commands share one QPrinter, created on first use and kept in
 * m_printer, so a printer chosen in one dialog is still chosen in the next. Preview prepares and
 * runs a fresh job for each repaint, and it can end by calling Print.
 */
#include "dialogs/MapPrintView.h"

#include "dialogs/AppPrinter.h"
#include "dialogs/PageSetupDlg.h"
#include "dialogs/PrintPreview.h"
#include "dialogs/PrintTarget.h"
#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/ReportCurrentException.h"
#include "foundation/StringTable.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"
#include "shell/DialogEx.h"
#include "shell/MapDoc.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace {

// Loaded as the message text both when the printer target cannot start and when the printer is
// invalid before a preview.
constexpr unsigned kIdsCommandFailed = 61705;
// The dialog's last page for maps that count their pages only when laying
// them out.
constexpr int kUnknownLastPage = 9999;

} // namespace

CMapPrintView::CMapPrintView() = default;

CMapPrintView::~CMapPrintView() = default;

QPrinter& CMapPrintView::Printer() {
    // Made on first use: finding the system's printers can take a while.
    if (!m_printer) {
        // Default-constructed settings are applied at first; SelectPrinter later moves the printer
        // to each page setup's choice.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ApplyPrinterSettings({}, *m_printer);
    }
    return *m_printer;
}

CSiteMap* CMapPrintView::PrintableRoot(CMapDoc& doc) {
    // Returns null when there is no site map, no root, or CheckPrintable refuses; CheckPrintable
    // may run the document's Save As.
    CSiteMap* root = g_theSiteMap ? g_theSiteMap->GetRootMap() : nullptr;
    if (!root || !CheckPrintable(root->GetPageSetup(), [&doc] { return doc.SaveAs(); }))
        return nullptr;
    // Saving may have replaced the map.
    return g_theSiteMap ? g_theSiteMap->GetRootMap() : nullptr;
}

CPrintInfo CMapPrintView::PrepareJob(CSiteMap& root, bool preview, const std::string& title,
                                     const std::string& path) {
    CPrintInfo info;
    info.preview = preview;
    // Set to 0 before PreparePrinting, so a map that counts no pages up front leaves 0 here, and
    // Print then offers kUnknownLastPage.
    info.maxPage = 0;
    info.title = title;
    info.fileName = path;
    root.PreparePrinting(info);
    return info;
}

bool CMapPrintView::RunJob(CSiteMap& root, QPrinter& printer, CPrintInfo& info,
                           const PrintLoopOptions& options) {
    // Any exception from the target or the loop is reported here and turned into false, so nothing
    // thrown by the map reaches the command handler.
    try {
        CPrinterTarget target(printer);
        if (!target.IsActive()) {
            ShowMessageBox(MB_OK | MB_ICONERROR, LoadStringResource(kIdsCommandFailed));
            return false;
        }
        return RunPrintLoop(root, target, info, options);
    } catch (...) {
        ReportCurrentException(ERR_HERE);
        return false;
    }
}

void CMapPrintView::Print(CMapDoc& doc, QWidget* owner) {
    CSiteMap* root = PrintableRoot(doc);
    // In an unattended run the command ends quietly, with no dialog or message.
    if (!root || IsUnattendedRun())
        return;
    CPrintInfo info = PrepareJob(*root, false, doc.GetTitle(), doc.GetPathName());
    // Selected before the dialog opens, so the dialog starts on the printer that the map's page
    // setup names.
    SelectPrinter(root->GetPageSetup(), Printer());
    const QString title = QString::fromStdString(doc.GetTitle());
    Printer().setDocName(title);
    // The PDF printer proposes a file named after the map in the documents folder.
    if (Printer().outputFormat() == QPrinter::PdfFormat && Printer().outputFileName().isEmpty())
        Printer().setOutputFileName(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" +
            (title.isEmpty() ? QString("Site Map") : title) + ".pdf");
    QPrintDialog dialog(&Printer(), owner);
    // For example, maxPage 5 gives a range of 1 to 5, while maxPage 0 gives 1 to 9999.
    dialog.setMinMax(1, info.maxPage > 0 ? info.maxPage : kUnknownLastPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only an explicit page range overrides the from and to pages that PreparePrinting set;
    // otherwise the job keeps them.
    if (Printer().printRange() == QPrinter::PageRange) {
        info.fromPage = Printer().fromPage();
        info.toPage = Printer().toPage();
    }
    // The result is dropped because RunJob has already reported every failure.
    RunJob(*root, Printer(), info);
}

void CMapPrintView::Preview(CMapDoc& doc, QWidget* owner) {
    CSiteMap* root = PrintableRoot(doc);
    if (!root || IsUnattendedRun())
        return;
    SelectPrinter(root->GetPageSetup(), Printer());
    if (!Printer().isValid()) {
        ShowMessageBox(MB_OK | MB_ICONERROR, LoadStringResource(kIdsCommandFailed));
        return;
    }
    // Stays null while the preview is being built and after it closes, so progress goes to the
    // preview only while it is shown.
    CPrintPreview* shown = nullptr;
    CPrintPreview::Actions actions;
    actions.paint = [&doc, &shown](QPrinter& printer) {
        // The map may have changed since the last drawing; take it afresh.
        CSiteMap* map = g_theSiteMap ? g_theSiteMap->GetRootMap() : nullptr;
        if (!map)
            return;
        // Each paint prepares a new job with preview set, so page counts follow the map as it is
        // now.
        CPrintInfo info = PrepareJob(*map, true, doc.GetTitle(), doc.GetPathName());
        PrintLoopOptions options;
        options.pageDone = [&shown](int page, int first, int last) {
            if (shown)
                shown->ShowProgress(page, first, last);
        };
        RunJob(*map, printer, info, options);
    };
    // Page Setup from inside the preview, parented to the preview; it returns true only when there
    // is a map and the dialog ends with IDOK.
    actions.setup = [this, &doc, &shown] {
        CSiteMap* map = g_theSiteMap ? g_theSiteMap->GetRootMap() : nullptr;
        return map && DoPageSetupDialog(
                          map->GetPageSetup(), *map, Printer(), [&doc] { return doc.SaveAs(); },
                          shown) == IDOK;
    };
    CPrintPreview preview(Printer(), std::move(actions), owner);
    shown = &preview;
    preview.DoModal();
    shown = nullptr;
    // Print runs after the modal preview has closed, and it checks printability again through
    // PrintableRoot.
    if (preview.IsPrintRequested())
        Print(doc, owner);
}

void CMapPrintView::PageSetup(CMapDoc& doc, QWidget* owner) {
    CSiteMap* root = g_theSiteMap ? g_theSiteMap->GetRootMap() : nullptr;
    if (!root)
        return;
    // The document is marked modified only when the dialog returns IDOK; DoPageSetupDialog does
    // its own printability check.
    if (DoPageSetupDialog(
            root->GetPageSetup(), *root, Printer(), [&doc] { return doc.SaveAs(); }, owner) == IDOK)
        doc.SetModifiedFlag(true);
}
