// Publish to Web as a user runs it: the chooser is answered, the map's
// folder arrives at the chosen site byte for byte, a failed post is said in
// one message naming the site and what was sent, and a modified map is
// saved first or not published at all.
#include "harness/TempDir.h"
#include "shell/DocumentMaps.h"
#include "shell/PublishCommand.h"
#include "shell/PublishSiteDlg.h"
#include "shell/Publisher.h"
#include "support/ProgramWorld.h"
#include "support/PublishServers.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;

Tree ReadTree(const fs::path& root) {
    std::vector<std::string> files;
    Tree tree;
    if (CPublisher::ListFiles(root.string(), files))
        for (const std::string& file : files)
            tree[file] = ReadFileBytes(root / file);
    return tree;
}

// A loopback port nothing listens on.
int ClosedLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

struct PublishWorld {
    PublishWorld() {
        const std::string start = WriteFixtureSite(home.Path() / "site");
        ok = world.MakeSiteFile("file://" + start, home.File("a.site"));
        mapFolder = fs::path(world.maps.GetMapPagePath()).parent_path();
        before = ReadTree(mapFolder);
    }
    // The next chooser keeps site and publishes to it; without one it is
    // cancelled. Records whether a chooser came up.
    void AnswerChooser(std::optional<PublishSite> site) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [this, timer, site] {
            auto* chooser = dynamic_cast<CPublishSiteDlg*>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            timer->stop();
            timer->deleteLater();
            ++choosers;
            if (site && chooser->KeepSite(*site, {}))
                chooser->accept();
            else
                chooser->reject();
        });
        timer->start();
    }

    TempDir home;
    ProgramWorld world{home.Path()};
    bool ok = false;
    fs::path mapFolder;
    Tree before;
    int choosers = 0;
};

TEST(PublishCommandGuiTest, TheChosenFolderSiteGetsTheMapAndIsKept) {
    PublishWorld w;
    ASSERT_TRUE(w.ok);
    ASSERT_FALSE(w.before.empty());
    const PublishSite site{"Team share", "file://" + w.home.File("share/web"), "", ""};
    w.AnswerChooser(site);
    RunPublishCommand(w.world.doc, nullptr);
    EXPECT_EQ(w.choosers, 1);
    EXPECT_TRUE(w.world.host.Boxes().empty());
    EXPECT_EQ(ReadTree(w.home.Path() / "share/web"), w.before);
    EXPECT_EQ(ReadTree(w.mapFolder), w.before);
    const std::optional<PublishSite> kept = CPublishSites().Find("team SHARE");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->url, site.url);
}

TEST(PublishCommandGuiTest, AWebDavServerOnLoopbackGetsTheMap) {
    PublishWorld w;
    ASSERT_TRUE(w.ok);
    TempDir server;
    fs::create_directories(server.Path() / "root" / "maps");
    DavServer dav;
    std::string skip;
    if (!dav.Start(server.Path(), server.Path() / "root", skip))
        GTEST_SKIP() << skip;
    w.AnswerChooser(
        PublishSite{"Dav", "http://127.0.0.1:" + std::to_string(dav.port) + "/maps", "", ""});
    RunPublishCommand(w.world.doc, nullptr);
    EXPECT_TRUE(w.world.host.Boxes().empty());
    EXPECT_EQ(ReadTree(server.Path() / "root" / "maps"), w.before);
}

TEST(PublishCommandGuiTest, AFailedPostSaysWhereAndWhatWasSent) {
    PublishWorld w;
    ASSERT_TRUE(w.ok);
    const int port = ClosedLoopbackPort();
    w.AnswerChooser(PublishSite{"Gone", "http://127.0.0.1:" + std::to_string(port) + "/", "", ""});
    RunPublishCommand(w.world.doc, nullptr);
    const auto boxes = w.world.host.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& text = boxes[0].text;
    EXPECT_NE(text.find("\"Gone\""), std::string::npos) << text;
    EXPECT_NE(text.find("0 of " + std::to_string(w.before.size()) + " files were sent"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("publishing site Gone"), std::string::npos) << text;
    EXPECT_EQ(ReadTree(w.mapFolder), w.before);
}

TEST(PublishCommandGuiTest, AModifiedMapIsSavedFirstOrNotPublished) {
    PublishWorld w;
    ASSERT_TRUE(w.ok);

    w.world.doc.SetModifiedFlag(true);
    w.world.host.answer = IDCANCEL;
    w.AnswerChooser(std::nullopt);
    RunPublishCommand(w.world.doc, nullptr);
    ASSERT_EQ(w.world.host.Boxes().size(), 1u);
    EXPECT_NE(w.world.host.Boxes()[0].text.find("unsaved changes"), std::string::npos);
    EXPECT_TRUE(w.world.doc.IsModified());
    QApplication::processEvents();
    EXPECT_EQ(w.choosers, 0);

    // OK saves, then the chooser comes up.
    w.world.host.answer = IDOK;
    RunPublishCommand(w.world.doc, nullptr);
    EXPECT_FALSE(w.world.doc.IsModified());
    EXPECT_EQ(w.choosers, 1);
}

} // namespace
