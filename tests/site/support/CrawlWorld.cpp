/*
 * Fakes the browser and the page parser for crawl tests and bundles them with a web, prefs and a
 * walk in CrawlWorld. The fake browser records each request and answers from scripted replies,
 * writing the body to a temp file. The fake parser then reads that file as lines of a word and its
 * text, turning title lines into page titles and link lines into CLinks handed back to the walk.
 * CrawlWorld sets the global app state to crawling for its lifetime and restores it after clearing
 * the web.
 */
#include "support/CrawlWorld.h"

#include "foundation/AppHost.h"
#include "harness/TempDir.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Clock.h"
#include "support/PageByUrl.h"

#include <cstdio>
#include <fstream>
#include <sstream>

CPageHeaders FakeBrowserControl::DownloadPage(CPage& page, int flags) {
    const std::string url(page.GetUrl().View());
    requests.push_back({url, flags});
    // The hook runs before the reply is chosen, so a stop it sets makes this very request
    // unvisited.
    if (onDownload)
        onDownload(url);
    CPageHeaders headers;
    const auto it = replies.find(url);
    // An unscripted URL is answered as a 404 HTML page with an empty body.
    const FakeReply reply =
        it != replies.end() ? it->second : FakeReply{404, "text/html", "", 1, false};
    headers.flags = reply.headerFlags;
    headers.SetContentType(reply.mimeType);
    if (IsAppStopping()) {
        headers.status = kStatusNotVisited;
    } else if (reply.unchanged && (flags & kRequestRecheck)) {
        headers.status = kStatusNotModified;
    } else {
        headers.status = reply.status;
        // File-scheme pages are read from their own path, so no body is written for them.
        if (page.GetOwnLink()->GetScheme() != kSchemeFile) {
            std::ofstream body(GetPageFileName(page), std::ios::binary);
            body << reply.body;
        }
    }
    m_endOfLastDownload = Clock().NowMs();
    return headers;
}

CPageHeaders FakeBrowserControl::DownloadHeaders(const std::string&) {
    CPageHeaders headers;
    headers.status = kStatusNotFound;
    return headers;
}

std::string FakeBrowserControl::GetPageFileName(const CPage& page) const {
    if (page.GetOwnLink() && page.GetOwnLink()->GetScheme() == kSchemeFile)
        return page.GetOwnLink()->GetPath();
    char name[64];
    // The page's address names its body file, so the name is unique while the page lives.
    std::snprintf(name, sizeof name, "%p.htm", static_cast<const void*>(&page));
    return g_thePrefs->GetTempFolder() + name;
}

QImage FakeBrowserControl::SnapPage(CPage&, const CPageHeaders&, int) { return snapshot; }

int FakeBrowserControl::RequestCount(const std::string& url) const {
    int count = 0;
    for (const Request& request : requests)
        count += request.url == url;
    return count;
}

void FakePageParser::ParseFile(CPage& page, const std::string& fileName, IWalkContext& walk) {
    ++parsed;
    std::istringstream lines(ReadFileBytes(fileName));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t blank = line.find(' ');
        // Lines with no blank are skipped, and lines whose first word is unknown are ignored.
        if (blank == std::string::npos)
            continue;
        const std::string word = line.substr(0, blank);
        const std::string text = line.substr(blank + 1);
        if (word == "title") {
            page.SetTitle(text);
        } else if (word == "link" || word == "frame" || word == "nomap") {
            auto link =
                std::make_unique<CLink>(word == "frame" ? kLinkFrame : kLinkAnchor, text, &page);
            if (word == "nomap")
                link->SetFlag(kLinkNoMap, true);
            walk.AddLink(page, std::move(link));
        }
    }
}

void FakePageParser::ReadRobotsTxt(CSite& site, const CLink& robotsLink, IWalkContext&) {
    robotsRequests.emplace_back(robotsLink.GetUrl().View());
    for (const std::string& pattern : disallowed)
        site.AddRobotsRule(std::make_unique<CLink>(kLinkPattern, pattern, nullptr));
}

CrawlWorld::CrawlWorld() : m_previousState(g_appState) {
    prefs.SetWriteBack(false);
    prefs.PageDelay = 0;
    g_appState = kAppCrawling;
}

CrawlWorld::~CrawlWorld() {
    web.Clear();
    g_appState = m_previousState;
}

void CrawlWorld::Crawl(const std::string& url, TraverseMode mode, TraverseKind kind) {
    // The start link has no source page, which makes it the one in-link without a source that the
    // update test counts.
    walk.Traverse(std::make_unique<CLink>(kLinkAnchor, url, nullptr), mode, kind);
}

CPage* CrawlWorld::Find(const std::string& url) const { return FindPageByUrl(web, url); }

std::vector<std::string> CrawlWorld::PageUrls() const {
    std::vector<std::string> urls;
    web.ForEachPage([&](CPage& page) { urls.emplace_back(page.GetUrl().View()); });
    return urls;
}
