/*
 * Runs Export over the current map. It asks for a file and a format, shows busy state and progress
 * while ExportMap writes, then points the browser pane at the folder of the written file.
 */
#include "shell/ExportCommand.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "maps/SiteMaps.h"
#include "shell/AppStateFunctions.h"
#include "shell/DialogEx.h"
#include "shell/ExportDlg.h"
#include "shell/MapExport.h"
#include "shell/ShellUi.h"

#include <QUrl>

#include <filesystem>

namespace {

// The format chosen last, offered first the next time.
int s_exportFilterIndex = kExportHtml;

} // namespace

void RunExportCommand(QWidget* owner) {
    // With no map to export, or nobody to answer the dialog, nothing happens.
    if (!g_theSiteMap || IsUnattendedRun())
        return;
    CPrefs& prefs = *g_thePrefs;
    const std::vector<std::string>& templates = prefs.XslExportTemplates.GetEntries();
    // A format without an extension of its own gives a typed name none: a
    // site file's would make the export look like one.
    CExportDlg dialog(false, std::string(), "Export", BuildExportFilter(templates), owner);
    dialog.setDirectory(QString::fromStdString(prefs.DefaultDir.Get()));
    dialog.SetFilterExtensions(
        [&templates](int index) { return GetExportSuffix(index, templates); });
    dialog.SetFilterIndex(s_exportFilterIndex);
    if (dialog.DoModal() != IDOK)
        return;
    // Stored only after OK, so a cancelled dialog keeps the previous choice for next time.
    s_exportFilterIndex = dialog.GetFilterIndex();
    const std::string path = FixExportPath(dialog.GetPathName());
    ResetProgress();
    BeginBusyState(true);
    SetProgress(0);
    try {
        ExportMap(*g_theSiteMap, path, s_exportFilterIndex, templates, prefs.GetExportMapsFolder(),
                  prefs.GetTempFolder());
        const std::string folder = std::filesystem::path(path).parent_path().string();
        // The folder becomes a file URL, so the pane lists the folder the export was written into.
        ShellUi().Navigate(
            QUrl::fromLocalFile(QString::fromStdString(folder)).toString().toStdString(), 0);
    } catch (const CError& error) {
        // The path goes in as the message's insert. Only CError is caught, and the progress and
        // busy state below are undone in both outcomes.
        error.Report(MB_ICONINFORMATION, {path});
    }
    SetProgress(0);
    EndBusyState();
    ResetProgress();
}
