// A crawl on the user-interface thread under the Qt host: the waits keep the
// event loop running, and Stop, given through the state functions while a
// page downloads, ends the walk with what was found.
#include "foundation/AppHost.h"
#include "harness/CrawlLayers.h"
#include "harness/LoopbackServer.h"
#include "shell/AppStateFunctions.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"
#include "support/ShellTestHost.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(CrawlStopIntegrationTest, StopDuringADownloadEndsTheWalkAndKeepsTheWindowAlive) {
    ShellTestHost host;
    CrawlLayers layers;
    CWeb& web = layers.web;
    layers.control.Init();

    // Twenty pages that each take a second to arrive.
    LoopbackServer server;
    std::string home = "<html><head><title>Home</title></head><body>";
    for (int i = 0; i < 20; ++i) {
        home += "<a href=\"p" + std::to_string(i) + ".htm\">page</a>";
        LoopbackReply slow;
        slow.body = "<html><head><title>Page</title></head><body>" + std::string(10 * 1024, '.') +
                    "</body></html>";
        slow.chunkSize = 1024;
        slow.delayMs = 100;
        server.On("/p" + std::to_string(i) + ".htm", slow);
    }
    server.On("/", LoopbackReply{200, "text/html", {}, home + "</body></html>"});

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    QTimer::singleShot(1500, [] { BeginStopState(); });

    SetAppState(kAppCrawling);
    const auto started = std::chrono::steady_clock::now();
    web.Traverse(std::make_unique<CLink>(kLinkAnchor, server.Url("/"), nullptr), kModeMainSite,
                 kKindNew);
    const auto took = std::chrono::steady_clock::now() - started;
    EndCrawlState();

    EXPECT_LT(took, std::chrono::seconds(15));
    EXPECT_EQ(g_appState, kAppIdle);
    EXPECT_GT(ticks, 5) << "the event loop stood still during the crawl";
    int unvisited = 0;
    web.ForEachPage([&](CPage& page) { unvisited += page.GetStatus() == kStatusNotVisited; });
    EXPECT_GT(unvisited, 0);
    EXPECT_EQ(web.CountPages(), 21);
    // The bar moved and the tree got the pages as they were done.
    EXPECT_FALSE(host.frame.progress.empty());
    EXPECT_FALSE(host.frame.pageItems.empty());
}

} // namespace
