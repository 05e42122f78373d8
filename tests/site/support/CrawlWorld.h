#pragma once
// A crawl to test the walk and the collection in: the program's settings,
// web and host, with a download layer and a page parser that serve pages
// scripted by URL. A scripted body is a list of lines: "title <text>",
// "link <href>", "frame <href>" or "nomap <href>" (a link marked rel=nomap).
#include "foundation/Prefs.h"
#include "site/crawl/IPageChecker.h"
#include "site/crawl/WebWalk.h"
#include "site/download/IBrowserControl.h"
#include "site/model/IWalkContext.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/parse/IPageParser.h"
#include "support/RecordingAppHost.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct FakeReply {
    int status = 200;
    std::string mimeType = "text/html";
    std::string body;
    int headerFlags = kHeaderCaseInsensitive;
    // A re-check of the page answers 304.
    bool unchanged = false;
};

class FakeBrowserControl : public IBrowserControl {
public:
    CPageHeaders DownloadPage(CPage& page, int flags) override;
    CPageHeaders DownloadHeaders(const std::string& url) override;
    std::string GetPageFileName(const CPage& page) const override;
    QImage SnapPage(CPage& page, const CPageHeaders& headers, int flags) override;
    void AddRenderedLinks(CPage&, IWalkContext&) override {}
    uint64_t GetEndOfLastDownload() const override { return m_endOfLastDownload; }

    struct Request {
        std::string url;
        int flags;
    };
    std::map<std::string, FakeReply> replies;
    std::vector<Request> requests;
    // What a snapshot gives (null: no picture).
    QImage snapshot;
    // Runs inside each download, before the reply is made.
    std::function<void(const std::string& url)> onDownload;

    int RequestCount(const std::string& url) const;

private:
    uint64_t m_endOfLastDownload = 0;
};

class FakePageParser : public IPageParser {
public:
    void ParseFile(CPage& page, const std::string& fileName, IWalkContext& walk) override;
    void ReadRobotsTxt(CSite& site, const CLink& robotsLink, IWalkContext& walk) override;

    // Patterns the robots.txt of every main site forbids.
    std::vector<std::string> disallowed;
    // The robots.txt addresses asked for, in order.
    std::vector<std::string> robotsRequests;
    int parsed = 0;
};

class CountingChecker : public IPageChecker {
public:
    void Check(CPage&, IWalkContext&) override { ++checked; }
    int checked = 0;
};

class CrawlWorld {
public:
    // The state is crawling and PageDelay 0 until a test says otherwise.
    CrawlWorld();
    ~CrawlWorld();

    void Reply(const std::string& url, FakeReply reply) { browser.replies[url] = std::move(reply); }
    void Page(const std::string& url, const std::string& body) {
        Reply(url, FakeReply{200, "text/html", body});
    }

    // Runs the walk from url as the crawl controller does, through browser
    // (the program's download layer is not installed).
    void Crawl(const std::string& url, TraverseMode mode = kModeMainSite,
               TraverseKind kind = kKindNew);
    // The page of a URL, or null.
    CPage* Find(const std::string& url) const;
    // The URLs of the pages of every site, in order.
    std::vector<std::string> PageUrls() const;

    RecordingAppHost host;
    CPrefs prefs;
    CWeb web;
    FakeBrowserControl browser;
    FakePageParser parser;
    CountingChecker checker;
    // The walk of every crawl, which links found during one join.
    CWebWalk walk{web, &browser};

private:
    int m_previousState;
    CGlobalInstall<CPrefs> m_installPrefs{g_thePrefs, prefs};
    CGlobalInstall<CWeb> m_installWeb{g_theWeb, web};
    CGlobalInstall<IPageParser> m_installParser{g_thePageParser, parser};
    CGlobalInstall<IPageChecker> m_installChecker{g_thePageChecker, checker};
};
