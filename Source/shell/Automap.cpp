/*
 * Runs the unattended update through the IAutomapSteps interface and turns its result into the
 * single stderr line. DoAutomap stops at the first failed step. After each step a signal may have
 * broken off, it checks for a stop, so the result also tells whether the site file was saved.
 * DescribeAutomapFailure maps each result to its line, and DescribeStop builds the line for a stop
 * by signal.
 */
#include "shell/Automap.h"

#include "foundation/AppHost.h"
#include "foundation/Log.h"
#include "shell/AppStateFunctions.h"
#include "shell/MapCmdLine.h"

AutomapResult DoAutomap(IAutomapSteps& steps, const CMapCmdLine& cmdLine) {
    // Asked before each step, and before a failure is told: a step a signal
    // broke off did not fail on its own.
    if (steps.IsStopped())
        return AutomapResult::kStopped;
    SetAppState(kAppIdle);
    if (!steps.HasMapAndWindow())
        return AutomapResult::kNotOpened;
    // Checked before anything changes, so a file is never saved by a run
    // that cannot do what it was asked.
    if (cmdLine.m_bPublish && !steps.CanPublish(cmdLine.m_strPublishSite))
        return AutomapResult::kUnpublished;
    steps.RepaintNow();
    const bool updated = steps.Update();
    if (steps.IsStopped())
        return AutomapResult::kStopped;
    if (!updated)
        return AutomapResult::kUpdateFailed;
    const bool saved = steps.Save(cmdLine.m_strFileName);
    // A Save that returned true before the signal still counts as saved, so the caller can report
    // the file as saved.
    if (steps.IsStopped())
        return saved ? AutomapResult::kStoppedAfterSave : AutomapResult::kStopped;
    if (!saved)
        return AutomapResult::kSaveFailed;
    // Publishing comes only after the file is saved, so a publish failure leaves the saved file in
    // place.
    if (cmdLine.m_bPublish && !steps.Publish(cmdLine.m_strPublishSite))
        return AutomapResult::kPublishFailed;
    g_theLog.Printf(LOG_STARTUP, "DoAutomap: done\n");
    steps.PostClose();
    return AutomapResult::kDone;
}

std::string DescribeAutomapFailure(AutomapResult result, const std::string& siteFile,
                                   const std::string& publishSite) {
    switch (result) {
    case AutomapResult::kDone: return {};
    case AutomapResult::kNotOpened: return "zelvaro: cannot open the site file " + siteFile;
    case AutomapResult::kUnpublished:
        return "zelvaro: no publishing site named \"" + publishSite +
               "\" is set up; nothing was updated: " + siteFile;
    case AutomapResult::kUpdateFailed: return "zelvaro: the update failed: " + siteFile;
    case AutomapResult::kSaveFailed: return "zelvaro: cannot save the site file " + siteFile;
    case AutomapResult::kPublishFailed: return "zelvaro: publishing failed: " + siteFile;
    case AutomapResult::kStopped: return DescribeStop(0, true, false, siteFile);
    case AutomapResult::kStoppedAfterSave: return DescribeStop(0, true, true, siteFile);
    }
    // Reached only for a value outside the enumerators, which gives an empty line.
    return {};
}

std::string DescribeStop(int signal, bool unattended, bool saved, const std::string& siteFile) {
    std::string line = "zelvaro: stopped by signal";
    // A signal of 0 adds no number. DescribeStop(15, true, false, "a.site") gives "zelvaro:
    // stopped by signal 15; nothing was saved to a.site".
    if (signal != 0)
        line += " " + std::to_string(signal);
    if (unattended)
        line += saved ? " after the site file was saved: " + siteFile
                      : "; nothing was saved to " + siteFile;
    return line;
}
