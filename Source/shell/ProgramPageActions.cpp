/*
 * Fills the browser pane's page methods with actions that run the frame's commands, start a new
 * map or call the installed scheduler, and hands the pane the support text. The lambdas hold
 * references to frame and doc, and the pane pointer, not copies of them.
 */
#include "shell/ProgramPageActions.h"

#include "foundation/AppHost.h"
#include "shell/MainFrame.h"
#include "shell/MapCoolBar.h"
#include "shell/MapDoc.h"
#include "shell/MapWebView.h"
#include "shell/PageMethods.h"
#include "shell/ScheduleCommands.h"

#include <QWebEngineView>

void ConnectProgramPageMethods(CMainFrame& frame, CMapDoc& doc, const std::string& supportInfo) {
    CMapWebView* pane = frame.GetWebView();
    if (!pane)
        return;
    CPageMethods::Actions actions;
    // Turns a command id into a no-argument action that runs that id through the frame.
    const auto command = [&frame](unsigned id) { return [&frame, id] { frame.RunCommand(id); }; };
    actions.showHelp = command(ID_HELP_TOPICS);
    actions.print = command(ID_FILE_PRINT);
    actions.pageSetup = command(ID_FILE_PAGE_SETUP);
    actions.newMap = [&doc](const std::string& address) {
        // The address starts a new map crawl only while idle and only when SaveModified returns
        // true.
        if (g_appState == kAppIdle && doc.SaveModified())
            doc.Build(&address, kCrawlNewMap);
    };
    // The task list page's calls, only while idle as its commands are.
    const auto schedule = []() -> IScheduleCommands* {
        // Null while busy or when no scheduler is installed, so each task action below then does
        // nothing.
        return g_appState == kAppIdle ? g_scheduleCommands.Get() : nullptr;
    };
    actions.newTask = [&frame, &doc, schedule] {
        if (IScheduleCommands* commands = schedule())
            commands->NewTask(doc, &frame);
    };
    actions.editTask = [&frame, &doc, schedule](const std::string& name) {
        if (IScheduleCommands* commands = schedule())
            commands->EditTask(doc, name, &frame);
    };
    actions.taskOptions = [&frame, &doc, pane, schedule](const std::string& name,
                                                         const QRectF& element) {
        IScheduleCommands* commands = schedule();
        if (!commands)
            return;
        // The page gives CSS pixels of its view.
        QWebEngineView* view = pane->GetWebView();
        // The page's CSS rectangle is scaled by zoom into view pixels, and its corner is then
        // mapped to screen coordinates. For example, at zoom 1.5 a 10x20 box at (4,8) becomes
        // 15x30 at (6,12) in the view.
        const qreal zoom = view->zoomFactor();
        const QRect inView =
            QRectF(element.topLeft() * zoom, element.size() * zoom).toAlignedRect();
        commands->TaskOptions(doc, name, QRect(view->mapToGlobal(inView.topLeft()), inView.size()),
                              &frame);
    };
    CPageMethods& methods = pane->GetPageMethods();
    methods.SetActions(std::move(actions));
    methods.SetSupportInfo(QString::fromStdString(supportInfo));
}
