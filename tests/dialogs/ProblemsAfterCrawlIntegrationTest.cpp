// A crawl with page checking on, started as the main window starts it, ends
// by showing the crawling problems: every page that failed, under a group
// of its status, with the page that linked to it; pages that answered, even
// with faulty markup, are not listed. A picture of the dialog is kept beside
// the build.
#include "dialogs/ErrList.h"
#include "dialogs/ProbsDlg.h"
#include "dialogs/PropertyDialogs.h"
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "shell/CrawlPolicy.h"
#include "shell/MainFrame.h"
#include "support/ProgramWorld.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Html wraps a body fragment in a full HTML 4.01 strict page with a head and title, so every
// served page is a whole document. The reply's status is left as LoopbackReply sets it; the
// failing pages change it after the call.
LoopbackReply Html(const std::string& body) {
    LoopbackReply reply;
    reply.body = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                 "\"http://www.w3.org/TR/html4/strict.dtd\">\n<html><head><title>Page</title>"
                 "</head><body>" +
                 body + "</body></html>\n";
    return reply;
}

// ListedGroup holds one top-level row of the problems list as read from the model: the row's text,
// the texts of its child rows, and the child rows of its first child only.
struct ListedGroup {
    std::string label;
    std::vector<std::string> pages;
    std::vector<std::string> lines; // below the first page: the page linking to it
};

TEST(ProblemsAfterCrawlTest, ACheckedCrawlShowsItsFailedPagesGroupedByStatus) {
    TempDir home;
    ProgramWorld world(home.Path());
    world.globals.Prefs().ParseJavaScript = 1; // page checking on
    LoopbackServer server;
    // The home page links to five pages. gone.htm is never registered with the server, so it is
    // the page expected to come back as not found. fine.htm and faulty.htm both answer with a
    // page, so neither should be listed.
    server.On("/", Html("<p><a href=\"fine.htm\">Fine</a> <a href=\"faulty.htm\">Faulty</a> "
                        "<a href=\"gone.htm\">Gone</a> <a href=\"broken.htm\">Broken</a> "
                        "<a href=\"private.htm\">Private</a></p>"));
    server.On("/fine.htm", Html("<p>Nothing wrong here.</p>"));
    server.On("/faulty.htm", Html("<p><blink>Old</blink> <font size=\"9\">text</font></p>"));
    LoopbackReply broken = Html("<p>Oops</p>");
    broken.status = 500;
    server.On("/broken.htm", broken);
    LoopbackReply forbidden = Html("<p>Keep out</p>");
    forbidden.status = 403;
    server.On("/private.htm", forbidden);
    CCrawlPolicy policy;
    // Both installs live until the test ends, so they are in place for the whole of the Build call
    // below.
    const CGlobalInstall<CCrawlPolicy> installPolicy{g_crawlPolicy, policy};
    CPropertyDialogs dialogs;
    const CGlobalInstall<IPropertyCommands> installDialogs{g_propertyCommands, dialogs};
    CMainFrame frame(world.doc, {}, false);
    frame.show();

    std::vector<ListedGroup> groups;
    QImage shot;
    bool shown = false;
    QTimer watch;
    // The timer polls every 20 ms while Build runs. The lambda does nothing until the active modal
    // widget is a CProbsDlg. It then stops the timer so the dialog is read only once, copies the
    // model into groups, takes the picture and accepts the dialog. Accepting the dialog is what
    // lets the modal run end.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CProbsDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        watch.stop();
        shown = true;
        CErrList* list = dialog->findChild<CErrList*>();
        ASSERT_NE(list, nullptr);
        const QStandardItemModel* model = list->GetModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QStandardItem* group = model->item(row);
            ListedGroup listed{group->text().toStdString(), {}, {}};
            for (int child = 0; child < group->rowCount(); ++child)
                listed.pages.push_back(group->child(child)->text().toStdString());
            // Only the first child's rows are read. Each group here is expected to hold one page,
            // so this covers every line the dialog shows.
            if (const QStandardItem* first = group->child(0))
                for (int line = 0; line < first->rowCount(); ++line)
                    listed.lines.push_back(first->child(line)->text().toStdString());
            groups.push_back(listed);
        }
        // A fixed size gives the picture the same dimensions on every run. processEvents lets the
        // new layout settle before grab paints it.
        dialog->resize(640, 360);
        QApplication::processEvents();
        shot = dialog->grab().toImage();
        dialog->accept();
    });
    watch.start(20);
    const std::string start = server.Url("/");
    // The timer can only fire while an event loop is running inside Build. If the dialog never
    // opens, shown stays false and the assertion below reports it.
    EXPECT_TRUE(world.doc.Build(&start, kCrawlNewMap));
    // Stops the timer on the path where no dialog appeared, so it cannot fire after the test's
    // locals are gone.
    watch.stop();

    ASSERT_TRUE(shown) << "no problems dialog after the crawl";
    // In the order the pages were found; each under its own status.
    ASSERT_EQ(groups.size(), 3u);
    // Only the first group's label is checked by text. The other two need only be non-empty and
    // differ from each other, which shows that the 500 and 403 pages land in separate groups.
    EXPECT_EQ(groups[0].label, "Not Found");
    const char* failed[] = {"/gone.htm", "/broken.htm", "/private.htm"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(failed[i]);
        EXPECT_FALSE(groups[i].label.empty());
        EXPECT_EQ(groups[i].pages, std::vector<std::string>{server.Url(failed[i])});
        // Each failed page has exactly one line under it, the home page's URL, because the home
        // page is the only page linking to it.
        EXPECT_EQ(groups[i].lines, std::vector<std::string>{server.Url("/")});
    }
    EXPECT_NE(groups[1].label, groups[2].label);
    // The picture goes into an artefacts folder beside the parent of ZELVARO_DATA_ROOT.
    // create_directories does nothing if the folder already exists.
    const fs::path folder = fs::path(ZELVARO_DATA_ROOT).parent_path() / "artefacts";
    fs::create_directories(folder);
    EXPECT_TRUE(shot.save(QString::fromStdString((folder / "problems-dialog.png").string())));
}

} // namespace
