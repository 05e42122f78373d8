// The task list page as the browser pane shows it: its New button, a row's
// double click and a row's menu call the program with the task's own name,
// and the name reaches the scheduler's property sheet of that task.
#include "dialogs/Scheduler.h"
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "harness/TempDir.h"
#include "shell/CrawlPolicy.h"
#include "shell/MapWebView.h"
#include "shell/PageMethods.h"
#include "support/RecordingAppHost.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every systemctl call succeeds.
class QuietRunner final : public ISystemctlRunner {
public:
    int Run(const std::vector<std::string>&) override { return 0; }
};

class TaskListPageTest : public testing::Test {
protected:
    TaskListPageTest() {
        prefs.SetWriteBack(false);
        g_appState = kAppIdle;
        pane.SetTrustTest([this](const QUrl& url) {
            return url.isLocalFile() &&
                   url.toLocalFile().startsWith(QString::fromStdString(dir.File("own/")));
        });
        CPageMethods::Actions actions;
        actions.newTask = [this] { calls.push_back("NewTask"); };
        actions.editTask = [this](const std::string& name) {
            calls.push_back("EditTask " + name);
            scheduler.EditTaskProperties(name, nullptr);
        };
        actions.taskOptions = [this](const std::string& name, const QRectF& element) {
            calls.push_back("TaskOptions " + name);
            elements.push_back(element);
        };
        pane.GetPageMethods().SetActions(actions);
        pane.setAttribute(Qt::WA_DontShowOnScreen);
        pane.resize(900, 600);
        pane.show();
    }

    // Writes the task list page with the program's stylesheet, shows it and
    // waits until its calls are connected.
    void ShowTaskList() {
        std::filesystem::create_directories(dir.File("own"));
        const std::string page = scheduler.WriteTaskList(
            std::string(ZELVARO_DATA_ROOT) + "/Templates/_TaskList.htm.xsl", dir.File("own"),
            std::string(ZELVARO_DATA_ROOT) + "/Graphics/", "/srv/sites/ours.site", true);
        pane.NavigateUtf8(
            QUrl::fromLocalFile(QString::fromStdString(page)).toString().toStdString());
        // The calls live in the page's own script world; a script element
        // runs there and leaves its answer on the document.
        const QString probe =
            "var s = document.createElement('script');"
            "s.textContent = \"document.documentElement.setAttribute('data-calls',"
            "  typeof window.external.EditTask)\";"
            "document.head.appendChild(s); s.remove();"
            "document.documentElement.getAttribute('data-calls')";
        ASSERT_TRUE(WaitFor([&] { return pane.RunScript(probe, 5000).toString() == "function"; }))
            << "the page's calls are connected";
    }

    // Runs script in the page, then lets the queued calls run.
    void Act(const QString& script, size_t callsAfter) {
        pane.RunScript(script, 5000);
        WaitFor([&] { return calls.size() >= callsAfter; });
    }

    // Polls until done, within a generous bound.
    static bool WaitFor(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            if (done())
                return true;
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }

    RecordingAppHost host;
    CPrefs prefs;
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    CCrawlPolicy policy;
    CGlobalInstall<CCrawlPolicy> installPolicy{g_crawlPolicy, policy};
    TempDir dir;
    QuietRunner runner;
    CScheduler scheduler{{dir.File("units"), &runner}, "/opt/zelvaro/bin/zelvaro"};
    CMapWebView pane;
    std::vector<std::string> calls;
    std::vector<QRectF> elements;
    std::vector<std::string> captions;
    std::vector<std::string> sheetSites;
};

} // namespace

TEST_F(TaskListPageTest, ItsButtonAndRowsCallTheProgramWithEachTasksOwnName) {
    // Made through OK sheets; from then on the sheets record and cancel.
    scheduler.SetEditSheet(
        [](QWidget*, const std::string&, CScheduledTask&, TaskTrigger&) { return true; });
    const std::string odd = scheduler.CreateTask("/srv/it's \"<b> & 'x'.site", nullptr).value();
    scheduler.CreateTask("/srv/plain.site", nullptr).value();
    scheduler.SetEditSheet(
        [this](QWidget*, const std::string& caption, CScheduledTask& task, TaskTrigger&) {
            captions.push_back(caption);
            sheetSites.push_back(task.m_sitePath);
            return false;
        });
    ShowTaskList();

    Act("document.querySelector('button').click()", 1);
    const QString row = "[...document.querySelectorAll('tr.task')].find(function (r) {"
                        "  return r.getAttribute('data-task').indexOf('it') >= 0; })";
    Act(row + ".dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))", 2);
    Act(row + ".dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))",
        3);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"NewTask", "EditTask " + odd, "TaskOptions " + odd}));

    // The name the page gave opens that task's own sheet.
    EXPECT_EQ(captions, std::vector<std::string>{"Schedule update of " + odd});
    EXPECT_EQ(sheetSites, std::vector<std::string>{"/srv/it's \"<b> & 'x'.site"});
    // The menu goes by the row's place on the page.
    ASSERT_EQ(elements.size(), 1u);
    const QRectF expected(pane.RunScript(row + ".getBoundingClientRect().left", 5000).toDouble(),
                          pane.RunScript(row + ".getBoundingClientRect().top", 5000).toDouble(),
                          pane.RunScript(row + ".getBoundingClientRect().width", 5000).toDouble(),
                          pane.RunScript(row + ".getBoundingClientRect().height", 5000).toDouble());
    EXPECT_EQ(elements[0], expected);
    EXPECT_GT(elements[0].width(), 0);
}
