// The program: the command line is checked and the display chosen before
// the Qt application exists; then the application object, the global
// objects in their order, start-up, the event loop, and everything torn
// down in reverse. Exit status: 0 done, 1 a step failed (one line on
// stderr says which), 2 a bad command line for an unattended run.
#include "dialogs/FrameDialogCommands.h"
#include "dialogs/MapPrintView.h"
#include "dialogs/PropertyDialogs.h"
#include "dialogs/Scheduler.h"
#include "foundation/Error.h"
#include "shell/Globals.h"
#include "shell/MapCmdLine.h"
#include "shell/QtApplication.h"
#include "shell/QuorbApp.h"
#include "shell/RunEnvironment.h"
#include "shell/StopSignals.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The browser engine frees some of its objects with a sized delete of
// another size, which AddressSanitizer would report in sanitized builds.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

int main(int argc, char** argv) {
    // Before anything that takes time: a stop signal must never find the
    // default action, which would end the run without a word.
    CStopSignals::Install(true);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code error;
    const std::string startupDir = std::filesystem::current_path(error).string();
    CMapCmdLine cmdLine;
    cmdLine.Parse(args, startupDir);
    if (const std::string problem = cmdLine.GetUnattendedProblem(); !problem.empty()) {
        std::fprintf(stderr, "zelvaro: %s\n", problem.c_str());
        return 2;
    }
    const bool headless = PrepareRunEnvironment(args);
    CQtApplication qtApp(argc, argv);
    int status = 1;
    std::string failure;
    {
        CQuorbApp theApp(args, startupDir, headless);
        CSystemctlRunner systemctl;
        CScheduler scheduler({CSchedulerBackend::DefaultUnitDir(), &systemctl},
                             QCoreApplication::applicationFilePath().toStdString());
        const CGlobalInstall<CScheduler> installScheduler(g_theScheduler, scheduler);
        const CGlobalInstall<IScheduleCommands> installSchedule(g_scheduleCommands, scheduler);
        try {
            CGlobals globals(args);
            CMapPrintView printView;
            CGlobalInstall<IPrintCommands> installPrinting{g_printCommands, printView};
            CFrameDialogCommands frameDialogs;
            CGlobalInstall<IFrameDialogs> installFrameDialogs{g_frameDialogs, frameDialogs};
            CPropertyDialogs propertyDialogs;
            CGlobalInstall<IPropertyCommands> installProperties{g_propertyCommands,
                                                                propertyDialogs};
            CStopSignals stopSignals([&theApp](int signal) { theApp.OnStopSignal(signal); });
            if (theApp.InitInstance())
                CQtApplication::exec();
            status = theApp.ExitInstance();
            failure = theApp.GetFailureLine();
        } catch (const CError& e) {
            failure = "zelvaro: " + e.GetReportText();
        }
    }
    // A failure keeps stderr to its one line.
    const std::string line = failure.empty() ? TakeSandboxWarning() : failure;
    if (!line.empty())
        std::fprintf(stderr, "%s\n", line.c_str());
    return failure.empty() ? status : (status == 0 ? 1 : status);
}
