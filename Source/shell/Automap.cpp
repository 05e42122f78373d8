#include "shell/Automap.h"

#include "foundation/AppHost.h"
#include "foundation/Log.h"
#include "shell/AppStateFunctions.h"
#include "shell/MapCmdLine.h"

AutomapResult DoAutomap(IAutomapSteps& steps, const CMapCmdLine& cmdLine) {
    SetAppState(kAppIdle);
    if (!steps.HasMapAndWindow())
        return AutomapResult::kNotOpened;
    // Checked before anything changes, so a file is never saved by a run
    // that cannot do what it was asked.
    if (cmdLine.m_bPublish && !steps.CanPublish(cmdLine.m_strPublishSite))
        return AutomapResult::kUnpublished;
    steps.RepaintNow();
    if (!steps.Update())
        return AutomapResult::kUpdateFailed;
    if (!steps.Save(cmdLine.m_strFileName))
        return AutomapResult::kSaveFailed;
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
    }
    return {};
}
